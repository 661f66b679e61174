#pragma once
// The grid in which the user marks what a GSM sending profile sends in which sending mode: one row per
// data item (bold group headers between them), one column per mode. A click on a cell that carries a
// mark toggles its bit in the profile's selection record; nothing else can be changed.
#include <QPixmap>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <span>

#include "core/controller_pages/gsm_selection_rows.h"

namespace tsk::gui {

class TGsmSelectionGrid : public QTableWidget {
    Q_OBJECT
   public:
    explicit TGsmSelectionGrid(QWidget* parent = nullptr);

    // The rows of a data tab; the grid is cut to the title row and refilled.
    void SetRows(std::span<const tsk::TGsmGridRow> rows);
    std::span<const tsk::TGsmGridRow> Rows() const { return rows_; }
    // The record the marks show and the clicks change; null shows every mark unset.
    void SetRecord(tsk::TGsmRecord* record);
    // The mark image a cell shows: 0 unset, 1 set, 2 set while the grid is disabled; -1 no mark there.
    int MarkImage(int row, int column) const;

   signals:
    void MarkToggled();

   protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

   private:
    // Columns 1..7 share what the grid's width leaves beside the caption column; a narrow grid narrows the
    // caption column first.
    void FitColumns(int room);
    friend class TGsmSelectionDelegate;
    const tsk::TGsmGridRow* RowAt(int row) const;

    std::span<const tsk::TGsmGridRow> rows_;
    tsk::TGsmRecord* record_ = nullptr;
    std::array<QPixmap, 3> marks_;
};

}  // namespace tsk::gui
