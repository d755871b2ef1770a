#include "titlelevels.h"

namespace auditcore {

QStringList SplitTitle(const QString &title, int levelCount) {
  QStringList parts = title.split(QLatin1Char('|'));
  QStringList levels;
  for (int i = 0; i < levelCount; ++i) levels << (i < parts.size() ? parts.at(i) : QString());
  return levels;
}

std::vector<TitleCell> MergeTitleLevels(const std::vector<QStringList> &levels, int levelCount) {
  const int columns = static_cast<int>(levels.size());
  std::vector<std::vector<TitleCell>> grid(static_cast<size_t>(levelCount), std::vector<TitleCell>(static_cast<size_t>(columns)));
  for (int c = 0; c < columns; ++c) {
    for (int i = 0; i < levelCount; ++i) {
      TitleCell &cell = grid[static_cast<size_t>(i)][static_cast<size_t>(c)];
      cell.level = i;
      cell.column = c;
      cell.text = i < levels[static_cast<size_t>(c)].size() ? levels[static_cast<size_t>(c)].at(i) : QString();
    }
  }
  auto text = [&](int i, int c) -> QString & { return grid[static_cast<size_t>(i)][static_cast<size_t>(c)].text; };
  for (int c = 0; c < columns; ++c) {
    for (int i = 0; i + 1 < levelCount; ++i) {
      TitleCell &cell = grid[static_cast<size_t>(i)][static_cast<size_t>(c)];
      for (int k = c + 1; k < columns && text(i, k) == cell.text; ++k) {
        ++cell.columnSpan;
        text(i, k).clear();
      }
      for (int k = i + 1; k < levelCount && text(k, c).isEmpty(); ++k) ++cell.levelSpan;
    }
  }
  std::vector<TitleCell> cells;
  for (int i = 0; i < levelCount; ++i) {
    for (int c = 0; c < columns; ++c) {
      if (!text(i, c).isEmpty()) cells.push_back(grid[static_cast<size_t>(i)][static_cast<size_t>(c)]);
    }
  }
  return cells;
}

}  // namespace auditcore
