/*
 * Collects the settings shared by every transport (connection name, network address, retry count,
 * extended-protocol flag and serial-number mask) above a tab widget with one port editor per type,
 * plus an optional tab that keeps the parameters of a type with no editor. BuildProfileLine reads
 * the common controls and checks the name and mask. It then has the selected tab's editor Collect
 * its settings and composes one profile line from both. Both accept and the search button build
 * that line first, so a bad field shows as a warning and the dialog stays open. The serial-number
 * choices come from a search runner or a loaded list, and a search writes them back to the save
 * file only when that file already exists.
 */
#include "gui/connection/config_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/profile_list.h"
#include "core/protocol/search_bounds.h"
#include "core/user_interface.h"
#include "gui/connection/port_face.h"

namespace tsk::gui {
namespace {

// Upper bound of both byte fields; ByteValue, StepNumber and NetFieldEdited hold values to it, so
// the uint8_t casts in BuildProfileLine never wrap.
constexpr int kByteMax = 255;
// Starting text of the serial-number combo: eight '?' characters, where per the tooltip '?'
// matches any character.
constexpr const char* kWildcardMask = "????????";

// Builds a digits-only line edit starting at "0". The validator also accepts an empty text, and
// the textChanged handler then resets it.
QLineEdit* ByteEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

// Reads the edit as a decimal byte: "42" gives 42, while "300" or an unparsable text gives 0.
int ByteValue(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().toInt(&ok, 10);
    return ok && value <= kByteMax ? value : 0;
}

}  // namespace

// Every control is a child of the dialog, so Qt deletes them with it. The serial controls start
// disabled, and Find starts hidden until SetSearch gets a runner.
TConfigDlg::TConfigDlg(QWidget* parent)
    : QDialog(parent),
      eNameConnect_(new QLineEdit(this)),
      eNetAdr_(ByteEdit("eNetAdr", this)),
      eNumAttempts_(ByteEdit("eNumAttempts", this)),
      cbProtocol_(new QCheckBox(QStringLiteral("Использовать расширенный протокол"), this)),
      SNCheck_(new QCheckBox(QStringLiteral("Использовать адресацию по заводскому номеру [S/N]"), this)),
      SNLabel_(new QLabel(QStringLiteral("Маска S/N:"), this)),
      SNEdit_(new QComboBox(this)),
      SNFind_(new QPushButton(QStringLiteral("Найти"), this)),
      SNLoad_(new QPushButton(QStringLiteral("Загрузить"), this)),
      pcFaces_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("ConfigDlg"));
    setWindowTitle(QStringLiteral("Подключение"));
    eNameConnect_->setObjectName(QStringLiteral("eNameConnect"));
    cbProtocol_->setObjectName(QStringLiteral("cbProtocol"));
    SNCheck_->setObjectName(QStringLiteral("SNCheck"));
    SNLabel_->setObjectName(QStringLiteral("SNLabel"));
    SNEdit_->setObjectName(QStringLiteral("SNEdit"));
    // With NoInsert, a typed mask is never appended to the choices; the list changes only through
    // SetSerialChoices.
    SNEdit_->setEditable(true);
    SNEdit_->setInsertPolicy(QComboBox::NoInsert);
    SNEdit_->setMaxVisibleItems(20);
    SNEdit_->setEditText(QLatin1String(kWildcardMask));
    SNEdit_->setToolTip(QStringLiteral("Введите заводской номер из 8 симвлов (?-любой символ)"));
    SNFind_->setObjectName(QStringLiteral("SNFind"));
    SNLoad_->setObjectName(QStringLiteral("SNLoad"));
    // With autoDefault off, Enter in a field presses the default OK button rather than Find or
    // Load.
    SNFind_->setAutoDefault(false);
    SNLoad_->setAutoDefault(false);
    SNFind_->hide();
    pcFaces_->setObjectName(QStringLiteral("pcFaces"));

    // Both byte fields fall back to "0" whenever their text stops being a number from 0 to 255.
    for (QLineEdit* edit : {eNetAdr_, eNumAttempts_}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { NetFieldEdited(edit); });
    }
    connect(SNCheck_, &QCheckBox::clicked, this, &TConfigDlg::SerialCheckClicked);
    connect(SNFind_, &QPushButton::clicked, this, &TConfigDlg::FindClick);
    connect(SNLoad_, &QPushButton::clicked, this, &TConfigDlg::LoadClick);

    auto* common = new QGridLayout;
    // Each row puts a label, buddied to its field so the mnemonic focuses it, in column 0 and the
    // field across columns 1–3. Rows stack because rowCount grows with every call.
    const auto addRow = [&](const QString& text, QWidget* field) {
        const int row = common->rowCount();
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        common->addWidget(label, row, 0);
        common->addWidget(field, row, 1, 1, 3);
    };
    addRow(QStringLiteral("Название подключения"), eNameConnect_);
    addRow(QStringLiteral("Сетевой адрес устройства:"), NumberField(eNetAdr_));
    addRow(QStringLiteral("Количество повторов при ошибках"), NumberField(eNumAttempts_));
    common->addWidget(cbProtocol_, common->rowCount(), 0, 1, 4);
    common->addWidget(SNCheck_, common->rowCount(), 0, 1, 4);
    // The mask row uses the four columns one each: label, combo, Find and Load.
    const int snRow = common->rowCount();
    common->addWidget(SNLabel_, snRow, 0);
    common->addWidget(SNEdit_, snRow, 1);
    common->addWidget(SNFind_, snRow, 2);
    common->addWidget(SNLoad_, snRow, 3);

    auto* ok = new QPushButton(QStringLiteral("Ввод"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    // OK goes through the overridden accept, which validates before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &TConfigDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(common);
    layout->addWidget(pcFaces_, 1);
    layout->addLayout(buttons);
    // Matches the unchecked serial checkbox; ShowSettings later sets both together.
    EnableSerialControls(false);
}

// Puts the edit and an up and a down tool button in a zero-margin row. With auto-repeat, holding a
// button keeps stepping. The buttons are named after the edit, e.g. "eNetAdrUp" and "eNetAdrDown".
QWidget* TConfigDlg::NumberField(QLineEdit* edit) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit);
    for (const auto& [arrow, step] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(box);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setObjectName(edit->objectName() +
                              (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        // step = step copies the binding into the lambda, since C++17 cannot capture a structured
        // binding directly.
        connect(button, &QToolButton::clicked, this, [this, edit, step = step] { StepNumber(edit, step); });
        row->addWidget(button);
    }
    return box;
}

// Steps from the current value and clamps to 0..255: up at 255 stays 255, and down at 0 stays 0.
void TConfigDlg::StepNumber(QLineEdit* edit, int step) {
    edit->setText(QString::number(std::clamp(ByteValue(edit) + step, 0, kByteMax)));
}

// An empty or too-large text, e.g. "" or "256", becomes "0". That setText fires textChanged again,
// but "0" passes, so it stops after one round.
void TConfigDlg::NetFieldEdited(QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().toInt(&ok, 10);
    if (!ok || value > kByteMax) edit->setText(QStringLiteral("0"));
}

// The label, combo and both buttons switch together; Find can still be hidden.
void TConfigDlg::EnableSerialControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{SNEdit_, SNLabel_, SNLoad_, SNFind_}) w->setEnabled(on);
}

void TConfigDlg::SerialCheckClicked() { EnableSerialControls(SNCheck_->isChecked()); }

// Selecting an active face's tab opens the dialog on the profile's own type; if several are
// active, the last added wins.
void TConfigDlg::AddFace(TPortFace* face) {
    const int index = pcFaces_->addTab(face, face->Caption());
    if (face->Active()) pcFaces_->setCurrentIndex(index);
}

// Keeps the type and parameters verbatim for BuildProfileLine and adds a label tab under the
// type's name, selected at once. Only one kept tab is remembered; another call replaces the stored
// type, parameters and tab.
void TConfigDlg::AddKeptType(const std::string& typeName, const std::string& params) {
    keptType_ = typeName;
    keptParams_ = params;
    auto* tab =
        new QLabel(QStringLiteral("Для порта этого типа нет редактора: его параметры (%1) сохраняются "
                                  "без изменений.")
                       .arg(QString::fromStdString(params)),
                   this);
    tab->setWordWrap(true);
    tab->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    keptTab_ = tab;
    pcFaces_->setCurrentIndex(pcFaces_->addTab(tab, QString::fromStdString(typeName)));
}

// Saves and restores the edit text around clear(), so the typed mask survives the list being
// replaced.
void TConfigDlg::SetSerialChoices(const QStringList& serials) {
    const QString text = SNEdit_->currentText();
    SNEdit_->clear();
    SNEdit_->addItems(serials);
    SNEdit_->setEditText(text);
}

QStringList TConfigDlg::SerialChoices() const {
    QStringList serials;
    for (int i = 0; i < SNEdit_->count(); ++i) serials << SNEdit_->itemText(i);
    return serials;
}

// The extended flag is on only when extended is exactly 1. An empty mask keeps the combo's current
// text and unchecks and disables the serial controls.
void TConfigDlg::ShowSettings(const std::string& name, int netAddress, int extended,
                              const std::string& snMask, int repeats) {
    eNameConnect_->setText(QString::fromStdString(name));
    eNetAdr_->setText(QString::number(netAddress));
    eNumAttempts_->setText(QString::number(repeats));
    cbProtocol_->setChecked(extended == 1);
    if (!snMask.empty()) SNEdit_->setEditText(QString::fromStdString(snMask));
    EnableSerialControls(!snMask.empty());
    SNCheck_->setChecked(!snMask.empty());
}

// An empty std::function compares equal to nullptr, so no runner keeps Find hidden.
void TConfigDlg::SetSearch(std::function<std::vector<std::string>(const std::string&)> search) {
    search_ = std::move(search);
    SNFind_->setVisible(search_ != nullptr);
}

std::string TConfigDlg::BuildProfileLine() {
    QWidget* tab = pcFaces_->currentWidget();
    auto* face = qobject_cast<TPortFace*>(tab);
    // A selected tab that is neither an editor nor the kept tab yields an empty line without any
    // validation.
    if (!face && (!tab || tab != keptTab_)) return {};
    const std::string name = eNameConnect_->text().toStdString();
    // The profile line puts '=' between the name and the definition, so a name containing it is
    // refused.
    if (name.find('=') != std::string::npos) throw TError("Название подключения не может содержать знак '='");
    TProfileFields fields;
    fields.name = name;
    fields.address = static_cast<uint8_t>(ByteValue(eNetAdr_));
    fields.repeats = static_cast<uint8_t>(ByteValue(eNumAttempts_));
    fields.extended = cbProtocol_->isChecked() ? 1 : 0;
    if (SNCheck_->isChecked()) {
        // The mask is used only while the checkbox is on; SerialMaskError returns a message for a
        // mask that is refused.
        const std::string mask = SNEdit_->currentText().trimmed().toStdString();
        if (const auto error = SerialMaskError(mask)) throw TError(*error);
        fields.serialNumber = mask;
    }
    // On the kept tab, the common fields join the stored type and parameters unchanged.
    if (!face) return ComposeProfile(fields, keptType_, keptParams_);
    // Collect must run before ParamText, which returns the settings last collected. Its TError
    // goes to the caller.
    face->Collect();
    return ComposeProfile(fields, face->TypeName(), face->ParamText());
}

void TConfigDlg::accept() {
    // A field no profile can carry is told now, while the edits are still on screen.
    try {
        // The line is built here only to check it and is then discarded; the caller builds it
        // again after the dialog closes.
        BuildProfileLine();
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());
        return;
    }
    QDialog::accept();
}

void TConfigDlg::FindClick() {
    if (!search_) return;
    std::string profile;
    try {
        // Invalid fields stop the search with a warning. On a tab with no editor, the runner
        // receives an empty line.
        profile = BuildProfileLine();
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());
        return;
    }
    const std::vector<std::string> found = search_(profile);
    QStringList serials;
    for (const auto& serial : found) serials << QString::fromStdString(serial);
    // The found serials replace the choices, and the typed mask stays in the edit.
    SetSerialChoices(serials);
    // The list of the last search is kept only where the user asked for it by creating the file.
    const std::string savePath = SerialSaveFilePath();
    if (QFileInfo::exists(QString::fromStdString(savePath))) {
        try {
            // A write failure only warns; the new choices stay in the combo.
            SaveSerialNumbers(savePath, found);
        } catch (const TError& e) {
            UserInterface().ShowWarning(e.what());
        }
    }
}

void TConfigDlg::LoadClick() {
    const QString folder = QString::fromStdString(SerialListFolder());
    // Starts in the serial-list folder and shows only *.snlst files; a cancelled dialog returns an
    // empty name.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), folder, QStringLiteral("Файлы с заводскими номерами (*.snlst)"));
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    LoadSerialList(file);
}

// SetSerialChoices runs only after the whole list has loaded, so on TError the warning shows and
// the old choices stay.
bool TConfigDlg::LoadSerialList(const QString& file) {
    try {
        const std::vector<std::string> serials = LoadSerialNumbers(file.toStdString());
        QStringList list;
        for (const auto& serial : serials) list << QString::fromStdString(serial);
        SetSerialChoices(list);
        return true;
    } catch (const TError& e) {
        UserInterface().ShowWarning(e.what());
        return false;
    }
}

}  // namespace tsk::gui
