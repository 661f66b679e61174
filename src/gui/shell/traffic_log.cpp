#include "gui/shell/traffic_log.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "core/protocol/device.h"
#include "core/text/text_file.h"
#include "gui/common/message_box.h"

namespace tsk::gui {
TTrafficLog::TTrafficLog(TDevice& device, QWidget* parent, size_t capacity)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      device_(device),
      model_(new TTrafficLogModel(capacity, this)),
      view_(new QTableView(this)) {
    setObjectName(QStringLiteral("TrafficLog"));
    setWindowTitle(QStringLiteral("Журнал обмена"));
    setModal(false);

    view_->setObjectName(QStringLiteral("tvTraffic"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    // Fixed row heights and column widths: a new row never makes the view measure the others.
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    const int digit = view_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // In digits: every column wide enough for its title and the usual texts ("03 Предкоманда", "Сетевой
    // адрес", a request of up to 20 bytes in hex), the text of the bytes beside them; rarer longer texts
    // show whole in their tooltip.
    const int widths[] = {13, 13, 15, 9, 17, 9, 22, 62, 22};
    int total = 0;
    for (int column = 0; column < static_cast<int>(std::size(widths)); ++column) {
        view_->setColumnWidth(column, widths[column] * digit);
        total += widths[column] * digit;
    }
    // A view scrolled to its end follows the new rows; one scrolled back stays where the reader is.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        QScrollBar* bar = view_->verticalScrollBar();
        if (bar->value() >= bar->maximum() - view_->verticalHeader()->defaultSectionSize())
            view_->scrollToBottom();
    });

    auto* clear = NewButton(QStringLiteral("Очистить"), "btClear", this);
    auto* save = NewButton(QStringLiteral("Сохранить..."), "btSave", this);
    auto* close = NewButton(QStringLiteral("Закрыть"), "btClose", this);
    connect(clear, &QPushButton::clicked, this, &TTrafficLog::Clear);
    connect(save, &QPushButton::clicked, this, &TTrafficLog::AskSaveFile);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    // Every column on screen at the start, beside the view's frame and scroll bar and the dialog's margins;
    // a smaller screen gets a log as large as it is, the text of the bytes then scrolled to.
    wholeSize_ = QSize(total + 4 * digit + view_->verticalScrollBar()->sizeHint().width(), 400);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(screen ? wholeSize_.boundedTo(screen->availableGeometry().size()) : wholeSize_);

    auto* copy = new QAction(QStringLiteral("Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &TTrafficLog::CopySelection);
    view_->addAction(copy);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    Attach();
}

TTrafficLog::~TTrafficLog() { Detach(); }

void TTrafficLog::CopySelection() {
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows) lines << QString::fromStdString(model_->FileLine(row));
    if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TTrafficLog::Clear() { model_->Clear(); }

bool TTrafficLog::SaveToFile(const QString& path) {
    try {
        WriteTextFileLines(path.toStdString(), model_->FileLines());
        return true;
    } catch (const TError& e) {
        ShowErrorBox(this, QStringLiteral("Ошибка"), QString::fromStdString(e.what()));
        return false;
    }
}

void TTrafficLog::FrameSent(const uint8_t* bytes, size_t count) {
    lastSentCount_ = std::min(count, sizeof lastSent_);
    std::memcpy(lastSent_, bytes, lastSentCount_);
    Append(DescribeSentFrame(bytes, count));
}

void TTrafficLog::ReplyReceived(const uint8_t* bytes, size_t count) {
    Append(DescribeReply(bytes, count, lastSent_, lastSentCount_));
    // The request may carry a password: no copy of it outlives its reply.
    std::memset(lastSent_, 0, sizeof lastSent_);
    lastSentCount_ = 0;
}

void TTrafficLog::Append(TFrameDescription frame) {
    // The clock without the time zone: the local time is worked out when the row is shown.
    model_->Append(QDateTime::currentMSecsSinceEpoch(), std::move(frame));
}

void TTrafficLog::Attach() { device_.Connection().SetTrace(this); }

void TTrafficLog::Detach() {
    // Another observer put in meanwhile is left alone.
    if (device_.Connection().Trace() == this) device_.Connection().SetTrace(nullptr);
    // No copy of a password outlives the watch.
    std::memset(lastSent_, 0, sizeof lastSent_);
    lastSentCount_ = 0;
}

void TTrafficLog::AskSaveFile() {
    QFileDialog dialog(this, QStringLiteral("Сохранение журнала обмена"));
    // Qt's own dialog: the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Текстовый файл (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    SaveToFile(dialog.selectedFiles().first());
}

}  // namespace tsk::gui
