#include "gridheader.h"

#include <QPainter>
#include <QPaintEvent>

#include "auditcore/grid/gridmodel.h"
#include "auditcore/grid/titlelevels.h"

namespace auditcore {

namespace {

void drawMarker(QPainter &painter, const QRect &cell, SortMarker marker) {
  if (marker == SortMarker::None) return;
  const int x = cell.right() - 10;
  const int y = cell.center().y();
  QPolygon triangle;
  if (marker == SortMarker::Down) {
    triangle << QPoint(x - 4, y - 2) << QPoint(x + 4, y - 2) << QPoint(x, y + 3);
  } else {
    triangle << QPoint(x - 4, y + 3) << QPoint(x + 4, y + 3) << QPoint(x, y - 2);
  }
  painter.save();
  painter.setBrush(Qt::darkGray);
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(triangle);
  painter.restore();
}

}  // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setStretchLastSection(false);
  setSectionResizeMode(QHeaderView::Interactive);
}

void GridHeader::setLevelHeight(int pixels) {
  levelHeight_ = pixels;
  updateGeometry();
  viewport()->update();
}

void GridHeader::setFill(const QColor &color) {
  fill_ = color;
  viewport()->update();
}

QSize GridHeader::sizeHint() const {
  const int lines = gridModel_ ? gridModel_->titleLines() : 1;
  return {QHeaderView::sizeHint().width(), lines * levelHeight_ + 1};
}

void GridHeader::paintEvent(QPaintEvent *) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), fill_.isValid() ? fill_ : palette().button().color());
  if (!gridModel_) return;
  const int columns = gridModel_->columnCount();
  const int lines = gridModel_->titleLines();
  std::vector<QStringList> levels;
  for (int c = 0; c < columns; ++c) levels.push_back(isSectionHidden(c) ? QStringList() : gridModel_->titleLevels(c));
  painter.setFont(font());
  for (const TitleCell &cell : MergeTitleLevels(levels, lines)) {
    int width = 0;
    for (int k = cell.column; k < cell.column + cell.columnSpan; ++k) width += sectionSize(k);
    const QRect rect(sectionViewportPosition(cell.column), cell.level * levelHeight_, width, cell.levelSpan * levelHeight_);
    painter.setPen(palette().mid().color());
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(palette().buttonText().color());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, cell.text);
    if (cell.level + cell.levelSpan == lines && cell.columnSpan == 1) {
      drawMarker(painter, rect, gridModel_->column(cell.column).sortMarker);
    }
  }
}

GridFooter::GridFooter(GridModel *model, QHeaderView *columns, QWidget *parent)
    : QWidget(parent), model_(model), columns_(columns) {
  connect(model_, &GridModel::footersChanged, this, qOverload<>(&QWidget::update));
  connect(columns_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
  connect(columns_, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooter::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button().color());
  const int offset = columns_->geometry().left();
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (columns_->isSectionHidden(c)) continue;
    const QRect cell(offset + columns_->sectionViewportPosition(c), 0, columns_->sectionSize(c), height());
    painter.setPen(palette().mid().color());
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(palette().buttonText().color());
    painter.drawText(cell.adjusted(3, 0, -3, 0), model_->columnAlignment(c) | Qt::AlignVCenter, model_->footerText(c));
  }
}

}  // namespace auditcore
