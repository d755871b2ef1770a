#include "widgetfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "auditcore/grid/gridmodel.h"
#include "auditcore/grid/titlelevels.h"
#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/gridui/gridheader.h"

#include <algorithm>
#include <vector>

namespace {

QString where(const QWidget &widget, const QString &text) {
  QString path;
  for (const QWidget *w = &widget; w; w = w->parentWidget()) {
    if (!w->objectName().isEmpty()) {
      path = w->objectName() + (path.isEmpty() ? QString() : QLatin1Char('/') + path);
    }
    if (w->isWindow()) break;
  }
  return path + QLatin1Char('(') + QString::fromLatin1(widget.metaObject()->className()) + QStringLiteral(") \"") +
         text + QLatin1Char('"');
}

QString plain(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
  return text;
}

// What `text` needs in `font`: one line each, or broken at `wrapWidth`.
QSize needs(const QFontMetrics &metrics, const QString &text, int wrapWidth = 0) {
  if (wrapWidth > 0) return metrics.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, text).size();
  return metrics.size(0, text);
}

void check(QStringList &problems, const QWidget &widget, const QString &text, const QSize &needed, const QSize &room) {
  if (text.isEmpty()) return;
  if (needed.width() > room.width() || needed.height() > room.height()) {
    problems << QStringLiteral("%1: needs %2x%3, has %4x%5")
                    .arg(where(widget, text))
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height());
  }
}

void checkLabel(QStringList &problems, const QLabel &label) {
  if (label.text().isEmpty() || label.textFormat() == Qt::RichText) return;
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  const QString text = plain(label.text());
  check(problems, label, text, needs(label.fontMetrics(), text, label.wordWrap() ? room.width() : 0), room.size());
}

void checkButton(QStringList &problems, const QAbstractButton &button) {
  const QString text = plain(button.text());
  if (text.isEmpty()) return;
  const QStyle *style = button.style();
  QSize needed = needs(button.fontMetrics(), text);
  QSize room = button.size();
  if (qobject_cast<const QCheckBox *>(&button)) {
    room.rwidth() -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button) +
                     style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
  } else if (qobject_cast<const QToolButton *>(&button)) {
    const auto &tool = static_cast<const QToolButton &>(button);
    if (tool.toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tool.icon().isNull()) room.rheight() -= tool.iconSize().height();
  } else {
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    room -= QSize(2 * frame + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button), 2 * frame);
    if (!button.icon().isNull()) room.rwidth() -= button.iconSize().width() + 4;
  }
  check(problems, button, text, needed, room);
}

void checkLineEdit(QStringList &problems, const QLineEdit &edit) {
  const QString text = edit.echoMode() == QLineEdit::Normal ? edit.text() : QString();
  // The edit's own margins: its frame and two pixels either side of the text.
  const QRect room = edit.contentsRect().adjusted(2 + edit.textMargins().left(), 0, -2 - edit.textMargins().right(), 0);
  check(problems, edit, text, QSize(edit.fontMetrics().horizontalAdvance(text), edit.fontMetrics().height()),
        QSize(room.width(), room.height() + 2));
}

void checkComboBox(QStringList &problems, const QComboBox &box) {
  if (box.isEditable()) return;  // its line edit is measured
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = false;
  const QRect room = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
  check(problems, box, box.currentText(), QSize(box.fontMetrics().horizontalAdvance(box.currentText()), 0), room.size());
}

void checkTabs(QStringList &problems, const QTabBar &tabs) {
  for (int i = 0; i < tabs.count(); ++i) {
    if (!tabs.isTabVisible(i)) continue;
    const QString text = plain(tabs.tabText(i));
    const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    check(problems, tabs, text, needs(tabs.fontMetrics(), text) + QSize(space, 0), tabs.tabRect(i).size());
  }
}

void checkGroupBox(QStringList &problems, const QGroupBox &box) {
  check(problems, box, box.title(), QSize(box.fontMetrics().horizontalAdvance(plain(box.title())), 0), box.size());
}

// Every cell of a table the way an item delegate draws it: the text inside the
// style's margins, broken into lines when the view wraps words.
void checkCells(QStringList &problems, const QTableView &view) {
  const QAbstractItemModel *model = view.model();
  if (!model) return;
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  for (int r = 0; r < model->rowCount(); ++r) {
    if (view.isRowHidden(r)) continue;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (view.isColumnHidden(c)) continue;
      const QModelIndex index = model->index(r, c);
      const QString text = index.data(Qt::DisplayRole).toString();
      const QVariant font = index.data(Qt::FontRole);
      const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
      // The grid line is drawn inside the cell.
      const int line = view.showGrid() ? 1 : 0;
      const QSize room(view.columnWidth(c) - 2 * margin - line, view.rowHeight(r) - line);
      check(problems, view, QStringLiteral("[%1,%2] ").arg(r).arg(c) + text,
            needs(metrics, text, view.wordWrap() ? room.width() : 0), room);
    }
  }
}

// A row cut by the bottom of its table reads as the last one: a table shows
// whole rows and leaves the rest to its scroll bar.
void checkWholeRows(QStringList &problems, const QTableView &view) {
  const int height = view.viewport()->height();
  const int row = view.rowAt(height - 1);
  if (row < 0 || !view.model()) return;
  const int shown = height - view.rowViewportPosition(row);
  if (shown < view.rowHeight(row)) {
    problems << QStringLiteral("%1: row %2 shows %3 of its %4 pixels")
                    .arg(where(view, view.model()->index(row, 0).data().toString()))
                    .arg(row)
                    .arg(shown)
                    .arg(view.rowHeight(row));
  }
}

// The grid's title cells (levels merged as drawn) and its footer cells.
void checkGrid(QStringList &problems, auditcore::DBGridEh &grid) {
  auditcore::GridModel &model = grid.model();
  while (model.canFetchMore({})) model.fetchMore({});
  checkCells(problems, *grid.view());
  const QHeaderView *header = grid.view()->horizontalHeader();
  std::vector<QStringList> levels;
  for (int c = 0; c < model.columnCount(); ++c) levels.push_back(header->isSectionHidden(c) ? QStringList() : model.titleLevels(c));
  const QFontMetrics titleMetrics(grid.titleFont());
  for (const auditcore::TitleCell &cell : auditcore::MergeTitleLevels(levels, model.titleLines())) {
    int width = 0;
    for (int k = cell.column; k < cell.column + cell.columnSpan; ++k) width += header->sectionSize(k);
    const QSize room(width - 4, cell.levelSpan * grid.titleHeight());
    check(problems, *header, QStringLiteral("title ") + cell.text, needs(titleMetrics, cell.text, room.width()), room);
  }
  if (const auto *footer = grid.findChild<auditcore::GridFooter *>(); footer && footer->isVisible()) {
    for (int c = 0; c < model.columnCount(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString text = model.footerText(c);
      check(problems, *footer, QStringLiteral("footer ") + text, needs(footer->fontMetrics(), text),
            QSize(header->sectionSize(c) - 6, footer->height()));
    }
  }
}

}  // namespace

// Lets the layouts settle after texts changed (a label's new lines reach a
// scrolled page only a few rounds later).
void settle() {
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

QStringList UnfitTexts(QWidget &window) {
  settle();
  QStringList problems;
  for (QWidget *widget : window.findChildren<QWidget *>()) {
    if (!widget->isVisibleTo(&window)) continue;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
      checkLabel(problems, *label);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
      checkButton(problems, *button);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
      checkLineEdit(problems, *edit);
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
      checkComboBox(problems, *box);
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
      checkTabs(problems, *tabs);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
      checkGroupBox(problems, *group);
    } else if (auto *grid = qobject_cast<auditcore::DBGridEh *>(widget)) {
      checkGrid(problems, *grid);
    } else if (auto *table = qobject_cast<QTableView *>(widget); table && !qobject_cast<auditcore::DBGridEh *>(table->parentWidget())) {
      checkCells(problems, *table);
      checkWholeRows(problems, *table);
    }
  }
  return problems;
}

QStringList UnfitTextsOnEveryTab(QWidget &window) {
  QStringList problems;
  const QList<QTabWidget *> controls = window.findChildren<QTabWidget *>();
  std::vector<int> shown;
  for (QTabWidget *control : controls) shown.push_back(control->currentIndex());
  problems << UnfitTexts(window);
  for (QTabWidget *control : controls) {
    for (int i = 0; i < control->count(); ++i) {
      if (i == control->currentIndex() || !control->isTabVisible(i)) continue;
      control->setCurrentIndex(i);
      for (const QString &problem : UnfitTexts(window)) {
        if (!problems.contains(problem)) problems << problem;
      }
    }
  }
  for (size_t i = 0; i < shown.size(); ++i) controls[static_cast<qsizetype>(i)]->setCurrentIndex(shown[i]);
  return problems;
}
