// The main window's start and end, its card commands, its refresh timer and its module buttons. RUN and HOME block the
// window while they work, so no other command can come between their steps, nor follow them unasked.
#include "tools/cardbench/ui/main_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QTimer>

#include "chipway.h"
#include "tools/cardbench/card/configure.h"
#include "tools/cardbench/ui/dialogs.h"
#include "tools/cardbench/ui/page_view.h"

namespace cardbench {
namespace {

constexpr std::chrono::milliseconds kRefreshPeriod{100};
constexpr int kMostMessagesBeforeTrim = 30, kMessagesTrimmed = 20;
constexpr int kVersionTextSize = 16;

constexpr char kCannotOpen[] = "Cannot open this card ! ....";

// Existing profiles hold these keys, spelling and all.
constexpr char kCardTypeKey[] = "VARNO/Card Type", kCardIndexKey[] = "VARNO/Card Index";
constexpr char kBaseAddressKey[] = "VARNO/Base Addrsss", kIrqKey[] = "VARNO/IRQ No.";

// Drops every mouse and key event, and every request to close a window, while it lives.
class InputDrop : public QObject {
 public:
  InputDrop() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputDrop(const InputDrop&) = delete;
  InputDrop& operator=(const InputDrop&) = delete;

 private:
  bool eventFilter(QObject*, QEvent* event) override { return event->isInputEvent() || event->type() == QEvent::Close; }
};

}  // namespace

CTestMainDlg::CTestMainDlg(Bench& bench, QSettings& profile)
    : bench_(bench), settings_(bench.settings), profile_(profile), pages_(bench) {
  BuildWindow();
  OnInitDialog();
}

CTestMainDlg::~CTestMainDlg() { CloseCard(bench_); }

void CTestMainDlg::OnInitDialog() {
  setWindowTitle("QAV T4X Series Driver Test Program for Multi Cards : Noname.set");
  models_->setCurrentIndex(profile_.value(kCardTypeKey).toInt() != 0 ? 1 : 0);
  settings_.baseAddress = profile_.value(kBaseAddressKey, _SYSTEM_SETTING().baseAddress).toInt();
  settings_.irqNo = profile_.value(kIrqKey, _SYSTEM_SETTING().irqNo).toInt();
  settings_.cardIndex = 0;

  char version[kVersionTextSize] = "";
  VARNO_GetVersion(version);
  versionLine_->setText(QString("Library Version : ") + version);

  timer_ = new QTimer(this);
  timer_->setObjectName("TIMER_STATUS_REFRESH");
  connect(timer_, &QTimer::timeout, this, &CTestMainDlg::OnTimer);
  timer_->start(kRefreshPeriod);

  ShowState(kIdle);
  RefreshStatusPage();
}

void CTestMainDlg::OnCancel() {
  CloseCard(bench_);
  profile_.setValue(kCardTypeKey, models_->currentIndex());
  profile_.setValue(kCardIndexKey, settings_.cardIndex);
  profile_.setValue(kBaseAddressKey, settings_.baseAddress);
  profile_.setValue(kIrqKey, settings_.irqNo);
  timer_->stop();
  QDialog::reject();
}

void CTestMainDlg::OnRun() {
  StopCardRun();
  bool started = false;
  Blocking([&] { started = StartCardRun(bench_, SelectedModel()); });
  if (!started) {
    ShowState(kIdle);
    return AppendMessageLine(kCannotOpen);
  }
  ShowState(kRunning);
  AppendMessageLine("Running ....");
  AppendMessageLine("Press Stop to halt");
}

void CTestMainDlg::OnHome() {
  StopCardRun();
  if (!OpenCardForHoming(bench_, SelectedModel())) return;
  AppendMessageLine("Homming ....");
  HomingResult result;
  Blocking([&] { result = HomeCard(bench_); });
  StopCardRun();
  AppendMessageLine(HomingMessage(result).c_str());
}

// The clicks, keys and close requests that come while the window is blocked would be served once it is free again,
// when the controls have come back, and so start what nobody asked for any more. They are dropped instead.
void CTestMainDlg::Blocking(const std::function<void()>& work) {
  ShowState(kBusy);
  const InputDrop drop;
  QCoreApplication::sendPostedEvents();  // paints the window before it is blocked
  work();
  QCoreApplication::processEvents();  // serves what came meanwhile, to the drop
}

void CTestMainDlg::StopCardRun() {
  if (!settings_.running) return;
  CloseCard(bench_);
  ShowState(kIdle);
  AppendMessageLine("Press Run to restart");
}

void CTestMainDlg::OnTimer() {
  if (settings_.running) {
    RefreshStatusPage();
    progress_->setValue(progressStep_);
    progressStep_ = (progressStep_ + 1) % kProgressSteps;
  }
  if (pages_.Current() != Page::kDac) return;
  for (int channel = 0; channel < kChannels; ++channel) pageView_->OnDacSlider(channel);
}

void CTestMainDlg::OnTabChange(int tab) {
  pages_.Select(static_cast<Page>(tab));
  if (pages_.Current() == Page::kDac) pageView_->ShowDacPage();
  RefreshStatusPage();
}

void CTestMainDlg::OnSystemParameter() {
  if (!Edit<CSystemParamDlg, _SYSTEM_SETTING>(settings_, this)) return;
  settings_.changed = true;
  cardIndexes_->setCurrentIndex(settings_.cardIndex);
}

void CTestMainDlg::OnDda() {
  if (!Edit<CDdaSettingDlg>(settings_.dda, this)) return;
  settings_.ddaNews = true;
  SettingsEdited();
}

void CTestMainDlg::OnLio() {
  if (!Edit<CLioSettingDlg>(settings_.lio, this)) return;
  if (settings_.running) ConfigureLio(bench_);
  settings_.lioNews = true;
  SettingsEdited();
}

void CTestMainDlg::OnRio(uint16_t port) {
  if (!Edit<CRioSettingDlg>(settings_.rio, this, port, settings_.running, bench_.Card())) return;
  (port == 0 ? settings_.rio0News : settings_.rio1News) = true;
  SettingsEdited();
}

void CTestMainDlg::OnDac() {
  _DAC_SETTING edited = settings_.dac;
  if (!Edit<CDacSettingDlg>(edited, this)) return;
  edited.outputLevel = settings_.dac.outputLevel;
  settings_.dac = edited;
  SettingsEdited();
}

void CTestMainDlg::SettingsEdited() {
  settings_.changed = true;
  RefreshStatusPage();
}

void CTestMainDlg::RefreshStatusPage() {
  pages_.Refresh();
  pageView_->ShowLines(pages_);
}

void CTestMainDlg::AppendMessageLine(const QString& text) {
  if (messages_->count() > kMostMessagesBeforeTrim) messages_->model()->removeRows(0, kMessagesTrimmed);
  messages_->addItem(text);
  messages_->setCurrentRow(messages_->count() - 1);
}

void CTestMainDlg::ShowState(State state) {
  for (const Control& control : controls_) control.widget->setEnabled((control.usableIn & state) != 0);
  progress_->setVisible(state == kRunning);
}

CardModel CTestMainDlg::SelectedModel() const {
  return models_->currentIndex() == 0 ? CardModel::kFourAxis : CardModel::kSixAxis;
}

}  // namespace cardbench
