#pragma once

#include <QString>
#include <QStringList>

// Text routines of the configured grid reports.
namespace auditcore {

// Decimal text of `number`, left-padded with "0" to `width` characters.
QString PadNumber(int number, int width);

// The text after the first "[SQL:" up to the next "]" (or the end); '' when
// there is no "[SQL:".
QString ExtractSqlTag(const QString &text);

// Puts the "|"-separated values of `params` into the slots {1}, {2}, ... of
// `statement`; slots without a value stay as written.
QString FillParamSlots(const QString &statement, const QString &params);

// Replaces `placeholder` in `text` by `value` as one SQL text literal: a
// placeholder already between single quotes is replaced together with them.
QString ReplaceQuoted(const QString &text, const QString &placeholder, const QString &value);

}  // namespace auditcore
