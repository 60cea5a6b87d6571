// What the settings dialogs are built from. A dialog adds fields to panels, each tied to a member of its own copy of
// the settings; the form then shows the members when it opens and reads them back, with their ranges checked, on OK.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontMetrics;
class QGridLayout;
class QLineEdit;

namespace cardbench {

inline constexpr char kMessageCaption[] = "VARNO";

// Both ends belong to the range.
struct Range {
  double low = std::numeric_limits<int32_t>::min();
  double high = std::numeric_limits<int32_t>::max();
};

inline constexpr Range kClockDividerRange{0, 255};

// The width of the widest text of the pattern's shape: each '0' stands for any digit and each '-' for any sign, since
// not every font draws them all equally wide.
int WidestTextWidth(const QFontMetrics& metrics, const QString& pattern);

// The prefix followed by each of `count` numbers from `first` up.
QStringList Numbered(const QString& prefix, int count, int first = 0);

class Panel;

class FormDialog : public QDialog {
 public:
  FormDialog(const QString& caption, QWidget* parent);

  void accept() override;
  void setVisible(bool visible) override;

 protected:
  // Adds a titled box of fields to a cell of the dialog's grid, or fields without a box when the title is empty.
  Panel Group(const QString& title, int row, int column, int columnSpan = 1, int rowSpan = 1);

  // Adds a box for each channel, titled with the prefix and its number, `perRow` to a row from `firstRow` down.
  void ChannelGroups(const QString& prefix, int count, int perRow, const std::function<void(Panel&, int)>& fill,
                     int firstRow = 0);

  // A button at the far side of OK and Cancel.
  void AddButton(const QString& text, const std::function<void()>& click);

  // False at the first value out of range, which gets a message and the focus.
  bool ReadFields();

  QGridLayout& Grid() const { return *grid_; }
  QDialogButtonBox& Buttons() const { return *buttons_; }

 private:
  friend class Panel;

  struct Field {
    std::function<void()> show;
    std::function<bool()> read;
  };

  QGridLayout* grid_;
  QDialogButtonBox* buttons_;
  std::vector<Field> fields_;
  bool reading_ = false;
};

// Lays fields out from top to bottom, in one column or several.
class Panel {
 public:
  Panel(FormDialog& form, QGridLayout& grid) : form_(form), grid_(grid) {}

  QLineEdit* Number(const QString& label, int32_t& field, Range range = {}, const QString& unit = {});
  QLineEdit* Number(const QString& label, float& field, Range range);

  QCheckBox* Check(const QString& label, int32_t& field);
  void Checks(const QStringList& labels, std::span<int32_t> fields);

  // The field is the index of the chosen item. A value without an item shows as no choice and is kept.
  template <class Index>
  QComboBox* Choice(const QString& label, Index& field, const QStringList& items) {
    return Choice(
        label, items, [&field] { return field; }, [&field](int index) { field = static_cast<Index>(index); });
  }

  // For a field that is not the index. `choose` is called only when the selection changes.
  QComboBox* Choice(const QString& label, const QStringList& items, const std::function<int()>& shown,
                    const std::function<void(int)>& choose);

  void Text(const QString& text);
  void Rule();
  void NextColumn();

  // A check box with its label above it.
  QCheckBox* Bit(const QString& head, int32_t& field);

 private:
  template <class Value>
  QLineEdit* AddNumber(const QString& label, Value& field, Range range, const QString& unit);
  QCheckBox* BindCheck(QCheckBox* box, int32_t& field);
  void AddLabelled(const QString& label, QWidget* widget);
  void AddAcross(QWidget* widget);

  FormDialog& form_;
  QGridLayout& grid_;
  int row_ = 0, column_ = 0;
};

// A dialog over its own copy of a sub-record.
template <class Setting>
class SettingDialog : public FormDialog {
 public:
  SettingDialog(const QString& caption, const Setting& setting, QWidget* parent)
      : FormDialog(caption, parent), value(setting) {}

  Setting value;
};

// Runs a dialog on a copy of `setting` and takes the copy back on OK.
template <class Dialog, class Setting, class... Extra>
bool Edit(Setting& setting, QWidget* parent, Extra... extra) {
  Dialog dialog(setting, parent, extra...);
  if (dialog.exec() != QDialog::Accepted) return false;
  setting = dialog.value;
  return true;
}

}  // namespace cardbench
