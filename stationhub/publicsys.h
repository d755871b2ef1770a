#pragma once

#include <QString>

namespace stationhub {

// Pulls one value out of a reply text by a pattern's first group, cleaned for
// use in SQL; empty when there is nothing to match or no match.
QString MatchFirstGroup(const QString &text, const QString &pattern);

}  // namespace stationhub
