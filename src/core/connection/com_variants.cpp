/*
 * Gives each plain-COM profile type its default settings record, which TCom fills in from the
 * parameter text. TOpto additionally rejects any parsed line settings that differ from its fixed
 * ones.
 */
#include "core/connection/com_variants.h"

#include "core/error.h"

namespace tsk {

SerialSettings TRS232::Defaults() { return SerialSettings{1, 9600, kParityNone, kHandshakeNone, 1, 0, 0, 0}; }
TRS232::TRS232(std::string_view params) : TCom(params, Defaults()) {}

SerialSettings TOpto::Defaults() {
    return SerialSettings{1, 2400, kParityEven, kHandshakeSupply, 1, 0, 0, 0};
}
TOpto::TOpto(std::string_view params) : TCom(params, Defaults()) {
    // Only baud rate, parity, handshake and stop bits are checked against the defaults. The port
    // number and the other fields may still come from the parameter text.
    const SerialSettings d = Defaults();
    if (settings_.baudRate != d.baudRate || settings_.parity != d.parity ||
        settings_.handshake != d.handshake || settings_.stopBits != d.stopBits) {
        throw TError(kSerialSettingsErrorText);
    }
}

SerialSettings TRS485::Defaults() {
    return SerialSettings{1, 9600, kParityNone, kHandshakeSupply, 1, 0, 0, 0};
}
TRS485::TRS485(std::string_view params) : TCom(params, Defaults()) {}

SerialSettings TPLCModem::Defaults() {
    // The defaults are 300 baud, with larger sixth and seventh values than the other types use.
    return SerialSettings{1, 300, kParityNone, kHandshakeNone, 1, 2000, 100, 0};
}
TPLCModem::TPLCModem(std::string_view params) : TCom(params, Defaults()) {}

}  // namespace tsk
