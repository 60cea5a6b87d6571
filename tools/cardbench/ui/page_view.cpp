// Every row keeps its place whatever is hidden, so nothing jumps when the page is turned.
#include "tools/cardbench/ui/page_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <string_view>

namespace cardbench {
namespace {

// Widths, in digits of the font.
constexpr int kLineDigits = 76, kNameDigits = 14, kSliderLabelDigits = 16;
constexpr int kRowPadding = 14;
constexpr int kSliderTickInterval = 10;

int DigitWidth(const QWidget& widget) { return widget.fontMetrics().horizontalAdvance('0'); }

bool ShowsBits(Page page) { return page == Page::kRioOut || page == Page::kRioIn; }

struct PageShape {
  int valueColumns;             // after the column of the names
  std::string_view separators;  // a dash for each line with a rule under it
};

constexpr PageShape kShapes[] = {
    {3, "------   "},             // DDA
    {4, "------   "},             // ENC
    {2, "------   "},             // PCL
    {3, "---------"},             // LIO
    {kRioWordBits, "---- ----"},  // RIO Out.
    {kRioWordBits, "---- ----"},  // RIO In.
    {5, "--  --   "},             // RIO INT.
    {3, "---------"},             // ADC
    {1, "-----    "},             // DAC
};

const PageShape& ShapeOf(Page page) { return kShapes[static_cast<size_t>(page)]; }

bool IsHeader(Page page, int line) {
  return line == 0 || (ShowsBits(page) && line == kRioSecondHeaderLine) ||
         (page == Page::kRioInt && line == kRioStatusHeaderLine);
}

}  // namespace

// A label that paints its text as a row of a table: the name at the left, then the values right-aligned in even
// columns.
class PageLine : public QLabel {
 public:
  PageLine() {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }

  void Show(Page page, const std::string& line, bool header) {
    if (page != page_) update();
    page_ = page;
    header_ = header;
    setText(line.c_str());
    setVisible(page != Page::kDac);
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont face = font();
    face.setBold(header_);
    painter.setFont(face);

    const int name = kNameDigits * DigitWidth(*this);
    const int column = (width() - name) / ShapeOf(page_).valueColumns;
    const std::vector<std::string> cells = PageCells(page_, text().toStdString());
    for (int n = 0; n < static_cast<int>(cells.size()); ++n) {
      const QRect cell = n == 0 ? rect() : QRect(name + (n - 1) * column, 0, column, height());
      const Qt::Alignment side = n == 0 ? Qt::AlignLeft : ShowsBits(page_) ? Qt::AlignHCenter : Qt::AlignRight;
      painter.drawText(cell, side | Qt::AlignVCenter, cells[n].c_str());
    }
  }

  Page page_ = Page::kDda;
  bool header_ = false;
};

PageView::PageView(PerChannel<>& levels) : levels_(levels) {
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setMinimumWidth(kLineDigits * DigitWidth(*this));

  auto* grid = new QGridLayout(this);
  grid->setSpacing(0);
  for (int n = 0; n < kPageLines; ++n) {
    lines_[n] = new PageLine;
    lines_[n]->setObjectName(QString("Message %1").arg(n));
    grid->addWidget(lines_[n], 2 * n, 0);
    grid->setRowMinimumHeight(2 * n, fontMetrics().height() + kRowPadding);
    grid->setRowStretch(2 * n, 1);
    if (n < kChannels) grid->addWidget(MakeSliderRow(n), 2 * n, 0);
  }
  for (int n = 0; n < kPageLines - 1; ++n) {
    separators_[n] = new QFrame;
    separators_[n]->setFixedHeight(1);
    separators_[n]->setBackgroundRole(QPalette::Midlight);
    separators_[n]->setAutoFillBackground(true);
    grid->addWidget(separators_[n], 2 * n + 1, 0);
    grid->setRowMinimumHeight(2 * n + 1, 1);
  }
}

QWidget* PageView::MakeSliderRow(int channel) {
  QLabel* label = sliderLabels_[channel] = new QLabel;
  label->setFixedWidth(kSliderLabelDigits * DigitWidth(*this));
  QSlider* slider = sliders_[channel] = new QSlider(Qt::Horizontal);
  slider->setAccessibleName(QString("DAC %1").arg(channel));
  slider->setRange(0, kDacLevelMax);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(kSliderTickInterval);
  connect(slider, &QSlider::sliderReleased, this, [this, channel] { OnDacSlider(channel); });

  auto* row = new QWidget;
  row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins({});
  layout->addWidget(label);
  layout->addWidget(slider);
  return row;
}

void PageView::ShowLines(const StatusPages& pages) {
  const Page page = pages.Current();
  for (int n = 0; n < kPageLines; ++n) lines_[n]->Show(page, pages.Lines()[n], IsHeader(page, n));
  for (int n = 0; n < kPageLines - 1; ++n) separators_[n]->setVisible(ShapeOf(page).separators[n] == '-');
  for (QSlider* slider : sliders_) slider->parentWidget()->setVisible(page == Page::kDac);
}

void PageView::ShowDacPage() {
  for (int channel = 0; channel < kChannels; ++channel) {
    sliders_[channel]->setValue(levels_[channel]);
    LabelSlider(channel);
  }
}

void PageView::OnDacSlider(int channel) {
  levels_[channel] = sliders_[channel]->value();
  LabelSlider(channel);
}

void PageView::LabelSlider(int channel) {
  sliderLabels_[channel]->setText(DacSliderText(channel, sliders_[channel]->value()).c_str());
}

}  // namespace cardbench
