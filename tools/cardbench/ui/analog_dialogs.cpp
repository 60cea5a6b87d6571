// The dialogs of the D/A and A/D converters.
#include <QGridLayout>

#include "tools/cardbench/settings/summary.h"
#include "tools/cardbench/ui/dialogs.h"
#include "tools/cardbench/ui/summary_view.h"

namespace cardbench {
namespace {

constexpr int kDacsPerRow = 3, kAdcsPerRow = 4;
constexpr int kHalf = kTriggerInputs / 2;
constexpr Range kPreloadRange{0, 65535};

struct CDacPreloadDlg : SettingDialog<_DAC_SETTING> {
  CDacPreloadDlg(const _DAC_SETTING& setting, QWidget* parent) : SettingDialog("Preload Setting", setting, parent) {
    ChannelGroups("DAC ", kChannels, kDacsPerRow,
                  [this](Panel& panel, int c) { panel.Number("Preload :", value.preload[c], kPreloadRange); });
  }
};

// For each DAC channel, a column with a check box for each input that may trigger it.
struct TriggerDialog : SettingDialog<_DAC_SETTING> {
  template <class Flags>
  TriggerDialog(const QString& caption, const _DAC_SETTING& setting, QWidget* parent, Flags _DAC_SETTING::*flags,
                const QStringList& inputs)
      : SettingDialog(caption, setting, parent) {
    ChannelGroups("DAC ", kChannels, kChannels, [&](Panel& panel, int c) { panel.Checks(inputs, (value.*flags)[c]); });
  }
};

struct CEncTriggerDlg : TriggerDialog {
  CEncTriggerDlg(const _DAC_SETTING& setting, QWidget* parent)
      : TriggerDialog("ENC Trigger Setting", setting, parent, &_DAC_SETTING::encTrigger, Numbered("ENC ", kChannels)) {}
};

struct CAdcTriggerDlg : TriggerDialog {
  CAdcTriggerDlg(const _DAC_SETTING& setting, QWidget* parent)
      : TriggerDialog("ADC Trigger Setting", setting, parent, &_DAC_SETTING::adcTrigger,
                      Numbered("ADC ", kTriggerInputs)) {}
};

struct CLioTriggerDlg : TriggerDialog {
  CLioTriggerDlg(const _DAC_SETTING& setting, QWidget* parent)
      : TriggerDialog("LIO Trigger Setting", setting, parent, &_DAC_SETTING::lioTrigger,
                      Numbered("LI ", kHalf) + Numbered("DI ", kHalf)) {}
};

struct CRioTriggerDlg : TriggerDialog {
  CRioTriggerDlg(const _DAC_SETTING& setting, QWidget* parent)
      : TriggerDialog("RIO Trigger Setting", setting, parent, &_DAC_SETTING::rioTrigger,
                      Numbered("R 0", kHalf) + Numbered("R 1", kHalf)) {}
};

struct CDacSourceDlg : SettingDialog<_DAC_SETTING> {
  CDacSourceDlg(const _DAC_SETTING& setting, QWidget* parent) : SettingDialog("Source Setting", setting, parent) {
    ChannelGroups("DAC ", kChannels, kDacsPerRow, [this](Panel& panel, int c) {
      panel.Choice("Source :", value.source[c], {"DAC", "PCL"});
      panel.Check("Trigger", value.trigger[c]);
    });
  }
};

}  // namespace

CDacSettingDlg::CDacSettingDlg(const _DAC_SETTING& setting, QWidget* parent)
    : SettingDialog("DAC Setting", setting, parent) {
  static constexpr std::array kEditByPage = {Edit<CDacPreloadDlg, _DAC_SETTING>, Edit<CEncTriggerDlg, _DAC_SETTING>,
                                             Edit<CAdcTriggerDlg, _DAC_SETTING>, Edit<CLioTriggerDlg, _DAC_SETTING>,
                                             Edit<CRioTriggerDlg, _DAC_SETTING>, Edit<CDacSourceDlg, _DAC_SETTING>};
  auto* view = new SummaryView(
      {"Preload", "ENC Trig.", "ADC Trig.", "LIO Trig.", "RIO Trig.", "Source"},
      {.tabStops = {35, 70, 105, 140, 175, 210},
       .width = 245,
       .digits = 102,
       .cellSpan = 35,
       .widestCell = "-0.000000000e-00"},  // a preload, with ten digits
      [this](int page) { return Summarize(value, static_cast<DacPage>(page)); },
      [this](int page) { kEditByPage.at(page)(value, this); });
  Grid().addWidget(view, 0, 0);

  Panel module = Group({}, 1, 0);
  module.Number("Clock Divider :", value.clockDivider, kClockDividerRange);
  module.NextColumn();
  module.Check("Enable DAC", value.enableDac);
  AddButton("Setting ....", [view] { view->EditPage(); });
}

CAdcSettingDlg::CAdcSettingDlg(const _ADC_SETTING& setting, QWidget* parent)
    : SettingDialog("ADC Setting", setting, parent) {
  ChannelGroups("ADC ", kAdcChannels, kAdcsPerRow, [this](Panel& panel, int c) {
    panel.Number("Preload :", value.compareValue[c]);
    panel.Choice("Trig. Control :", value.compareType[c], {"None", "L2GE", "GE2L", "L2GE&GE2L"});
    panel.Choice({}, value.conversionType[c], {"Bipolor", "Unipolor"});
    panel.Check("Enable", value.channelEnable[c]);
  });

  constexpr int kRow = kAdcChannels / kAdcsPerRow;
  Panel mode = Group("Mode Setting", kRow, 0, 2);
  mode.Choice("Mode :", value.conversionMode, {"Single", "Free"});
  mode.Choice("Compare Mask :", value.compareMask, {"No Mask", "Last 1 Bit", "Last 2 Bit", "Last 3 Bit"});
  mode.NextColumn();
  mode.Choice("Select Single :", value.singleChannel, Numbered({}, kAdcChannels));
  mode.Choice("Select Tag :", value.tagChannel, Numbered({}, kAdcChannels));

  Panel trigger = Group("Trigger", kRow, 2);
  trigger.Check("One Finish ", value.conversionInterrupt);
  trigger.Check("Tag Finish ", value.tagInterrupt);

  Panel converter = Group("Converter", kRow, 3);
  converter.Number("Clock Divider :", value.clockDivider, kClockDividerRange);
  converter.Check("Enable ADC", value.enableAdc);
}

}  // namespace cardbench
