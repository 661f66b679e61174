#pragma once
// The exchange statistics box: the counters of the exchange engine, the error share and the mean speed,
// with the offer to reset them.
#include <QString>

#include "core/protocol/exchange_request.h"

class QWidget;

namespace tsk::gui {

QString ExchangeStatisticsText(const ExchangeStatistics& statistics);

// Shows the box; true when the user answered that the counters are to be reset.
bool AskResetStatistics(QWidget* parent, const ExchangeStatistics& statistics);

}  // namespace tsk::gui
