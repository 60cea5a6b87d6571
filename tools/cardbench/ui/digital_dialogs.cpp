// The dialogs of the local and the remote digital inputs and outputs.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "tools/cardbench/card/configure.h"
#include "tools/cardbench/ui/dialogs.h"

namespace cardbench {
namespace {

constexpr Range kWatchdogRange{0, 65535};
constexpr int kTransErrorCounts = 16, kRioGroupsPerRow = 3;
constexpr int kFirstServoOutput = 16, kSixAxes = 6, kFourAxes = 4;

void LeaveOnlyExit(QDialogButtonBox& buttons) {
  delete buttons.button(QDialogButtonBox::Ok);
  buttons.button(QDialogButtonBox::Cancel)->setText("Exit");
}

// A list of interrupt types for each input.
std::vector<QWidget*> AddEdges(Panel& panel, const QString& prefix, std::span<int32_t> types) {
  std::vector<QWidget*> lists;
  for (size_t n = 0; n < types.size(); ++n) {
    lists.push_back(panel.Choice(prefix + QString::number(n) + " :", types[n], {"None", "Rise", "Fall", "Both"}));
  }
  return lists;
}

struct CLioInputDefDlg : FormDialog {
  explicit CLioInputDefDlg(QWidget* parent) : FormDialog("Local IO Input Definition", parent) {
    AddCard("VARNO-K6/K6E/P6/P6E Motion Control Card", 0, kSixAxes);
    AddCard("VARNO-K4/K4E/P4/P4EMotion COntrol Card", 1, kFourAxes);
    LeaveOnlyExit(Buttons());
  }

  void AddCard(const QString& title, int row, int axes) {
    Panel panel = Group(title, row, 0);
    for (int axis = 0; axis < axes; ++axis) {
      panel.Text(QString("LDO %1 : Channel %2 Servo ON").arg(kFirstServoOutput + axis).arg(axis));
    }
  }
};

}  // namespace

CLioSettingDlg::CLioSettingDlg(const _LIO_SETTING& setting, QWidget* parent)
    : SettingDialog("LIO Setting", setting, parent) {
  Panel outputs = Group("LDO", 0, 0, 2);
  for (int group = 0; group < kLdoGroups; ++group) {
    const int first = group * kLdosPerGroup;
    if (group > 0) outputs.NextColumn();
    outputs.Checks(Numbered("LDO ", kLdosPerGroup, first), std::span(value.ldoBit).subspan(first));
    outputs.Rule();
    outputs.Check("Output", value.outputGroup[group]);
  }

  Panel trigger = Group("Trigger", 1, 0, 1, 2);
  AddEdges(trigger, "LDI ", value.ldiIntType);
  trigger.NextColumn();
  AddEdges(trigger, "DFI ", value.dfiIntType);

  Panel watchdog = Group("Watch Dog", 1, 1);
  watchdog.Number("Timer :", value.wdogTimer, kWatchdogRange, "ms");
  watchdog.Number("Reset :", value.wdogReset);
  watchdog.Number("Refresh Times :", value.refreshTimes);
  watchdog.Check("Enable", value.wdogEnable);

  Panel timer = Group("Timer", 2, 1);
  timer.Number("Timer :", value.timerPeriod, {}, "ms");
  timer.Check("Enable Timer", value.timerEnable);

  AddButton("Output Definition ...", [this] { CLioInputDefDlg(this).exec(); });
}

CRioSettingDlg::CRioSettingDlg(const _RIO_SETTING& setting, QWidget* parent, uint16_t port, bool live, uint16_t card)
    : SettingDialog(QString("RIO %1 Setting").arg(port), setting, parent), port_(port), live_(live), card_(card) {
  for (int word = 0; word < kRioWords; ++word) AddOutputWord(word);

  Panel input = Group("Input Trigger", kRioWords, 0);
  std::vector<QWidget*> setUp = AddEdges(input, "INT ", value.inputTrigger[port]);  // what only RUN sends

  Panel error = Group("Error Trigger", kRioWords, 1);
  setUp.push_back(error.Choice(" Max. Trans. Error :", value.maxTransError[port], Numbered({}, kTransErrorCounts)));
  setUp.push_back(error.Check("Trans. Error Trigger", value.transErrorTrigger[port]));

  Panel link = Group("Link", kRioWords, 2);
  setUp.push_back(link.Number("Clock Divider :", value.clockDivider[port]));
  setUp.push_back(link.Check(QString("Enable RIO %1").arg(port), value.enableSlave[port]));

  if (!live) return;
  for (QWidget* widget : setUp) widget->setEnabled(false);
  LeaveOnlyExit(Buttons());
}

void CRioSettingDlg::AddOutputWord(int word) {
  Panel panel = Group(QString("Port %1").arg(word), word, 0, kRioGroupsPerRow);
  for (int k = kRioWordBits - 1; k >= 0; --k) {
    const int bit = word * kRioWordBits + k;
    QCheckBox* box = panel.Bit(QString::asprintf("%X", k), value.outputBit[port_][bit]);
    connect(box, &QCheckBox::clicked, this, [this, bit](bool on) { WriteRioOutputGroup(bit, on); });
    if (k > 0) panel.NextColumn();
  }
}

void CRioSettingDlg::WriteRioOutputGroup(int bit, bool on) {
  value.outputBit[port_][bit] = on;
  if (live_) WriteRioOutputWord(value, port_, static_cast<uint16_t>(bit / kRioWordBits), card_);
}

}  // namespace cardbench
