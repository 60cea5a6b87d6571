// The dialogs that the main window opens. Each settings dialog is run with Edit<Dialog>(subRecord, parent).
#pragma once

#include <cstdint>

#include "tools/cardbench/settings/record.h"
#include "tools/cardbench/ui/form.h"

namespace cardbench {

class CSystemParamDlg : public SettingDialog<_SYSTEM_SETTING> {
 public:
  CSystemParamDlg(const _SYSTEM_SETTING& setting, QWidget* parent);
};

class CDdaSettingDlg : public SettingDialog<_DDA_SETTING> {
 public:
  CDdaSettingDlg(const _DDA_SETTING& setting, QWidget* parent);

  void accept() override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void LowerPulse(const QObject* box);

  PerChannel<QLineEdit*> pulseBoxes_{};
};

class CEncSettingDlg : public SettingDialog<_ENC_SETTING> {
 public:
  CEncSettingDlg(const _ENC_SETTING& setting, QWidget* parent);
};

class CPclSettingDlg : public SettingDialog<_PCL_SETTING> {
 public:
  CPclSettingDlg(const _PCL_SETTING& setting, QWidget* parent);
};

class CLioSettingDlg : public SettingDialog<_LIO_SETTING> {
 public:
  CLioSettingDlg(const _LIO_SETTING& setting, QWidget* parent);
};

// Edits one port. When `live`, it sends each output bit to the card as it is clicked, and has no OK.
class CRioSettingDlg : public SettingDialog<_RIO_SETTING> {
 public:
  CRioSettingDlg(const _RIO_SETTING& setting, QWidget* parent, uint16_t port, bool live, uint16_t card);

 private:
  void AddOutputWord(int word);
  void WriteRioOutputGroup(int bit, bool on);

  uint16_t port_;
  bool live_;
  uint16_t card_;
};

class CDacSettingDlg : public SettingDialog<_DAC_SETTING> {
 public:
  CDacSettingDlg(const _DAC_SETTING& setting, QWidget* parent);
};

class CAdcSettingDlg : public SettingDialog<_ADC_SETTING> {
 public:
  CAdcSettingDlg(const _ADC_SETTING& setting, QWidget* parent);
};

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

// Closes itself after four seconds.
class CLogoDlg : public QDialog {
 public:
  explicit CLogoDlg(QWidget* parent);

 private:
  int ticks_ = 0;
};

}  // namespace cardbench
