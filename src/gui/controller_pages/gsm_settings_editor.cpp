/*
 * Builds the GSM settings form and keeps it in step with the settings image it holds by reference.
 * Each edit, box and selector writes its change straight into the image: into the module block
 * Block() gives, into the recipients, or into the protocol addresses. The Show methods copy the
 * image back into the controls. Around each fill by code, the counter loading_ is raised, so the
 * handlers, which test Loading(), do not write back what is being shown. Every control is
 * registered under a group and a caption in named_, which the macro hooks use to find it.
 */
#include "gui/controller_pages/gsm_settings_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <limits>

#include "core/controller_pages/gsm_limits.h"
#include "core/controller_pages/gsm_selection_rows.h"
#include "core/error.h"
#include "core/user_interface.h"
#include "gui/controller_pages/gsm_selection_grid.h"

namespace tsk::gui {
namespace {

// Heights of the upper panel when open and folded. When open, the panel grows further if its
// content asks for more (see FitUpperPanel).
constexpr int kUpperPanelDown = 371;
constexpr int kUpperPanelUp = 29;
constexpr int kNumberEditChars = 7;  // room for the range shown while the edit is empty
// The number of module blocks in the image; the constructor fills every one of them.
constexpr size_t kSlotCount = tsk::kGsmSlotCount;

const QString kApnGroup = QStringLiteral("Точка доступа (APN)");
const QString kSmtpGroup = QStringLiteral("Сервер SMTP");
const QString kModesGroup = QStringLiteral("Режимы работы");
const QString kRecipientsGroup = QStringLiteral("Получатели показаний счетчика");
// The empty group, under which the parameters button is registered outside any group box.
const QString kAnyGroup;

// Dynamic properties of number edits: the two bounds, and the last accepted text that
// editingFinished puts back. An edit without the low bound counts as a text edit in OutOfRange.
const char* const kLowProperty = "gsmLow";
const char* const kHighProperty = "gsmHigh";
const char* const kBeforeProperty = "gsmBefore";

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
// Text goes to the image as UTF-8, the same encoding U reads it back from.
std::string S(const QString& text) { return text.toStdString(); }

// A caption as a macro may name it: blanks around it and a trailing ':' do not count, and the Latin "c" of
// the seconds in the time-out captions may be typed as the Cyrillic one.
QString Key(QString caption) {
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    caption.replace(QChar(0x0441), QLatin1Char('c'));
    return caption.trimmed();
}

QStringList Items(std::span<const char* const> items) {
    QStringList list;
    for (const char* item : items) list << U(item);
    return list;
}

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The number of a numeric edit that lies outside its range, if any.
std::optional<long long> OutOfRange(const QLineEdit* edit) {
    // Only number edits carry the bounds, so a text edit is never out of range.
    if (!edit->property(kLowProperty).isValid()) return std::nullopt;  // a text edit
    bool ok = false;
    const long long value = edit->text().trimmed().toLongLong(&ok, 10);
    // A text that does not parse as a decimal number, such as an empty edit or a lone '-', is not
    // reported; only a parsed number outside the bounds is. For example, 70000 in a 0...65535 edit
    // gives 70000.
    if (!ok) return std::nullopt;
    const long long low = edit->property(kLowProperty).toLongLong();
    const long long high = edit->property(kHighProperty).toLongLong();
    if (value >= low && value <= high) return std::nullopt;
    return value;
}

// The warning names the edit by its caption without the colon: caption "Порт:" with 0 and 65535
// gives «Порт» and the range 0...65535.
QString RangeMessage(const QLineEdit* edit) {
    QString caption = edit->accessibleName().trimmed();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return QStringLiteral("Значение «") + caption + QStringLiteral("» должно быть в диапазоне ") +
           edit->property(kLowProperty).toString() + QStringLiteral("...") +
           edit->property(kHighProperty).toString();
}

// An APN is a network name: Latin letters, digits, '.', '-' and '_' (a modem takes nothing else).
const QRegularExpression kApnText(QStringLiteral("[A-Za-z0-9._\\-]*"));

}  // namespace

TGsmSettingsEditor::TGsmSettingsEditor(tsk::TGsmSettings& image, QWidget* parent)
    : QWidget(parent), image_(image) {
    // Kept raised while the controls are built, so the signals that setCurrentIndex and setChecked
    // fire during construction write nothing into the image.
    ++loading_;
    auto* header = new QLabel(QStringLiteral("Настройка GSM-модемов"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setAlignment(Qt::AlignCenter);

    pnUpper_ = new QFrame(this);
    pnUpper_->setFrameShape(QFrame::StyledPanel);
    auto* upper = new QVBoxLayout(pnUpper_);
    upper->setContentsMargins(3, 2, 3, 3);
    upper->setSpacing(2);
    sbParams_ = new QToolButton(pnUpper_);
    sbParams_->setText(QStringLiteral("Параметры GSM-модема"));
    sbParams_->setToolTip(QStringLiteral("Скрыть/показать параметры GSM-модема"));
    sbParams_->setCheckable(true);
    sbParams_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbParams_->setAutoRaise(true);
    // Registered under the empty group, so a macro can fold or open the panel by its caption.
    Name(kAnyGroup, sbParams_->text(), sbParams_);
    upper->addWidget(sbParams_, 0, Qt::AlignLeft);

    upperContent_ = new QWidget(pnUpper_);
    upperColumns_ = new QHBoxLayout(upperContent_);
    upperColumns_->setContentsMargins(0, 0, 0, 0);
    // The module selector: one tab per module slot the page can show; this controller's page has none.
    tabModule_ = new QTabBar(upperContent_);
    tabModule_->setShape(QTabBar::RoundedWest);
    // Hidden from the start, and the constructor adds no tabs, so slot_ stays 0 unless tabs are
    // added elsewhere.
    tabModule_->hide();
    upperColumns_->addWidget(tabModule_);
    accessGroups_ = new QVBoxLayout;
    apnGroup_ = CreateApnGroup();
    smtpGroup_ = CreateSmtpGroup();
    accessGroups_->addWidget(apnGroup_);
    accessGroups_->addWidget(smtpGroup_);
    accessGroups_->addStretch(1);
    // The access groups and the modes group share the width in the ratio 5 : 7 while they are side
    // by side.
    upperColumns_->addLayout(accessGroups_, 5);
    modesGroup_ = CreateModesGroup();
    upperColumns_->addWidget(modesGroup_, 7);
    upper->addWidget(upperContent_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addWidget(pnUpper_);
    layout->addWidget(CreateRecipientsGroup());
    layout->addWidget(CreateGridArea(), 1);

    connect(sbParams_, &QToolButton::toggled, this, &TGsmSettingsEditor::ParametersToggled);
    connect(tabModule_, &QTabBar::currentChanged, this, &TGsmSettingsEditor::SlotTabChanged);
    sbParams_->setChecked(true);
    // Called directly as well, so the open look (font, colour, arrow, panel height) is applied
    // before the form is first shown.
    ParametersToggled(true);

    // Both slots start from what the controls show at creation.
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        tsk::TGsmModuleBlock& block = image_.modules[slot];
        // Each slot takes the default security mode, radio access and check method from the
        // controls. The SMTP port follows the mode, as in SecureModeChanged.
        block.secureSmtp = static_cast<uint8_t>(cbSecure_->currentIndex());
        block.smtpPort = tsk::SmtpPortForMode(block.secureSmtp);
        block.radioAccess = static_cast<uint8_t>(cbRadio_->currentIndex());
        block.checkMethod = static_cast<uint8_t>(cbCheckMethod_->currentIndex());
    }
    // One empty item per recipient. RefillRecipients only replaces the item texts, so the item
    // count has to be set here.
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) cbRecipient_->addItem(QString());
    cbRecipient_->setCurrentIndex(0);
    --loading_;
    // Fills the controls from the image, then hides the password text.
    ShowSettings();
    ShowPasswordsToggled(false);
    // Called directly because the data tab bar was already at index 0 before its signal was
    // connected, so no change signal will load the first tab's rows into the grid.
    DataTabChanged(0);
}

// ---- building -------------------------------------------------------------------------------------------

void TGsmSettingsEditor::Name(const QString& group, const QString& caption, QWidget* widget) {
    // The registration in named_ is what Control searches; the caption also becomes the accessible
    // name, which the layout captions and RangeMessage read back.
    named_.push_back({group, caption, widget});
    widget->setAccessibleName(caption);
}

QLineEdit* TGsmSettingsEditor::TextEdit(const QString& group, const QString& caption, size_t maxChars) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(static_cast<int>(maxChars));
    // The placeholder shows the length limit while the edit is empty.
    edit->setPlaceholderText(QStringLiteral("до %1 символов").arg(maxChars));
    edit->setMinimumWidth(120);
    Name(group, caption, edit);
    return edit;
}

QLineEdit* TGsmSettingsEditor::NumberEdit(const QString& group, const QString& caption, size_t maxChars,
                                          long long low, long long high, bool digitsOnly) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(static_cast<int>(maxChars));
    // The bounds are stored on the edit itself, so OutOfRange and RangeMessage need nothing else
    // to check and report it.
    edit->setProperty(kLowProperty, low);
    edit->setProperty(kHighProperty, high);
    edit->setPlaceholderText(QString::number(low) + QStringLiteral("...") + QString::number(high));
    const QFontMetrics metrics(edit->font());
    // Width of seven '0' characters plus 12 pixels: with 8-pixel digits, 7 × 8 + 12 = 68 pixels.
    edit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * kNumberEditChars + 12);
    if (digitsOnly) {
        // Signs are refused only where digitsOnly is set; edits such as UTC (−12...14) are left
        // able to take a minus.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    }
    Name(group, caption, edit);
    // A number beyond what the controller's field holds is not kept: the user is told on leaving the edit,
    // and the edit (and the image) go back to the value it last held.
    edit->setProperty(kBeforeProperty, edit->text());
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
        // While the form is filled from the image, each shown text becomes the text to fall back
        // to. User typing does not change the fallback until editing ends with a value in range.
        if (Loading()) edit->setProperty(kBeforeProperty, text);
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (Loading()) return;
        if (!OutOfRange(edit)) {
            edit->setProperty(kBeforeProperty, edit->text());
            return;
        }
        const QString message = RangeMessage(edit);
        // The restored text fires textChanged outside loading and is no longer out of range, so
        // the field's handler stores it in the image before the warning appears.
        edit->setText(edit->property(kBeforeProperty).toString());
        tsk::UserInterface().ShowWarning(S(message));
    });
    return edit;
}

QCheckBox* TGsmSettingsEditor::CheckBox(const QString& group, const QString& caption) {
    auto* box = new QCheckBox(caption, this);
    Name(group, caption, box);
    return box;
}

QComboBox* TGsmSettingsEditor::Selector(const QString& group, const QString& caption,
                                        const QStringList& items, bool editable) {
    auto* list = new QComboBox(this);
    list->setEditable(editable);
    list->addItems(items);
    Name(group, caption, list);
    return list;
}

QPushButton* TGsmSettingsEditor::Button(const QString& group, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    Name(group, caption, button);
    return button;
}

QGroupBox* TGsmSettingsEditor::CreateApnGroup() {
    auto* group = new QGroupBox(kApnGroup, this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    eApn_ = TextEdit(kApnGroup, QStringLiteral("Точка доступа:"), tsk::kGsmEditMaxText);
    // A character outside the pattern is refused, which fires inputRejected and shows the hint
    // below.
    eApn_->setValidator(new QRegularExpressionValidator(kApnText, eApn_));
    eApnUser_ = TextEdit(kApnGroup, QStringLiteral("Пользователь:"), tsk::kGsmEditMaxText);
    eApnPassword_ = TextEdit(kApnGroup, QStringLiteral("Пароль:"), tsk::kGsmEditMaxPassword);
    const QList<QLineEdit*> edits = {eApn_, eApnUser_, eApnPassword_};
    for (int row = 0; row < edits.size(); ++row) {
        // Each row's caption reuses the accessible name TextEdit set.
        grid->addWidget(Caption(edits[row]->accessibleName(), group), row, 0);
        grid->addWidget(edits[row], row, 1);
    }
    // Beside the taller SMTP group the rows stay at the top.
    grid->setRowStretch(static_cast<int>(edits.size()), 1);
    connect(eApn_, &QLineEdit::inputRejected, this, [this] {
        QToolTip::showText(
            eApn_->mapToGlobal(QPoint(0, eApn_->height())),
            QStringLiteral("Точка доступа пишется латинскими буквами, цифрами, '.', '-' и '_'"), eApn_);
    });
    connect(eApn_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Every text handler writes into Block() only for the user's changes, cut by FitGsmText to
        // what the field holds.
        if (!Loading()) Block().apn = tsk::FitGsmText(S(text));
    });
    connect(eApnUser_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().apnUser = tsk::FitGsmText(S(text));
    });
    connect(eApnPassword_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Passwords go through SetText with their own length limit.
        if (!Loading()) Block().apnPassword.SetText(tsk::FitGsmText(S(text), tsk::kGsmEditMaxPassword));
    });
    return group;
}

QGroupBox* TGsmSettingsEditor::CreateSmtpGroup() {
    auto* group = new QGroupBox(kSmtpGroup, this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    eSmtpServer_ = TextEdit(kSmtpGroup, QStringLiteral("Сервер:"), tsk::kGsmEditMaxText);
    // Editable, so a port can be typed as well as picked; the typed text is limited like the
    // number fields.
    cbSmtpPort_ = Selector(kSmtpGroup, QStringLiteral("Порт:"), Items(tsk::kSmtpPortItems), true);
    cbSmtpPort_->lineEdit()->setMaxLength(static_cast<int>(tsk::kGsmEditMaxNumber));
    cbSmtpPort_->lineEdit()->setPlaceholderText(QStringLiteral("0...65535"));
    cbSecure_ =
        Selector(kSmtpGroup, QStringLiteral("Безопасное соединение:"), Items(tsk::kSecureSmtpItems), false);
    eSmtpUser_ = TextEdit(kSmtpGroup, QStringLiteral("Пользователь:"), tsk::kGsmEditMaxText);
    eSmtpPassword_ = TextEdit(kSmtpGroup, QStringLiteral("Пароль:"), tsk::kGsmEditMaxPassword);
    eSenderName_ = TextEdit(kSmtpGroup, QStringLiteral("Имя отправителя:"), tsk::kGsmEditMaxText);
    eSenderEmail_ = TextEdit(kSmtpGroup, QStringLiteral("E-Mail отправителя: "), tsk::kGsmEditMaxText);
    cbShowPasswords_ = CheckBox(kSmtpGroup, QStringLiteral("Показать текст паролей"));

    grid->addWidget(Caption(eSmtpServer_->accessibleName(), group), 0, 0);
    grid->addWidget(eSmtpServer_, 0, 1, 1, 2);
    grid->addWidget(Caption(cbSmtpPort_->accessibleName(), group), 1, 0);
    grid->addWidget(cbSmtpPort_, 1, 1);
    grid->addWidget(Caption(cbSecure_->accessibleName(), group), 2, 0);
    grid->addWidget(cbSecure_, 2, 1);
    int row = 3;
    for (QLineEdit* edit : {eSmtpUser_, eSmtpPassword_, eSenderName_, eSenderEmail_}) {
        // Trimmed because the e-mail sender caption ends with a blank.
        grid->addWidget(Caption(edit->accessibleName().trimmed(), group), row, 0);
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    grid->addWidget(cbShowPasswords_, row, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    connect(eSmtpServer_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().smtpServer = tsk::FitGsmText(S(text));
    });
    connect(eSmtpUser_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().smtpUser = tsk::FitGsmText(S(text));
    });
    connect(eSmtpPassword_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().smtpPassword.SetText(tsk::FitGsmText(S(text), tsk::kGsmEditMaxPassword));
    });
    connect(eSenderName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().senderName = tsk::FitGsmText(S(text));
    });
    connect(eSenderEmail_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().senderEmail = tsk::FitGsmText(S(text));
    });
    // Picking a security mode sets the port, and a typed port is parsed with the mode in mind; see
    // the two handlers.
    connect(cbSecure_, &QComboBox::currentIndexChanged, this, &TGsmSettingsEditor::SecureModeChanged);
    connect(cbSmtpPort_, &QComboBox::currentTextChanged, this, &TGsmSettingsEditor::SmtpPortEdited);
    connect(cbShowPasswords_, &QCheckBox::toggled, this, &TGsmSettingsEditor::ShowPasswordsToggled);
    return group;
}

QGroupBox* TGsmSettingsEditor::CreateModesGroup() {
    auto* group = new QGroupBox(kModesGroup, this);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(3);

    auto* available = new QHBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Доступно:"), group));
    const char* const availableNames[] = {"CSD", "SMS", "GPRS", "ROUTER"};
    for (size_t i = 0; i < cbAvailable_.size(); ++i) {
        cbAvailable_[i] = CheckBox(kModesGroup, U(availableNames[i]));
        // These boxes only display what ShowAvailability reports. Because they are disabled,
        // ClickControl refuses them as well.
        cbAvailable_[i]->setEnabled(false);
        available->addWidget(cbAvailable_[i]);
    }
    available->addStretch(1);
    rows->addLayout(available);

    cbModemCalls_ = CheckBox(kModesGroup, QStringLiteral("Разрешение модемных соединений"));
    cbIncomingSms_ = CheckBox(kModesGroup, QStringLiteral("Обработка входящих SMS"));
    cbTcpServer_ = CheckBox(kModesGroup, QStringLiteral("Режим TCP-сервера"));
    eTcpPort_ = NumberEdit(kModesGroup, QStringLiteral("Порт:"), tsk::kGsmEditMaxNumber, 0, 65535, true);
    cbRouting_ = CheckBox(kModesGroup, QStringLiteral("Маршрутизация на основной интерфейс"));
    const auto& fields = tsk::kGsmTimeoutFields;
    for (size_t w = 0; w < eTimeout_.size(); ++w) {
        const QString caption = U(fields[w].caption);
        // A time-out whose width is the client-count width takes 0...99; every other time-out
        // takes 0...65535.
        eTimeout_[w] = NumberEdit(kModesGroup, caption, fields[w].maxChars, 0,
                                  fields[w].maxChars == tsk::kGsmEditMaxClients ? 99 : 65535, false);
        lbTimeout_[w] = Caption(caption, group);
    }

    cbRadio_ = Selector(kModesGroup, QStringLiteral("Технология радиодоступа:"),
                        Items(tsk::kRadioAccessItems), false);
    // The default radio access before any image is shown; the constructor copies it into every
    // slot.
    cbRadio_->setCurrentIndex(1);
    cbCheckMethod_ =
        Selector(kModesGroup, QStringLiteral("Метод проверки пароля:"), Items(tsk::kCheckMethodItems), false);
    cbCheckMethod_->setToolTip(QStringLiteral("Метод проверки пароля при настройке точки доступа"));
    // The GSS address is a byte, hence 0...255.
    eGss_ = NumberEdit(kModesGroup, QStringLiteral("Сет.адр.:"), tsk::kGsmEditMaxGss, 0, 255, false);
    eGss_->setToolTip(QStringLiteral("Сетевой адрес для протокола GSS"));
    ePhysical_ =
        NumberEdit(kModesGroup, QStringLiteral("Физ.адр.:"), tsk::kGsmEditMaxNumber, 0, 65535, false);
    ePhysical_->setToolTip(QStringLiteral("Физический адрес для протокола DLMS"));
    eLogical_ = NumberEdit(kModesGroup, QStringLiteral("Лог.адр.:"), tsk::kGsmEditMaxNumber, 0, 65535, false);
    eLogical_->setToolTip(QStringLiteral("Логический адрес для протокола DLMS"));
    cbNtp_ = CheckBox(kModesGroup, QStringLiteral("Синхронизация времени на сервере NTP:"));
    eNtpServer_ = TextEdit(kModesGroup, QStringLiteral("Сервер NTP"), tsk::kGsmEditMaxText);
    eNtpServer_->setMinimumWidth(90);
    eNtpPort_ = NumberEdit(kModesGroup, QStringLiteral("Порт NTP:"), tsk::kGsmEditMaxNumber, 0, 65535, true);
    eUtc_ = NumberEdit(kModesGroup, QStringLiteral("UTC"), tsk::kGsmEditMaxNumber, -12, 14, false);
    eUtc_->setToolTip(QStringLiteral("Часовой пояс"));
    auto* syncNow = Button(kModesGroup, QStringLiteral("Синхронизировать сейчас"));
    syncNow->setToolTip(QStringLiteral("Запуск синхронизации времени NTP"));
    // Time-out 2's caption and edit carry the restart hint; ShowRestartTimeoutCaption sets the
    // caption and hint again after each operation.
    lbTimeout_[2]->setToolTip(U(tsk::kModemRestartHint));
    eTimeout_[2]->setToolTip(U(tsk::kModemRestartHint));
    lbTimeout_[4]->setToolTip(QStringLiteral("Таймаут синхронизации времени"));
    eTimeout_[4]->setToolTip(lbTimeout_[4]->toolTip());

    // Two columns: the modes on the left, the time-outs and selectors on the right; the NTP rows below.
    const auto row = [group](std::initializer_list<QWidget*> widgets, bool stretch = true) {
        auto* box = new QHBoxLayout;
        box->setSpacing(4);
        for (QWidget* widget : widgets) box->addWidget(widget);
        if (stretch) box->addStretch(1);
        return box;
    };
    // A right-aligned caption taken from the control's accessible name that carries the control's
    // tooltip, so hovering over either shows the same hint. The tooltip must already be set when
    // this is called.
    const auto captioned = [group](QWidget* edit) {
        auto* label = Caption(edit->accessibleName(), group);
        label->setToolTip(edit->toolTip());
        return label;
    };
    auto* modes = new QGridLayout;
    modes->setVerticalSpacing(2);
    modes->setHorizontalSpacing(6);
    modes->addWidget(cbModemCalls_, 0, 0);
    modes->addWidget(cbIncomingSms_, 1, 0);
    modes->addLayout(row({cbTcpServer_, Caption(QStringLiteral("Порт:"), group), eTcpPort_}), 2, 0);
    modes->addWidget(cbRouting_, 3, 0);
    // Time-out 7 sits on the left under the modes; time-outs 4, 5 and 6 go into the NTP rows
    // further down.
    modes->addLayout(row({lbTimeout_[7], eTimeout_[7]}), 4, 0);
    // The GSS and DLMS addresses fill row 6 across all three columns.
    modes->addLayout(
        row({captioned(eGss_), eGss_, captioned(ePhysical_), ePhysical_, captioned(eLogical_), eLogical_}), 6,
        0, 1, 3);
    // Right column, top to bottom: time-outs 1, 3, 2 and 0 in rows 0 to 3, then radio access and
    // the check method in rows 4 and 5.
    const size_t timeoutOrder[] = {1, 3, 2, 0};
    for (int r = 0; r < 4; ++r) {
        const size_t w = timeoutOrder[r];
        lbTimeout_[w]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modes->addWidget(lbTimeout_[w], r, 1);
        modes->addWidget(eTimeout_[w], r, 2);
    }
    modes->addWidget(captioned(cbRadio_), 4, 1);
    modes->addWidget(cbRadio_, 4, 2);
    modes->addWidget(captioned(cbCheckMethod_), 5, 1);
    modes->addWidget(cbCheckMethod_, 5, 2);
    modes->setColumnStretch(0, 1);
    rows->addLayout(modes);

    auto* ntp = new QHBoxLayout;
    ntp->addWidget(cbNtp_);
    ntp->addWidget(eNtpServer_, 1);
    ntp->addWidget(captioned(eNtpPort_));
    ntp->addWidget(eNtpPort_);
    ntp->addWidget(captioned(eUtc_));
    ntp->addWidget(eUtc_);
    rows->addLayout(ntp);
    auto* period = row({lbTimeout_[4], eTimeout_[4]});
    period->addWidget(syncNow);
    rows->addLayout(period);
    rows->addLayout(row(
        {lbTimeout_[5], eTimeout_[5], lbTimeout_[6], eTimeout_[6], new QLabel(QStringLiteral("с"), group)}));
    rows->addStretch(1);

    // Each box sets or clears its own bit in word 0 of the mode flags; ModeBoxClicked ignores
    // toggles made while loading.
    const std::pair<QCheckBox*, uint32_t> modeBits[] = {{cbModemCalls_, tsk::kProfileModemCalls},
                                                        {cbIncomingSms_, tsk::kProfileIncomingSms},
                                                        {cbRouting_, tsk::kProfileRouting},
                                                        {cbNtp_, tsk::kProfileNtpSync}};
    for (const auto& [box, bit] : modeBits) {
        // The explicit bit = bit capture copies the structured binding into the lambda, because a
        // structured binding cannot be captured by name there.
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) { ModeBoxClicked(bit, on); });
    }
    // Connected to clicked rather than toggled: only a user click rewrites the port edit, while
    // the setChecked in ShowTcpServer does not trigger it.
    connect(cbTcpServer_, &QCheckBox::clicked, this, &TGsmSettingsEditor::TcpServerClicked);
    connect(eTcpPort_, &QLineEdit::textChanged, this, &TGsmSettingsEditor::TcpPortEdited);
    connect(cbRadio_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports −1 when it has no current item; that value is not stored.
        if (!Loading() && index >= 0) Block().radioAccess = static_cast<uint8_t>(index);
    });
    connect(cbCheckMethod_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Loading() && index >= 0) Block().checkMethod = static_cast<uint8_t>(index);
    });
    for (size_t w = 0; w < eTimeout_.size(); ++w) {
        connect(eTimeout_[w], &QLineEdit::textChanged, this, [this, w](const QString& text) {
            // A number out of range is not stored while it is typed. When editing finishes, the
            // last good text is put back, and that text is then stored.
            if (Loading() || OutOfRange(eTimeout_[w])) return;
            Block().timeouts[w] = tsk::ParseGsmWord(S(text), tsk::kGsmTimeoutFields[w].fallback);
        });
    }
    // The protocol addresses show what was stored (the GSS address as its low 8 bits).
    connect(eGss_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading() || OutOfRange(eGss_)) return;
        // Stored directly in the image's addresses rather than in a module block, then shown again
        // so the edit displays what was stored.
        image_.addresses.gss = tsk::ParseGsmByte(S(text), 0);
        ShowProtocolAddresses();
    });
    connect(ePhysical_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading() || OutOfRange(ePhysical_)) return;
        image_.addresses.dlmsPhysical = tsk::ParseGsmWord(S(text), 0);
        ShowProtocolAddresses();
    });
    connect(eLogical_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading() || OutOfRange(eLogical_)) return;
        image_.addresses.dlmsLogical = tsk::ParseGsmWord(S(text), 0);
        ShowProtocolAddresses();
    });
    connect(eNtpServer_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!Loading()) Block().ntpServer = tsk::FitGsmText(S(text));
    });
    connect(eNtpPort_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading() || OutOfRange(eNtpPort_)) return;
        Block().ntpPort = tsk::ParseGsmWord(S(text), tsk::kNtpPortFallback);
    });
    connect(eUtc_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading() || OutOfRange(eUtc_)) return;
        Block().utcOffset = tsk::ParseUtcOffset(S(text));
    });
    // Request 2 asks the frame for an NTP synchronisation; the test-transmission button emits 1.
    connect(syncNow, &QPushButton::clicked, this, [this] { emit SpecialRequested(2); });
    return group;
}

QGroupBox* TGsmSettingsEditor::CreateRecipientsGroup() {
    auto* group = new QGroupBox(kRecipientsGroup, this);
    auto* rows = new QVBoxLayout(group);
    rows->setSpacing(3);
    cbRecipient_ = new QComboBox(group);
    cbRecipient_->setToolTip(QStringLiteral("Телефоны, адреса IP, FTP, E-Mail получателей"));
    // Registered by hand because the selector is not built through Selector.
    Name(kRecipientsGroup, QStringLiteral("Получатель"), cbRecipient_);
    btChange_ = Button(kRecipientsGroup, QStringLiteral("Изменить"));
    btClear_ = Button(kRecipientsGroup, QStringLiteral("Очистить"));
    eRecipient_ = TextEdit(kRecipientsGroup, QStringLiteral("Адрес получателя"), tsk::kGsmTextMax);
    btEnter_ = Button(kRecipientsGroup, QStringLiteral("Ввод"));
    btCancel_ = Button(kRecipientsGroup, QStringLiteral("Отмена"));
    auto* line = new QHBoxLayout;
    line->addWidget(cbRecipient_, 1);
    line->addWidget(btChange_);
    line->addWidget(btClear_);
    line->addWidget(eRecipient_, 1);
    line->addWidget(btEnter_);
    line->addWidget(btCancel_);
    rows->addLayout(line);
    cbProfileEnabled_ = CheckBox(kRecipientsGroup, QStringLiteral("Разрешение профиля"));
    auto* test = Button(kRecipientsGroup, QStringLiteral("Тестовая передача"));
    auto* profile = new QHBoxLayout;
    profile->addWidget(cbProfileEnabled_);
    profile->addStretch(1);
    profile->addWidget(test);
    rows->addLayout(profile);
    // Starts with the recipient selector shown and the address edit hidden.
    SetRecipientEditing(false);

    connect(cbRecipient_, &QComboBox::currentIndexChanged, this, &TGsmSettingsEditor::RecipientChanged);
    connect(btChange_, &QPushButton::clicked, this, &TGsmSettingsEditor::BeginRecipientEdit);
    connect(btClear_, &QPushButton::clicked, this, &TGsmSettingsEditor::ClearRecipient);
    connect(btEnter_, &QPushButton::clicked, this, [this] { EndRecipientEdit(true); });
    connect(btCancel_, &QPushButton::clicked, this, [this] { EndRecipientEdit(false); });
    // Return in the address edit takes the address, just as "Ввод" does.
    connect(eRecipient_, &QLineEdit::returnPressed, this, [this] { EndRecipientEdit(true); });
    // Connected to clicked, so the setChecked in ApplyProfileRule never writes the flag back.
    connect(cbProfileEnabled_, &QCheckBox::clicked, this, &TGsmSettingsEditor::ProfileEnableClicked);
    connect(test, &QPushButton::clicked, this, [this] { emit SpecialRequested(1); });
    return group;
}

QWidget* TGsmSettingsEditor::CreateGridArea() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tabData_ = new QTabBar(area);
    tabData_->setShape(QTabBar::RoundedWest);
    // Tab index 0 selects each recipient's meter selection record and index 1 its controller
    // record (see ApplyProfileRule).
    tabData_->addTab(QStringLiteral("ДЛ-404"));
    tabData_->addTab(QStringLiteral("Контроллер"));
    tabData_->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    tabData_->setCurrentIndex(0);
    grid_ = new TGsmSelectionGrid(area);
    row->addWidget(tabData_, 0, Qt::AlignTop);
    row->addWidget(grid_, 1);
    connect(tabData_, &QTabBar::currentChanged, this, &TGsmSettingsEditor::DataTabChanged);
    // No reaction is needed: the grid has already changed the record, which belongs to the image
    // itself.
    connect(grid_, &TGsmSelectionGrid::MarkToggled, this, [] {});
    return area;
}

// ---- showing the image ----------------------------------------------------------------------------------

int TGsmSettingsEditor::Recipient() const { return cbRecipient_->currentIndex(); }

void TGsmSettingsEditor::ShowSettings() {
    // The recipient list is refilled after the slot, so the profile rule runs on the refilled
    // recipients.
    ShowSlot();
    RefillRecipients();
}

void TGsmSettingsEditor::ShowSlot() {
    // Every control of the block is filled with loading raised, so no handler writes back. The
    // helpers called below raise the counter themselves.
    ++loading_;
    const tsk::TGsmModuleBlock& block = Block();
    eApn_->setText(U(block.apn));
    eApnUser_->setText(U(block.apnUser));
    eApnPassword_->setText(U(block.apnPassword.text));
    eSmtpServer_->setText(U(block.smtpServer));
    cbSecure_->setCurrentIndex(tsk::SelectorItem(block.secureSmtp, tsk::kSecureSmtpItems.size()));
    // Set as edit text, because the stored port need not be one of the list's items.
    cbSmtpPort_->setEditText(QString::number(block.smtpPort));
    eSmtpUser_->setText(U(block.smtpUser));
    eSmtpPassword_->setText(U(block.smtpPassword.text));
    eSenderName_->setText(U(block.senderName));
    eSenderEmail_->setText(U(block.senderEmail));
    // The mode boxes show bits of word 0 of ModeFlags(), the same word ModeBoxClicked changes.
    const uint32_t modes = ModeFlags().Word(0);
    cbModemCalls_->setChecked(modes & tsk::kProfileModemCalls);
    cbIncomingSms_->setChecked(modes & tsk::kProfileIncomingSms);
    cbRouting_->setChecked(modes & tsk::kProfileRouting);
    cbNtp_->setChecked(modes & tsk::kProfileNtpSync);
    cbRadio_->setCurrentIndex(tsk::SelectorItem(block.radioAccess, tsk::kRadioAccessItems.size()));
    eNtpServer_->setText(U(block.ntpServer));
    eNtpPort_->setText(QString::number(block.ntpPort));
    --loading_;
    ShowCheckMethod();
    ShowTcpServer();
    ShowTimeouts();
    ShowProtocolAddresses();
    ShowUtcOffset();
}

void TGsmSettingsEditor::ShowCheckMethod() {
    ++loading_;
    cbCheckMethod_->setCurrentIndex(tsk::SelectorItem(Block().checkMethod, tsk::kCheckMethodItems.size()));
    --loading_;
}

void TGsmSettingsEditor::ShowTcpServer() {
    ++loading_;
    eTcpPort_->setText(QString::number(Block().tcpServerPort));
    // The box is derived from the port: a port of 0 means the TCP server is off.
    cbTcpServer_->setChecked(Block().tcpServerPort != 0);
    --loading_;
}

void TGsmSettingsEditor::ShowTimeouts() {
    ++loading_;
    for (size_t w = 0; w < eTimeout_.size(); ++w) eTimeout_[w]->setText(QString::number(Block().timeouts[w]));
    --loading_;
}

void TGsmSettingsEditor::ShowUtcOffset() {
    ++loading_;
    eUtc_->setText(U(tsk::UtcOffsetText(Block().utcOffset)));
    --loading_;
}

void TGsmSettingsEditor::ShowProtocolAddresses() {
    ++loading_;
    // Without protocol addresses the edits are shown empty and disabled.
    const bool present = image_.hasProtocolAddresses;
    const auto show = [present](QLineEdit* edit, unsigned value) {
        const QString text = present ? QString::number(value) : QString();
        // Rewriting an edit the user is typing in would move the cursor: only a different text is set.
        if (edit->text() != text) edit->setText(text);
    };
    // A controller without the protocol addresses has nothing to keep in them.
    for (QLineEdit* edit : {eGss_, ePhysical_, eLogical_}) edit->setEnabled(present);
    show(eGss_, image_.addresses.gss);
    show(ePhysical_, image_.addresses.dlmsPhysical);
    show(eLogical_, image_.addresses.dlmsLogical);
    --loading_;
}

void TGsmSettingsEditor::ClearApnPassword() {
    ++loading_;
    // The edit is emptied with loading raised, so the password in the image is left as it is.
    eApnPassword_->clear();
    --loading_;
}

void TGsmSettingsEditor::ClearSmtpPassword() {
    ++loading_;
    eSmtpPassword_->clear();
    --loading_;
}

void TGsmSettingsEditor::ShowAvailability(const tsk::TGsmAvailability& available) {
    // No loading guard is needed, because these boxes have no handler that writes to the image.
    const bool states[] = {available.csd, available.sms, available.gprs, available.router};
    for (size_t i = 0; i < cbAvailable_.size(); ++i) cbAvailable_[i]->setChecked(states[i]);
}

void TGsmSettingsEditor::ShowModemCalls(bool on) {
    // Sets the box with loading raised, so ModeBoxClicked does not change the mode flag in the
    // image.
    ++loading_;
    cbModemCalls_->setChecked(on);
    --loading_;
}

void TGsmSettingsEditor::ShowRestartTimeoutCaption() {
    // Puts back the restart time-out's caption and hint from the field table.
    lbTimeout_[2]->setText(U(tsk::kGsmTimeoutFields[2].caption));
    lbTimeout_[2]->setToolTip(U(tsk::kModemRestartHint));
}

void TGsmSettingsEditor::RefillRecipients() {
    ++loading_;
    // The selection is kept across the refill; −1 becomes 0, so a recipient is current afterwards.
    const int selected = std::max(0, cbRecipient_->currentIndex());
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) {
        cbRecipient_->setItemText(static_cast<int>(k), U(image_.recipients[k].address));
    }
    cbRecipient_->setCurrentIndex(selected);
    --loading_;
    // An address edit in progress is dropped without being taken, then the grid follows the
    // current recipient.
    SetRecipientEditing(false);
    ApplyProfileRule();
}

// ---- reactions ------------------------------------------------------------------------------------------

void TGsmSettingsEditor::FitWidth(int available) {
    // Places the access groups beside the modes group when the available width covers what the
    // groups ask for, and stacks them otherwise. For example, a chrome of 20, access groups of
    // 300, spacing of 6 and a modes group of 420 need 746 pixels.
    const QMargins outer = layout()->contentsMargins();
    const QMargins panel = pnUpper_->layout()->contentsMargins();
    const int chrome =
        outer.left() + outer.right() + panel.left() + panel.right() + 2 * pnUpper_->frameWidth();
    const int access = std::max(apnGroup_->sizeHint().width(), smtpGroup_->sizeHint().width());
    const int needed =
        chrome + access + std::max(0, upperColumns_->spacing()) + modesGroup_->sizeHint().width();
    const bool sideBySide = available >= needed;
    // Only a change of arrangement relays the panel; further resizes within the same arrangement
    // return here.
    if (sideBySide == sideBySide_) return;
    sideBySide_ = sideBySide;
    upperColumns_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The access groups run across the other way from the columns: stacked when they sit beside
    // the modes, side by side when everything is stacked.
    accessGroups_->setDirection(sideBySide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In a row the two groups share the width; in a column the space below them stays empty.
    accessGroups_->setStretch(0, sideBySide ? 0 : 1);
    accessGroups_->setStretch(1, sideBySide ? 0 : 1);
    // Item 2 is the stretch added after the two groups.
    accessGroups_->setStretch(2, sideBySide ? 1 : 0);
    // The panel's height is taken from the content's new size hint now, not from the one cached before.
    upperContent_->updateGeometry();
    FitUpperPanel();
}

void TGsmSettingsEditor::FitUpperPanel() {
    const bool down = sbParams_->isChecked();
    // Open: at least 371 pixels, or more if the content asks for more. Folded: 29 pixels, room for
    // the button alone.
    pnUpper_->setFixedHeight(down ? std::max(kUpperPanelDown, pnUpper_->sizeHint().height()) : kUpperPanelUp);
}

bool TGsmSettingsEditor::event(QEvent* event) {
    // In a scroll area the form is never narrower than its minimum: the width to fit is the viewport's.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    // The filter follows the parent: it is taken off the old parent before the change and put on
    // the new parent after it, and the width is fitted at once.
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        FitWidth(parentWidget()->width());
    }
    return QWidget::event(event);
}

bool TGsmSettingsEditor::eventFilter(QObject* watched, QEvent* event) {
    // Each resize of the parent refits the form to the parent's width rather than the form's own
    // width.
    if (watched == parentWidget() && event->type() == QEvent::Resize) FitWidth(parentWidget()->width());
    return QWidget::eventFilter(watched, event);
}

void TGsmSettingsEditor::ParametersToggled(bool down) {
    upperContent_->setVisible(down);
    FitUpperPanel();
    QFont font = sbParams_->font();
    // Folded, the button turns bold, takes the Dark text colour and points down.
    font.setBold(!down);
    sbParams_->setFont(font);
    QPalette palette = sbParams_->palette();
    palette.setColor(QPalette::ButtonText, down ? QApplication::palette().color(QPalette::WindowText)
                                                : QApplication::palette().color(QPalette::Dark));
    sbParams_->setPalette(palette);
    sbParams_->setArrowType(down ? Qt::UpArrow : Qt::DownArrow);
}

void TGsmSettingsEditor::SlotTabChanged(int index) {
    // Any index other than 1, including −1 from an emptied tab bar, shows slot 0.
    slot_ = index == 1 ? 1 : 0;
    ShowSlot();
}

void TGsmSettingsEditor::DataTabChanged(int index) {
    // A −1 index is clamped to 0. The grid gets the new tab's rows, and the profile rule then
    // gives it the matching record.
    dataTab_ = std::max(0, index);
    grid_->SetRows(tsk::GsmGridRows(dataTab_));
    ApplyProfileRule();
}

void TGsmSettingsEditor::RecipientChanged() {
    // Refills done by code call ApplyProfileRule themselves.
    if (!Loading()) ApplyProfileRule();
}

void TGsmSettingsEditor::ApplyProfileRule() {
    // Gives the grid the current recipient's controller record on tab 1 and its meter record
    // otherwise. The grid is enabled only when the profile-enabled flag is set and no address edit
    // is open; with no valid recipient it shows no record and stays disabled.
    const int k = Recipient();
    tsk::TGsmRecord* record = nullptr;
    bool enabled = false;
    if (k >= 0 && static_cast<size_t>(k) < tsk::kGsmRecipientCount) {
        tsk::TGsmRecipient& recipient = image_.recipients[static_cast<size_t>(k)];
        record = dataTab_ == 1 ? &recipient.controllerSelection : &recipient.meterSelection;
        enabled = recipient.flags.Has(0, tsk::kProfileEnabled);
    }
    ++loading_;
    cbProfileEnabled_->setChecked(enabled);
    --loading_;
    grid_->SetRecord(record);
    grid_->setEnabled(enabled && !eRecipient_->isVisible());
}

void TGsmSettingsEditor::ProfileEnableClicked(bool on) {
    const int k = Recipient();
    // −1 when no recipient is current; nothing changes then.
    if (k < 0) return;
    // The enable flag lives in word 0 of the recipient's flags. The rule that follows enables or
    // disables the grid.
    image_.recipients[static_cast<size_t>(k)].flags.Set(0, tsk::kProfileEnabled, on);
    ApplyProfileRule();
}

void TGsmSettingsEditor::ModeBoxClicked(uint32_t bit, bool on) {
    if (!Loading()) ModeFlags().Set(0, bit, on);
}

void TGsmSettingsEditor::TcpServerClicked(bool on) {
    bool ok = false;
    const int port = eTcpPort_->text().toInt(&ok);
    // Turning the server on without a usable port puts kTcpServerPortOn into the edit; turning it
    // off writes 0. Either way, the edit's textChanged handler stores the port and shows the box
    // again. Turning it on with a nonzero port leaves the edit as it is.
    if (on && (!ok || port == 0)) {
        eTcpPort_->setText(QString::number(tsk::kTcpServerPortOn));
    } else if (!on) {
        eTcpPort_->setText(QStringLiteral("0"));
    }
}

void TGsmSettingsEditor::TcpPortEdited(const QString& text) {
    if (Loading() || OutOfRange(eTcpPort_)) return;
    // ShowTcpServer shows the port and the box again, so the box follows the typed port: typing 0
    // unchecks it.
    Block().tcpServerPort = tsk::ParseGsmWord(S(text), tsk::kTcpServerPortFallback);
    ShowTcpServer();
}

// A new security mode replaces the port with that mode's port. The edit text is set with loading
// raised, so SmtpPortEdited does not parse it again.
void TGsmSettingsEditor::SecureModeChanged(int index) {
    if (Loading() || index < 0) return;
    Block().secureSmtp = static_cast<uint8_t>(index);
    Block().smtpPort = tsk::SmtpPortForMode(Block().secureSmtp);
    ++loading_;
    cbSmtpPort_->setEditText(QString::number(Block().smtpPort));
    --loading_;
}

void TGsmSettingsEditor::SmtpPortEdited(const QString& text) {
    if (Loading()) return;
    // ParseSmtpPort reads the typed text with the current mode passed in.
    Block().smtpPort = tsk::ParseSmtpPort(S(text.trimmed()), Block().secureSmtp);
    // A text that is not a port shows the mode's port; an empty edit is left for the user to type into.
    if (!text.isEmpty() && QString::number(Block().smtpPort) != text.trimmed()) {
        ++loading_;
        cbSmtpPort_->setEditText(QString::number(Block().smtpPort));
        --loading_;
    }
}

void TGsmSettingsEditor::ShowPasswordsToggled(bool on) {
    const auto mode = on ? QLineEdit::Normal : QLineEdit::Password;
    eApnPassword_->setEchoMode(mode);
    eSmtpPassword_->setEchoMode(mode);
}

void TGsmSettingsEditor::SetRecipientEditing(bool editing) {
    // Swaps the selector and its two buttons for the address edit and its two buttons; only one of
    // the two sets is ever visible.
    cbRecipient_->setVisible(!editing);
    btChange_->setVisible(!editing);
    btClear_->setVisible(!editing);
    eRecipient_->setVisible(editing);
    btEnter_->setVisible(editing);
    btCancel_->setVisible(editing);
}

void TGsmSettingsEditor::BeginRecipientEdit() {
    if (Recipient() < 0) return;
    SetRecipientEditing(true);
    // The grid stays disabled while an address is being edited; ApplyProfileRule lifts this once
    // editing ends.
    grid_->setEnabled(false);
    eRecipient_->setText(cbRecipient_->currentText());
    eRecipient_->setFocus();
}

void TGsmSettingsEditor::EndRecipientEdit(bool take) {
    // Does nothing unless an address edit is open, so "Ввод", "Отмена", Return and SelectTabByName
    // can all call it safely.
    if (!eRecipient_->isVisible()) return;
    const int k = Recipient();
    if (take && k >= 0) {
        std::string& address = image_.recipients[static_cast<size_t>(k)].address;
        address = tsk::FitGsmText(S(eRecipient_->text()));
        // The item text is set with loading raised, so RecipientChanged does not run the profile
        // rule before editing has ended.
        ++loading_;
        cbRecipient_->setItemText(k, U(address));
        cbRecipient_->setCurrentIndex(k);
        --loading_;
    }
    SetRecipientEditing(false);
    ApplyProfileRule();
}

void TGsmSettingsEditor::ClearRecipient() {
    const int k = Recipient();
    if (k < 0) return;
    // Clears the recipient in the image; the selector item is then emptied to match.
    tsk::ClearGsmRecipient(image_, static_cast<size_t>(k));
    ++loading_;
    cbRecipient_->setItemText(k, QString());
    cbRecipient_->setCurrentIndex(k);
    --loading_;
    ApplyProfileRule();
}

// ---- macro hooks ----------------------------------------------------------------------------------------

QWidget* TGsmSettingsEditor::Control(const QString& path) const {
    // Finds a control by "group/caption" or by caption alone, comparing captions through Key, so
    // "Порт" finds "Порт:". A caption shared by two controls needs its group, because the loop
    // returns null on the second match. For example, "Пароль" alone matches in both the APN and
    // the SMTP group, while "Точка доступа (APN)/Пароль" finds exactly one.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QString() : path.left(slash).trimmed();
    const QString caption = Key(slash < 0 ? path : path.mid(slash + 1));
    QWidget* found = nullptr;
    for (const TNamedControl& named : named_) {
        if (Key(named.caption) != caption) continue;
        if (!group.isEmpty() && named.group != group) continue;
        if (found) return nullptr;  // the caption alone is ambiguous: the group must be named
        found = named.widget;
    }
    return found;
}

void TGsmSettingsEditor::ClickControl(const QString& command) {
    // A command is "path" to click a control, or "path=value" to set it; the part before the first
    // '=' is the path.
    const qsizetype equals = command.indexOf(QLatin1Char('='));
    const QString path = (equals < 0 ? command : command.left(equals)).trimmed();
    const QString value = equals < 0 ? QString() : command.mid(equals + 1);
    // A grid cell: "row caption/column caption" of the shown data tab.
    if (const qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0 && equals < 0) {
        const QString row = path.left(slash).trimmed();
        const QString column = path.mid(slash + 1).trimmed();
        const auto rows = grid_->Rows();
        const auto columns = tsk::GsmGridColumns();
        for (size_t r = 0; r < rows.size(); ++r) {
            if (U(rows[r].caption).trimmed() != row) continue;
            for (int c = 1; c < tsk::kGsmGridColumns; ++c) {
                if (U(columns[static_cast<size_t>(c)].caption) != column) continue;
                if (!grid_->isEnabled())
                    throw TError("Профиль получателя не разрешен: отметка '" + S(path) + "' недоступна");
                // The grid is enabled only when ApplyProfileRule found a valid current recipient,
                // so this index is in range.
                tsk::TGsmRecipient& recipient = image_.recipients[static_cast<size_t>(Recipient())];
                tsk::TGsmRecord& record =
                    dataTab_ == 1 ? recipient.controllerSelection : recipient.meterSelection;
                // The same ToggleMark a mouse click uses, but MarkToggled is not emitted.
                if (!tsk::ToggleMark(record, rows[r], c))
                    throw TError("Отметка '" + S(path) + "' недоступна");
                grid_->viewport()->update();
                return;
            }
        }
    }
    QWidget* control = Control(path);
    // A hidden or disabled control counts as not found: for example, the availability boxes, or
    // the address edit while no address is being edited.
    if (!control || !control->isVisible() || !control->isEnabled()) {
        throw TError("Кнопка '" + S(path) + "' не найдена");
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (equals < 0) {
            // Click is used rather than setChecked, so clicked handlers such as TcpServerClicked
            // and ProfileEnableClicked run. A checkable control given "1" is checked; any other
            // value unchecks it.
            button->click();
        } else if (button->isCheckable()) {
            const bool on = value.trimmed() == QLatin1String("1");
            if (button->isChecked() != on) button->click();
        } else {
            throw TError("Неправильное значение для '" + S(path) + "': " + S(value));
        }
        return;
    }
    if (equals < 0) throw TError("Для '" + S(path) + "' не задано значение");
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // A macro's text is not cut silently as a keyboard's is: the field would not hold what the macro
        // says.
        if (value.size() > edit->maxLength()) {
            throw TError("Текст для '" + S(path) + "' длиннее " + std::to_string(edit->maxLength()) +
                         " символов");
        }
        QString text = value;
        int at = 0;
        // Only Invalid is refused, while Intermediate passes; an APN containing a space, for
        // instance, is refused here.
        if (edit->validator() && edit->validator()->validate(text, at) == QValidator::Invalid) {
            throw TError("Неправильное значение для '" + S(path) + "': " + S(value));
        }
        const QString before = edit->text();
        // setText fires textChanged, so an in-range value is already in the image. An out-of-range
        // value is never stored, because the handlers check OutOfRange, and the old text is then
        // put back.
        edit->setText(text);
        if (OutOfRange(edit)) {
            const QString message = RangeMessage(edit);
            edit->setText(before);
            throw TError(S(message));
        }
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // A selector takes an exact item text. An editable one, the SMTP port, also takes any
        // typed text; any other value is refused.
        const int item = list->findText(value.trimmed());
        if (item >= 0) {
            list->setCurrentIndex(item);
        } else if (list->isEditable()) {
            list->setEditText(value.trimmed());
        } else {
            throw TError("Неправильное значение для '" + S(path) + "': " + S(value));
        }
    }
}

bool TGsmSettingsEditor::SelectTabByName(const QString& name) {
    // Data tabs are matched first by their text, then "Профиль k" for k from 0; for example,
    // "Профиль 2" makes recipient 2 current.
    const QString wanted = name.trimmed();
    for (int i = 0; i < tabData_->count(); ++i) {
        if (tabData_->tabText(i) == wanted) {
            tabData_->setCurrentIndex(i);
            return true;
        }
    }
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) {
        if (wanted == QStringLiteral("Профиль ") + QString::number(k)) {
            // The open address edit is dropped first, so an address typed for one recipient is
            // never taken for another.
            EndRecipientEdit(false);
            cbRecipient_->setCurrentIndex(static_cast<int>(k));
            return true;
        }
    }
    return false;
}

}  // namespace tsk::gui
