#include "gui/connection/edit_profile.h"

#include <QStringList>
#include <memory>
#include <optional>

#include "core/connection/com.h"
#include "core/connection/com_names.h"
#include "core/connection/com_variants.h"
#include "core/connection/modem_settings.h"
#include "core/connection/port_types.h"
#include "core/connection/xport.h"
#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/profile_list.h"
#include "core/user_interface.h"
#include "gui/connection/clou_socket_face.h"
#include "gui/connection/config_dlg.h"
#include "gui/connection/modem_face.h"
#include "gui/connection/opto_face.h"
#include "gui/connection/plc_modem_face.h"
#include "gui/connection/rs232_face.h"
#include "gui/connection/rs485_face.h"
#include "gui/connection/xport_face.h"

namespace tsk::gui {
namespace {

// The profile as far as it parses: when its port cannot be built, the name and the addressing part still
// count (read by parsing them in front of a type that needs no parameters).
TParsedProfile ParseForEditing(const std::string& profileText, bool& keepType) {
    keepType = false;
    try {
        return ParseProfile(profileText);
    } catch (const TUnsupportedPortType&) {
        keepType = true;  // well formed, for a transport this build does not carry
    } catch (const TError&) {
    }
    TParsedProfile partial;
    const std::string name(ProfileName(profileText));
    const std::string rest(ProfileDefinition(profileText));
    const TPortTypeEntry* type = MatchPortType(rest);
    const std::string afterType = type ? rest.substr(std::string(type->name).size()) : std::string();
    const size_t paren = afterType.find('(');
    try {
        partial = ParseProfile(name + "=RS232" + afterType.substr(0, paren));
    } catch (const TError&) {
        partial.fields = TProfileFields{};
        partial.fields.name = name;
        keepType = false;
    }
    if (keepType) {
        partial.typeName = type->name;
        const size_t close = afterType.find(')', paren);
        if (paren != std::string::npos && close != std::string::npos)
            partial.params = afterType.substr(paren + 1, close - paren - 1);
    }
    partial.port = std::make_unique<TUnknownPort>();
    return partial;
}

bool HasEditor(PortKind kind) {
    switch (kind) {
        case PortKind::Opto:
        case PortKind::RS232:
        case PortKind::RS485:
        case PortKind::PLCModem:
        case PortKind::XPort:
        case PortKind::Modem:
        case PortKind::Clou: return true;
        default: return false;
    }
}

}  // namespace

std::string EditProfile(QWidget* parent, const QString& title, const std::string& profileText,
                        const TConfigDlgRunner& run, const TSerialSearch& search) {
    bool keepType = false;
    TParsedProfile profile = ParseForEditing(profileText, keepType);
    TConfigDlg dialog(parent);
    try {
        QStringList serials;
        for (const auto& serial : LoadSerialNumbers(SerialSaveFilePath()))
            serials << QString::fromStdString(serial);
        dialog.SetSerialChoices(serials);
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());  // the dialog opens without the choices; the file stays
    }
    QStringList ports;
    for (const auto& name : EnumerateComPortNames()) ports << QString::fromStdString(name);
    // What the editor of the profile's own kind shows.
    const TPort& port = *profile.port;
    PortKind kind = port.Kind();
    std::optional<SerialSettings> serial;
    std::optional<TcpSettings> tcp;
    std::optional<TModemPrm> modem;
    if (const auto* xport = dynamic_cast<const TXPort*>(&port)) {
        tcp = xport->Tcp();
    } else if (const auto* com = dynamic_cast<const TCom*>(&port)) {
        serial = com->Settings();
    } else if (keepType && MatchPortType(profile.typeName)->kind == PortKind::Clou) {
        // The bench's parameters are a serial line's; its editor shows them whether or not this build
        // opens bench ports.
        try {
            serial = ParseSerialSettings(profile.params, TRS232::Defaults());
            kind = PortKind::Clou;
            keepType = false;
        } catch (const TError&) {
        }
    }
    // The modem's settings come from its parameter text, whether or not this build dials.
    const TPortTypeEntry* type = MatchPortType(profile.typeName);
    if (type && type->kind == PortKind::Modem && (keepType || kind == PortKind::Modem)) {
        try {
            modem = ParseModemParams(profile.params);
            kind = PortKind::Modem;
            keepType = false;
        } catch (const TError&) {
        }
    }
    const auto settingsOf = [&](PortKind k) { return kind == k && serial ? &*serial : nullptr; };
    dialog.AddFace(new TOptoFace(settingsOf(PortKind::Opto), ports));
    dialog.AddFace(new TRS232Face(settingsOf(PortKind::RS232), ports));
    dialog.AddFace(new TRS485Face(settingsOf(PortKind::RS485), ports));
    dialog.AddFace(new TPLCModemFace(settingsOf(PortKind::PLCModem), ports));
    dialog.AddFace(new TModemFace(modem ? &*modem : nullptr, ports));
    dialog.AddFace(new TXPortFace(tcp ? &*tcp : nullptr));
    dialog.AddFace(new TClouSocketFace(settingsOf(PortKind::Clou), ports));
    // Types without an editor here keep their type and parameters; only the common part can change.
    if (keepType || (kind != PortKind::Unknown && !HasEditor(kind))) {
        dialog.AddKeptType(profile.typeName, profile.params);
    }
    profile.port.reset();
    dialog.SetSearch(search);
    dialog.setWindowTitle(title);
    const TProfileFields& f = profile.fields;
    dialog.ShowSettings(f.name, f.address, f.extended, f.serialNumber, f.repeats);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return {};
    return dialog.BuildProfileLine();
}

}  // namespace tsk::gui
