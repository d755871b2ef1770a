#pragma once

#include <QString>
#include <QStringList>

// Text routines of the configured grid reports.
namespace auditcore {

// `number` in decimal, zero-filled on the left up to `width` digits; longer
// numbers stay whole.
QString PadNumber(int number, int width);

// What stands between the first "[SQL:" and the "]" closing it (the rest of
// the text when nothing closes it); empty without such a tag.
QString ExtractSqlTag(const QString &text);

// Puts the "|"-separated values of `params` into the slots {1}, {2}, ... of
// `statement`; slots without a value stay as written.
QString FillParamSlots(const QString &statement, const QString &params);

// Replaces `placeholder` in `text` by `value` as one SQL text literal: a
// placeholder already between single quotes is replaced together with them.
QString ReplaceQuoted(const QString &text, const QString &placeholder, const QString &value);

}  // namespace auditcore
