#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace auditcore {

// One drawn cell of a multi-level title: it starts at (level, column) and
// covers `columnSpan` columns and `levelSpan` levels.
struct TitleCell {
  int level = 0;
  int column = 0;
  int columnSpan = 1;
  int levelSpan = 1;
  QString text;
};

// Lays out title levels (levels[column][level], '' past a column's last
// level): above the last level, equal neighbours merge into one cell across
// their columns, and a cell with nothing under it reaches down over the empty
// levels. Only cells with text are returned, level by level, left to right.
std::vector<TitleCell> MergeTitleLevels(const std::vector<QStringList> &levels, int levelCount);

// A title split at "|" into exactly `levelCount` levels ('' for missing ones).
QStringList SplitTitle(const QString &title, int levelCount);

}  // namespace auditcore
