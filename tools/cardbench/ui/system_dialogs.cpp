// The dialogs that belong to no chip module: system parameters, about box and logo.
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "tools/cardbench/ui/dialogs.h"
#include "tools/cardbench/ui/pictures.h"

namespace cardbench {
namespace {

constexpr int kCardChoices = 6, kWaitStates = 8, kIntPeriods = 256;
constexpr std::array kIrqs = {3, 5, 7, 10, 11, 12, 15};
constexpr int kFirstBase = 0x200, kLastBase = 0x3E0, kBaseStep = 0x20;
constexpr Range kSystemClockRange{0, 10000};

constexpr int kAboutIconSize = 48, kAboutSpacing = 16;
constexpr std::chrono::seconds kLogoTick{1};
constexpr int kLogoTicks = 4;

QStringList IrqNames() {
  QStringList names;
  for (const int irq : kIrqs) names << QString::number(irq);
  return names;
}

QStringList BaseNames() {
  QStringList names;
  for (int base = kFirstBase; base <= kLastBase; base += kBaseStep) names << QString::asprintf("0X%X", base);
  return names << "0X3F0";
}

// A list that shows a stored value and cannot be changed. An index without an item shows nothing.
void AddFixed(Panel& panel, const QString& label, const QStringList& items, int64_t index) {
  const int shown = index >= 0 && index < items.size() ? static_cast<int>(index) : -1;
  QComboBox* box = panel.Choice(
      label, items, [shown] { return shown; }, [](int) {});
  box->setEnabled(false);
}

QLabel* PictureLabel(const QPixmap& picture) {
  auto* label = new QLabel;
  label->setPixmap(picture);
  return label;
}

QPushButton* OkButton(const QString& text, QDialog* dialog) {
  auto* button = new QPushButton(text);
  QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
  return button;
}

}  // namespace

CSystemParamDlg::CSystemParamDlg(const _SYSTEM_SETTING& setting, QWidget* parent)
    : SettingDialog("System Paramter Setting", setting, parent) {
  Panel panel = Group({}, 0, 0);
  panel.Choice("Card Index :", value.cardIndex, Numbered({}, kCardChoices));
  // The search leaves out the last IRQ, which so stands for every unknown one too.
  AddFixed(panel, "IRQ No. :", IrqNames(), std::find(kIrqs.begin(), kIrqs.end() - 1, value.irqNo) - kIrqs.begin());
  AddFixed(panel, "Base Address :", BaseNames(), (int64_t{value.baseAddress} - kFirstBase) / kBaseStep);
  AddFixed(panel, "Wait State :", Numbered({}, kWaitStates, 1), int64_t{value.waitState} - 1);
  AddFixed(panel, "Interrupt Period :", Numbered({}, kIntPeriods), value.intPeriod);
  panel.Number("System Clock :", value.systemClock, kSystemClockRange, "MHz");
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("關於 cardbench");
  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setHorizontalSpacing(kAboutSpacing);
  layout->addWidget(PictureLabel(DrawIcon(Picture::kProgram).pixmap(kAboutIconSize)), 0, 0, 2, 1);
  layout->addWidget(new QLabel("cardbench Version 1.0"), 0, 1);
  layout->addWidget(new QLabel("Test program for VARNO motion-control cards"), 1, 1);
  layout->addWidget(OkButton("確定", this), 2, 1, Qt::AlignRight);
}

CLogoDlg::CLogoDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  QLabel* logo = PictureLabel(DrawLogo());
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins({});
  layout->addWidget(logo);
  (new QVBoxLayout(logo))->addWidget(OkButton("Button1", this), 0, Qt::AlignRight | Qt::AlignBottom);
  logo->setFixedSize(logo->pixmap().deviceIndependentSize().toSize());

  auto* timer = new QTimer(this);
  timer->setObjectName("TIMER_LOGO_CLOSE");
  connect(timer, &QTimer::timeout, this, [this] {
    if (++ticks_ == kLogoTicks) accept();
  });
  connect(this, &QDialog::finished, timer, &QTimer::stop);
  timer->start(kLogoTick);
}

}  // namespace cardbench
