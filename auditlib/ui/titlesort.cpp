#include "titlesort.h"

#include <exception>

#include "auditcore/gridui/dbgrideh.h"

namespace auditlib {

using auditcore::SortMarker;

TitleSortStep NextTitleSort(SortMarker current, TitleSortStyle style) {
  if (current == SortMarker::None) return {SortMarker::Down, false};
  if (style == TitleSortStyle::KeepMarker) return {current, current == SortMarker::Up};
  return current == SortMarker::Down ? TitleSortStep{SortMarker::Up, false} : TitleSortStep{SortMarker::Down, true};
}

void SortOnTitleClick(auditcore::DBGridEh &grid, int column, TitleSortStyle style) {
  auditcore::GridModel &model = grid.model();
  if (column < 0 || column >= model.columnCount() || model.column(column).fieldName.isEmpty()) return;
  const TitleSortStep step = NextTitleSort(model.column(column).sortMarker, style);
  model.setSortMarker(column, step.marker);
  if (!grid.dataSet()) return;
  try {
    grid.dataSet()->sort(model.column(column).fieldName + (step.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
  } catch (const std::exception &) {
    // An unsortable column keeps the rows in their order.
  }
}

}  // namespace auditlib
