// The list keeps each row as one text with tabs, and a delegate paints it at the tab stops.
#include "tools/cardbench/ui/summary_view.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <algorithm>

#include "tools/cardbench/ui/form.h"

namespace cardbench {
namespace {

constexpr int kVisibleRows = 10;
constexpr int kPadding = 6;

int RowHeight(const QFontMetrics& metrics) { return metrics.height() + kPadding; }

class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(SummaryView::Columns columns, QObject* parent)
      : QStyledItemDelegate(parent), columns_(std::move(columns)) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {0, RowHeight(option.fontMetrics)};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect row = option.rect.adjusted(kPadding, 0, -kPadding, 0);
    const QString text = index.data().toString();
    painter->save();
    if (selected) painter->fillRect(option.rect, option.palette.highlight());
    if (text == kDashes) {
      painter->setPen(QPen(option.palette.mid(), 1, Qt::DashLine));
      painter->drawLine(row.left(), row.center().y(), row.right(), row.center().y());
    } else {
      QFont font = option.font;
      font.setBold(index.row() == 0);
      painter->setFont(font);
      painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      PaintCells(*painter, row, text.split('\t'));
    }
    painter->restore();
  }

 private:
  // The n-th tab leads to the n-th stop. Only a row's label may be too long for that, and pushes its cells on.
  void PaintCells(QPainter& painter, const QRect& row, const QStringList& cells) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const auto edge = [&](size_t stop) {
      const int position = stop < columns_.tabStops.size() ? columns_.tabStops[stop] : columns_.width;
      return row.left() + row.width() * position / columns_.width;
    };
    painter.drawText(row, Qt::AlignVCenter, cells[0]);
    const int labelEnd = row.left() + metrics.horizontalAdvance(cells[0]);
    for (size_t n = 1, stop = 0; n < static_cast<size_t>(cells.size()); ++n, ++stop) {
      if (cells[n].isEmpty()) continue;
      while (stop < columns_.tabStops.size() && edge(stop) < labelEnd) ++stop;
      const bool last = n + 1 == static_cast<size_t>(cells.size());
      const int width = (last ? row.right() : edge(stop + 1) - kPadding) - edge(stop);
      painter.drawText(QRect(edge(stop), row.top(), width, row.height()), Qt::AlignVCenter,
                       metrics.elidedText(cells[n], Qt::ElideMiddle, width));
    }
  }

  SummaryView::Columns columns_;
};

}  // namespace

// Wide enough for the digits, and for the widest cell in the narrowest column, with a pixel for the rounding of the
// tab stops.
int SummaryView::MinimumWidth(const Columns& columns) const {
  const QFontMetrics metrics = fontMetrics();
  const int cell = WidestTextWidth(metrics, columns.widestCell) + kPadding + 1;
  const int row = (cell * columns.width + columns.cellSpan - 1) / columns.cellSpan;
  const int frame = 2 * list_->frameWidth();
  return std::max(columns.digits * metrics.horizontalAdvance('0'), row + 2 * kPadding + frame);
}

SummaryView::SummaryView(const QStringList& pages, const Columns& columns, std::function<Summary(int)> summarize,
                         std::function<void(int)> edit)
    : tabs_(new QTabBar), list_(new QListWidget), summarize_(std::move(summarize)), edit_(std::move(edit)) {
  for (const QString& page : pages) tabs_->addTab(page);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  list_->setItemDelegate(new TabStopDelegate(columns, this));
  list_->setFixedHeight(kVisibleRows * RowHeight(fontMetrics()) + kPadding);
  list_->setMinimumWidth(MinimumWidth(columns));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(list_);

  connect(tabs_, &QTabBar::currentChanged, this, &SummaryView::Redraw);
  connect(list_, &QListWidget::doubleClicked, this, &SummaryView::EditPage);
  Redraw();
}

void SummaryView::EditPage() {
  const int selected = list_->selectedItems().isEmpty() ? -1 : list_->currentRow();
  edit_(tabs_->currentIndex());
  Redraw();
  list_->setCurrentRow(selected);
}

void SummaryView::Redraw() {
  list_->clear();
  for (const std::string& row : summarize_(tabs_->currentIndex())) list_->addItem(row.c_str());
}

}  // namespace cardbench
