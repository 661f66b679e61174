#pragma once
// The printed form of page tables: the title, the identity of the device, the print time and the grids.
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/pages/grid_model.h"
#include "core/pages/identity.h"
#include "core/pages/report_bands.h"

namespace tsk {

// Gap between the parts of the report, in printer pixels.
inline constexpr int kGridReportGap = 100;

// The grids must outlive the bands.
std::vector<TReportBand> BuildGridsReport(const std::string& title, const TIdentity& identity, TDateTime time,
                                          const TGridModel& grid1, const TGridModel* grid2 = nullptr,
                                          const TGridModel* grid3 = nullptr);

}  // namespace tsk
