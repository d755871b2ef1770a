#pragma once

#include <QString>

#include "db/core/field.h"
#include "db/core/resultset.h"

namespace auditcore {

// The text a field of the given kind shows under a display format; an empty
// format gives the field's own text (numbers as FloatToStr writes them).
QString FormatFieldText(const db::Field &value, db::ColumnKind kind, const QString &displayFormat);

// A footer's text: the figure written through the footer's format, in which
// '#' and '0' are digit places and everything else is kept ("共计#条记录").
QString FormatFooterFigure(double figure, const QString &footerFormat);

// A count footer's text: the count in place of the format's first '#', so that
// no rows read "共计0条记录" rather than losing the figure; a format with a '0'
// digit place, or without '#', is a number format as above.
QString FormatFooterCount(int count, const QString &footerFormat);

}  // namespace auditcore
