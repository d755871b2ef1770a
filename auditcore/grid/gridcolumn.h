#pragma once

#include <QString>
#include <Qt>

namespace auditcore {

enum class FooterKind { None, Sum, Count };
enum class SortMarker { None, Down, Up };

// One column of a data grid: the field it shows and how, as the report tables
// (or a window's own code) define it.
struct GridColumn {
  QString fieldName;
  // Levels of a multi-line title are separated by "|".
  QString title;
  // Delphi format letters: a number pattern ("0.00", "#,##0") for numeric
  // fields, date-time letters ("yyyy-mm-dd hh:nn") for date fields.
  QString displayFormat;
  int width = 64;
  // Empty: as the field's kind (numbers right, everything else left).
  Qt::Alignment alignment = {};
  bool visible = true;
  bool readOnly = false;
  // Shown and edited as a check box (a 0/1 or bit field).
  bool checkBox = false;
  // Title clicks reach the window (the windows sort on them).
  bool titleButton = false;
  SortMarker sortMarker = SortMarker::None;

  FooterKind footerKind = FooterKind::None;
  QString footerField;
  QString footerFormat;
};

}  // namespace auditcore
