/*
 * Builds the exchange statistics text from an ExchangeStatistics record and asks, in a modal
 * Yes/No box, whether the counters are to be reset. ExchangeStatisticsText derives the error share
 * and the mean speed and writes one tab-aligned line per counter. AskResetStatistics converts that
 * text to HTML for the box and returns the user's answer.
 */
#include "gui/shell/exchange_statistics.h"

#include <QMessageBox>
#include <cmath>

#include "gui/common/message_box.h"

namespace tsk::gui {
namespace {

// lastOkTime and startTime are scaled by this to get seconds, so both count in days.
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

// With zero transactions the share is 0, which avoids a division by zero. For example, 200
// transactions with 190 ok give 10 * 100 / 200 = 5.00.
QString ExchangeStatisticsText(const ExchangeStatistics& s) {
    // Single precision, as the figures have always been computed.
    const float errorShare = s.transactions == 0 ? 0.0f
                                                 : static_cast<float>(s.transactions - s.transactionsOk) *
                                                       100.0f / static_cast<float>(s.transactions);
    // fabs makes the order of the two times irrelevant, and the cast truncates to whole seconds:
    // 0.5 day gives 43200, while less than one second gives 0 and so a speed of 0.
    const auto seconds = static_cast<uint64_t>(std::fabs(s.lastOkTime - s.startTime) * kSecondsPerDay);
    // The byte sum is taken in uint64_t before the division: 86400 bytes in all over 43200 s gives
    // 2.00 bytes/s.
    const float speed = seconds == 0
                            ? 0.0f
                            : static_cast<float>(static_cast<uint64_t>(s.bytesSent) + s.bytesReceived) /
                                  static_cast<float>(seconds);
    QString text;
    text += QStringLiteral("\n\nОбщее количество транзакций:\t%1").arg(s.transactions);
    text += QStringLiteral("\nТранзакции без ошибок:\t\t%1").arg(s.transactionsOk);
    text += QStringLiteral("\nТранзакции с ошибкой передачи:\t%1").arg(s.transmitErrors);
    text += QStringLiteral("\nТранзакции с ошибкой приема:\t%1").arg(s.receiveErrors);
    text += QStringLiteral("\nТранзакции с ошибкой CRC:\t\t%1").arg(s.crcErrors);
    text += QStringLiteral("\nТранзакции с эхом:\t\t\t%1").arg(s.echoes);
    // Shown only when it happened, so that the usual figures read as they always have.
    if (s.fastEndFallbacks != 0)
        text += QStringLiteral("\nВозвраты к ожиданию паузы после ответа:\t%1").arg(s.fastEndFallbacks);
    text += QStringLiteral("\nКоличество переданных байт:\t%1").arg(s.bytesSent);
    text += QStringLiteral("\nКоличество принятых байт:\t\t%1").arg(s.bytesReceived);
    text += QStringLiteral("\n% транзакций с ошибками:\t\t%1").arg(QString::number(errorShare, 'f', 2));
    text += QStringLiteral("\nСредняя скорость обмена(байт/с):\t%1").arg(QString::number(speed, 'f', 2));
    // The closing question is answered by the Yes/No buttons of AskResetStatistics.
    text += QStringLiteral("\n\nОбнулить счетчики ?");
    return text;
}

// trimmed drops the leading blank lines. Rich text is set because TabbedTextToHtml turns the tab
// layout into HTML.
bool AskResetStatistics(QWidget* parent, const ExchangeStatistics& statistics) {
    // The caption starts with a Latin "C", as it always has.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Cтатистика обмена"),
                    TabbedTextToHtml(ExchangeStatisticsText(statistics).trimmed()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::RichText);
    UseRussianButtons(box);
    box.setObjectName(QStringLiteral("StatisticsBox"));
    // No is the default, so pressing Enter leaves the counters as they are.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tsk::gui
