#pragma once

#include "auditcore/grid/gridcolumn.h"

namespace auditcore {
class DBGridEh;
}

// Sorting a data grid on a click of a column title, by the column's marker.
namespace auditlib {

enum class TitleSortStyle {
  // The first click marks the column; the order follows the marker as it stands.
  KeepMarker,
  // Each click after the first flips the marker; the order lags one click behind it.
  FlipMarker,
};

struct TitleSortStep {
  auditcore::SortMarker marker;
  bool descending;
};

TitleSortStep NextTitleSort(auditcore::SortMarker current, TitleSortStyle style);

// Sorts the grid's rows on the clicked column (when it shows a field) and sets
// its marker. A sort the data cannot take leaves the rows as they were.
void SortOnTitleClick(auditcore::DBGridEh &grid, int column, TitleSortStyle style);

}  // namespace auditlib
