// The numbers are plain edit boxes, not spin boxes: a value out of range, typed or loaded, must be shown and refused,
// never quietly replaced by another.
#include "tools/cardbench/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <type_traits>

#include "tools/cardbench/settings/number_text.h"

namespace cardbench {
namespace {

// A panel's column takes three of the grid: label, field and unit.
constexpr int kGridColumnsPerColumn = 3;
constexpr int kPanelSpacing = 4;
constexpr int kColumnGap = 12;

// The longest texts that a box shows for a value of its type, as patterns for WidestTextWidth.
constexpr char kWidestInt[] = "-0000000000";
constexpr char kWidestFloat[] = "-0.00000000e-00";  // FormatFloat: a sign, nine digits and an exponent

// As wide as the widest value of its type, which is less than an edit box asks for by itself.
class NumberBox : public QLineEdit {
 public:
  explicit NumberBox(const char* widest) : widest_(widest) {
    setAlignment(Qt::AlignRight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  }

  // Room for the text and the cursor beside it, inside the margins and the frame that the style draws.
  QSize sizeHint() const override {
    constexpr int kTextSideMargin = 2, kCursorWidth = 1;  // pixels, of QLineEdit's own drawing
    const QMargins margins = textMargins() + contentsMargins();
    const int text =
        WidestTextWidth(fontMetrics(), widest_) + kCursorWidth + 2 * kTextSideMargin + margins.left() + margins.right();
    const int height = QLineEdit::sizeHint().height();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return {style()->sizeFromContents(QStyle::CT_LineEdit, &option, {text, height}, this).width(), height};
  }

 private:
  const char* widest_;
};

std::string Written(int32_t value) { return FormatInt(value); }
std::string Written(float value) { return FormatFloat(value); }

void RefuseNumber(QLineEdit& box, bool whole, Range range) {
  const QString text = QString("Please enter %1 from %2 to %3.")
                           .arg(whole ? "a whole number" : "a number", FormatDouble(range.low).c_str(),
                                FormatDouble(range.high).c_str());
  QMessageBox::warning(box.window(), kMessageCaption, text);
  box.setFocus();
  box.selectAll();
}

}  // namespace

int WidestTextWidth(const QFontMetrics& metrics, const QString& pattern) {
  const auto widest = [&metrics](const QString& choices) {
    return *std::ranges::max_element(choices, {}, [&metrics](QChar c) { return metrics.horizontalAdvance(c); });
  };
  const QChar digit = widest("0123456789"), sign = widest("+-");
  QString text = pattern;
  for (QChar& c : text) c = c == '0' ? digit : c == '-' ? sign : c;
  return metrics.horizontalAdvance(text);
}

QStringList Numbered(const QString& prefix, int count, int first) {
  QStringList texts;
  for (int n = 0; n < count; ++n) texts << prefix + QString::number(first + n);
  return texts;
}

FormDialog::FormDialog(const QString& caption, QWidget* parent)
    : QDialog(parent),
      grid_(new QGridLayout),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(grid_);
  layout->addSpacing(kPanelSpacing);
  layout->addWidget(buttons_);
  for (QAbstractButton* button : buttons_->buttons()) button->setIcon({});
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FormDialog::accept() {
  if (ReadFields()) QDialog::accept();
}

void FormDialog::setVisible(bool visible) {
  if (visible && !isVisible()) {
    for (const Field& field : fields_) field.show();
  }
  QDialog::setVisible(visible);
}

bool FormDialog::ReadFields() {
  if (reading_) return false;  // a range message is up, and events go on being served beneath it
  const QScopedValueRollback guard(reading_, true);
  return std::ranges::all_of(fields_, [](const Field& field) { return !field.read || field.read(); });
}

Panel FormDialog::Group(const QString& title, int row, int column, int columnSpan, int rowSpan) {
  QWidget* box = title.isEmpty() ? new QWidget : new QGroupBox(title);
  grid_->addWidget(box, row, column, rowSpan, columnSpan);
  auto* fields = new QGridLayout(box);
  fields->setSpacing(kPanelSpacing);
  fields->setAlignment(Qt::AlignTop);
  fields->setColumnStretch(0, 1);  // spare room goes to the labels, so that boxes line up from one group to the next
  if (title.isEmpty()) fields->setContentsMargins(0, kPanelSpacing, 0, 0);
  return {*this, *fields};
}

void FormDialog::ChannelGroups(const QString& prefix, int count, int perRow,
                               const std::function<void(Panel&, int)>& fill, int firstRow) {
  for (int channel = 0; channel < count; ++channel) {
    Panel panel = Group(prefix + QString::number(channel), firstRow + channel / perRow, channel % perRow);
    grid_->setColumnStretch(channel % perRow, 1);
    fill(panel, channel);
  }
}

void FormDialog::AddButton(const QString& text, const std::function<void()>& click) {
  QPushButton* button = buttons_->addButton(text, QDialogButtonBox::ResetRole);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, click);
}

template <class Value>
QLineEdit* Panel::AddNumber(const QString& label, Value& field, Range range, const QString& unit) {
  QLineEdit* box = new NumberBox(std::is_integral_v<Value> ? kWidestInt : kWidestFloat);
  if (!unit.isEmpty()) grid_.addWidget(new QLabel(unit), row_, column_ + 2);
  AddLabelled(label, box);

  const auto read = [box, &field, range] {
    constexpr bool kWhole = std::is_integral_v<Value>;
    bool parsed = false;
    const double typed = kWhole ? box->text().toInt(&parsed) : box->text().toDouble(&parsed);
    const bool valid = parsed && typed >= range.low && typed <= range.high;
    if (valid) {
      field = static_cast<Value>(typed);
    } else {
      RefuseNumber(*box, kWhole, range);
    }
    return valid;
  };
  form_.fields_.push_back({[box, &field] { box->setText(Written(field).c_str()); }, read});
  return box;
}

QLineEdit* Panel::Number(const QString& label, int32_t& field, Range range, const QString& unit) {
  return AddNumber(label, field, range, unit);
}

QLineEdit* Panel::Number(const QString& label, float& field, Range range) { return AddNumber(label, field, range, {}); }

QCheckBox* Panel::BindCheck(QCheckBox* box, int32_t& field) {
  const auto read = [box, &field] {
    field = box->isChecked();
    return true;
  };
  form_.fields_.push_back({[box, &field] { box->setChecked(field != 0); }, read});
  return box;
}

QCheckBox* Panel::Check(const QString& label, int32_t& field) {
  auto* box = new QCheckBox(label);
  AddAcross(box);
  return BindCheck(box, field);
}

void Panel::Checks(const QStringList& labels, std::span<int32_t> fields) {
  for (int n = 0; n < labels.size(); ++n) Check(labels[n], fields[n]);
}

QCheckBox* Panel::Bit(const QString& head, int32_t& field) {
  auto* label = new QLabel(head);
  auto* box = new QCheckBox;
  box->setAccessibleName(head);
  box->setStyleSheet("spacing: 0");  // no room for a text, so that the box is centred under its head
  grid_.addWidget(label, row_++, column_, Qt::AlignHCenter);
  grid_.addWidget(box, row_++, column_, Qt::AlignHCenter);
  return BindCheck(box, field);
}

QComboBox* Panel::Choice(const QString& label, const QStringList& items, const std::function<int()>& shown,
                         const std::function<void(int)>& choose) {
  auto* box = new QComboBox;
  box->addItems(items);
  AddLabelled(label, box);
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [choose](int index) {
    if (index >= 0) choose(index);
  });
  const auto show = [box, shown] {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(shown());
  };
  form_.fields_.push_back({show, {}});
  return box;
}

void Panel::Text(const QString& text) { AddAcross(new QLabel(text)); }

void Panel::Rule() {
  auto* rule = new QFrame;
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  AddAcross(rule);
}

void Panel::NextColumn() {
  grid_.setAlignment(Qt::AlignTop | Qt::AlignLeft);
  grid_.setColumnStretch(0, 0);
  grid_.setColumnMinimumWidth(column_ + kGridColumnsPerColumn - 1, kColumnGap);
  column_ += kGridColumnsPerColumn;
  row_ = 0;
}

void Panel::AddLabelled(const QString& label, QWidget* widget) {
  widget->setAccessibleName(label);
  if (!label.isEmpty()) grid_.addWidget(new QLabel(label), row_, column_);
  grid_.addWidget(widget, row_++, column_ + 1);
}

void Panel::AddAcross(QWidget* widget) { grid_.addWidget(widget, row_++, column_, 1, 2); }

}  // namespace cardbench
