// The dialogs of the three modules that move an axis: pulse generator, encoders and position loop.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "tools/cardbench/card/feeder.h"
#include "tools/cardbench/settings/summary.h"
#include "tools/cardbench/ui/dialogs.h"
#include "tools/cardbench/ui/summary_view.h"

namespace cardbench {
namespace {

constexpr int kPerRow = 3;
constexpr int kRows = kChannels / kPerRow;

constexpr Range kDdaTimeRange{1, 3360}, kMinStockRange{0, 63}, kPulseWidthRange{1, 4095};
constexpr Range kPulseRange{-1000000, 1000000}, kCountRange{0, 1000000};
constexpr Range kGainRange{0, 127}, kShiftRange{-7, 7};

struct CDdaAdvancedDlg : SettingDialog<_DDA_SETTING> {
  CDdaAdvancedDlg(const _DDA_SETTING& setting, QWidget* parent) : SettingDialog("Advanced Setting", setting, parent) {
    ChannelGroups("DDA ", kChannels, kPerRow, [this](Panel& panel, int c) {
      panel.Check("Inverse A", value.inverseA[c]);
      panel.Check("Inverse B", value.inverseB[c]);
      panel.Check("Swap AB", value.swapAB[c]);
    });
  }
};

struct CEncInputControlDlg : SettingDialog<_ENC_SETTING> {
  CEncInputControlDlg(const _ENC_SETTING& setting, QWidget* parent)
      : SettingDialog("Input Control Setting", setting, parent) {
    ChannelGroups("ENC ", kChannels, kPerRow, [this](Panel& panel, int c) {
      panel.Check("Inverse A", value.inverseA[c]);
      panel.Check("Inverse B", value.inverseB[c]);
      panel.Check("Inverse C", value.inverseC[c]);
      panel.Check("Swap AB", value.swapAB[c]);
      panel.Choice("Type :", value.inputType[c], {kEncInputTypeNames.begin(), kEncInputTypeNames.end()});
      panel.Choice("Multiple :", value.inputRate[c], {kEncInputRateNames.begin(), kEncInputRateNames.end()});
    });
  }
};

struct CEncIndexLatchDlg : SettingDialog<_ENC_SETTING> {
  CEncIndexLatchDlg(const _ENC_SETTING& setting, QWidget* parent)
      : SettingDialog("Index Latch Setting", setting, parent) {
    ChannelGroups("ENC ", kChannels, kChannels,
                  [this](Panel& panel, int c) { panel.Checks(Numbered("Index ", kChannels), value.indexLatch[c]); });
  }
};

struct CEncGeneralLatchDlg : SettingDialog<_ENC_SETTING> {
  CEncGeneralLatchDlg(const _ENC_SETTING& setting, QWidget* parent)
      : SettingDialog("General Latch Setting", setting, parent) {
    ChannelGroups("ENC ", kChannels, kChannels, [this](Panel& panel, int c) {
      panel.Checks(Numbered("LIO ", kLatchInputs), value.latchLio[c]);
      panel.Checks(Numbered("RIO ", kLatchInputs), value.latchRio[c]);
      panel.Checks(Numbered("ADC ", kLatchInputs), value.latchAdc[c]);
      panel.Rule();
      panel.Check("Repeat Trig.", value.repeatTrigger[c]);
    });
  }
};

struct CEncOtherDlg : SettingDialog<_ENC_SETTING> {
  CEncOtherDlg(const _ENC_SETTING& setting, QWidget* parent) : SettingDialog("Other Setting", setting, parent) {
    ChannelGroups("ENC ", kChannels, kPerRow, [this](Panel& panel, int c) {
      panel.Number("Compared Value :", value.compareValue[c]);
      panel.Check("Comparator", value.comparatorInt[c]);
      panel.Check("Index Trigger", value.indexTrigger[c]);
      panel.Check("Clear Counter", value.clearCounter[c]);
    });
    Panel other = Group("Other Parameters", kRows, 0, kPerRow);
    other.Number("Sampling Clock Divider :", value.samplingClockDivider, kClockDividerRange);
    other.NextColumn();
    other.Check("Enable Input", value.enableInput);
  }
};

}  // namespace

CDdaSettingDlg::CDdaSettingDlg(const _DDA_SETTING& setting, QWidget* parent)
    : SettingDialog("DDA Setting", setting, parent) {
  Panel module = Group({}, 0, 0, kPerRow);
  module.Number("DDA Time :", value.ddaTime, kDdaTimeRange);
  module.NextColumn();
  module.Number("Min. Stock :", value.minStock, kMinStockRange);
  module.NextColumn();
  module.Check("Cycle Interrupt", value.cycleInterrupt);
  module.NextColumn();
  module.Check("Start Engine", value.startEngine);

  const auto fill = [this](Panel& panel, int c) {
    panel.Choice("Format :", value.outputFormat[c], {"P/D", "CW/CCW", "A/B", "None"});
    panel.Number("Pulse Width :", value.pulseWidth[c], kPulseWidthRange);
    panel.Check("Output", value.outputEnable[c]);
    panel.Check("Stock Insufficiency Interrupt", value.stockInterrupt[c]);
    panel.Rule();
    pulseBoxes_[c] = panel.Number("Pulse :", value.pulse[c], kPulseRange);
    pulseBoxes_[c]->installEventFilter(this);
    panel.Number("Times :", value.times[c], kCountRange);
    panel.Number("Repeat :", value.repeat[c], kCountRange);
    panel.Check("Reverse", value.reverse[c]);
  };
  ChannelGroups("Channel ", kChannels, kPerRow, fill, 1);
  AddButton("Advanced Setting ....", [this] { Edit<CDdaAdvancedDlg>(value, this); });
}

// Enter confirms without moving the focus out of the box.
void CDdaSettingDlg::accept() {
  LowerPulse(focusWidget());
  SettingDialog::accept();
}

// Leaving a pulse box for another field checks the whole dialog. Leaving it for Cancel or another window does not.
bool CDdaSettingDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && isVisible()) {
    LowerPulse(watched);
    const QWidget* next = QApplication::focusWidget();
    if (next && next != watched && next->window() == this && next != Buttons().button(QDialogButtonBox::Cancel)) {
      // Not from inside the change of focus, since a message would change it again.
      QTimer::singleShot(0, this, [this] {
        if (isVisible()) ReadFields();
      });
    }
  }
  return SettingDialog::eventFilter(watched, event);
}

void CDdaSettingDlg::LowerPulse(const QObject* box) {
  for (QLineEdit* pulseBox : pulseBoxes_) {
    if (pulseBox != box) continue;
    const int typed = pulseBox->text().toInt();
    // The box then shows what each command of the pattern carries to the card.
    if (typed > kMaxCommandPulses && typed <= kPulseRange.high) pulseBox->setText(QString::number(kMaxCommandPulses));
  }
}

CEncSettingDlg::CEncSettingDlg(const _ENC_SETTING& setting, QWidget* parent)
    : SettingDialog("ENC Setting", setting, parent) {
  static constexpr std::array kEditByPage = {Edit<CEncInputControlDlg, _ENC_SETTING>,
                                             Edit<CEncIndexLatchDlg, _ENC_SETTING>,
                                             Edit<CEncGeneralLatchDlg, _ENC_SETTING>, Edit<CEncOtherDlg, _ENC_SETTING>};
  auto* view = new SummaryView(
      {"Input Control", "Index Latch", "General Latch", "Other"},
      {.tabStops = {30, 55, 110, 165, 220, 275, 330},
       .width = 385,
       .digits = 88,
       .cellSpan = 55,
       .widestCell = "-0000000000"},  // a compare value
      [this](int page) { return Summarize(value, static_cast<EncPage>(page)); },
      [this](int page) { kEditByPage.at(page)(value, this); });
  Grid().addWidget(view, 0, 0);
  AddButton("Setting ...", [view] { view->EditPage(); });
}

CPclSettingDlg::CPclSettingDlg(const _PCL_SETTING& setting, QWidget* parent)
    : SettingDialog("PCL Setting", setting, parent) {
  ChannelGroups("PCL ", kChannels, kPerRow, [this](Panel& panel, int c) {
    panel.Number("M Gain :", value.mGain[c], kGainRange);
    panel.Number("S Gain :", value.sGain[c], kShiftRange);
    panel.Check("Clear Error", value.clearError[c]);
    panel.Check(c == 2 ? "Enable Overflow Interrupt" : "Enable Overflow Trigger", value.overflowTrigger[c]);
    panel.Check("Enable Error Counter", value.errorCounter[c]);
  });
  Group({}, kRows, 0, kPerRow).Check("Enable PCL", value.enablePcl);
}

}  // namespace cardbench
