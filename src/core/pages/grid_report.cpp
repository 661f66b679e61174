/*
 * Lays out the bands in order: the title, a gap, the device identity and print time, a gap, the
 * first grid, then each extra grid after its own gap.
 */
#include "core/pages/grid_report.h"

#include "core/pages/stamp_time.h"

namespace tsk {

std::vector<TReportBand> BuildGridsReport(const std::string& title, const TIdentity& identity, TDateTime time,
                                          const TGridModel& grid1, const TGridModel* grid2,
                                          const TGridModel* grid3) {
    std::vector<TReportBand> bands;
    bands.push_back(THeaderBand{title});
    bands.push_back(TIndentBand{kGridReportGap});
    bands.push_back(TPropertyListBand{{
        "Тип прибора:=" + identity.deviceType,
        "Зав. номер:=" + identity.serialNumber,
        "Номер пользователя:=" + identity.userNumber,
        "Дата и время печати:=" + FormatStampTime(time),
    }});
    bands.push_back(TIndentBand{kGridReportGap});
    bands.push_back(TStringGridBand{&grid1});
    // Each extra grid is checked on its own, so a null grid2 with a non-null grid3 still prints
    // grid3.
    for (const TGridModel* grid : {grid2, grid3}) {
        if (!grid) continue;
        bands.push_back(TIndentBand{kGridReportGap});
        bands.push_back(TStringGridBand{grid});
    }
    return bands;
}

}  // namespace tsk
