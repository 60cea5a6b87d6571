// Builds the main window: the toolbar on top, card and module buttons at the left, status pages and messages beside
// them. Each control is made together with its handler and the states in which it can be used.
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include "chipway.h"
#include "tools/cardbench/ui/dialogs.h"
#include "tools/cardbench/ui/main_dialog.h"
#include "tools/cardbench/ui/page_view.h"

namespace cardbench {
namespace {

constexpr QSize kToolIconSize(24, 24);
constexpr int kToolDigits = 9;  // the width of a tool button, in digits of the font
constexpr int kToolSpacing = 2, kGap = 12;
constexpr int kMessageRows = 5;
constexpr int kProgressDigits = 16;

QFrame* Rule(QFrame::Shape shape) {
  auto* rule = new QFrame;
  rule->setFrameShape(shape);
  rule->setFrameShadow(QFrame::Sunken);
  return rule;
}

QToolButton* ToolButton(Picture picture) {
  auto* button = new QToolButton;
  button->setIcon(DrawIcon(picture));
  button->setIconSize(kToolIconSize);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

void CTestMainDlg::BuildWindow() {
  setWindowFlags(Qt::Window);
  setWindowIcon(DrawIcon(Picture::kProgram));

  auto* window = new QVBoxLayout(this);
  window->addLayout(BuildToolbar());
  window->addWidget(Rule(QFrame::HLine));
  auto* body = new QHBoxLayout;
  window->addLayout(body, 1);
  body->setSpacing(kGap);
  body->addLayout(BuildSideColumn());
  body->addLayout(BuildPages(), 1);
  window->addLayout(BuildStatusLine());
}

void CTestMainDlg::AddTool(QBoxLayout& row, const QString& text, Picture picture, int usableIn,
                           const Handler& handler) {
  QToolButton* button = ToolButton(picture);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setMinimumWidth(kToolDigits * fontMetrics().horizontalAdvance('0'));
  connect(button, &QToolButton::clicked, this, handler);
  controls_.push_back({button, usableIn});
  row.addWidget(button);
}

QLayout* CTestMainDlg::BuildToolbar() {
  auto* row = new QHBoxLayout;
  row->setSpacing(kToolSpacing);
  AddTool(*row, "NEW", Picture::kNew, kIdle, [this] { OnNew(); });
  AddTool(*row, "OPEN", Picture::kOpen, kIdle, [this] { OnOpen(); });
  AddTool(*row, "SAVE", Picture::kSave, kIdle, [this] { OnSave(); });
  AddTool(*row, "SAVEAS", Picture::kSaveAs, kIdle, [this] { OnSaveAs(); });
  row->addWidget(Rule(QFrame::VLine));
  AddTool(*row, "HOME", Picture::kHome, kIdle, [this] { OnHome(); });
  AddTool(*row, "RUN", Picture::kRun, kIdle, [this] { OnRun(); });
  AddTool(*row, "STOP", Picture::kStop, kRunning, [this] { StopCardRun(); });
  row->addWidget(Rule(QFrame::VLine));
  AddTool(*row, "QUIT", Picture::kQuit, kIdle | kRunning, [this] { OnCancel(); });
  row->addStretch();
  row->addWidget(BuildAboutButton());
  return row;
}

// A window manager's menu takes no items from a program, so the program's icon carries a menu of its own.
QWidget* CTestMainDlg::BuildAboutButton() {
  QToolButton* button = ToolButton(Picture::kProgram);
  auto* menu = new QMenu(button);
  menu->addAction("關於 cardbench(&A)...", this, [this] { CAboutDlg(this).exec(); });
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setAccessibleName("cardbench");
  controls_.push_back({button, kIdle | kRunning});
  return button;
}

QWidget* CTestMainDlg::MakeButton(const QString& text, int usableIn, const Handler& handler) {
  auto* button = new QPushButton(text);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, handler);
  controls_.push_back({button, usableIn});
  return button;
}

QLayout* CTestMainDlg::BuildSideColumn() {
  models_ = new QComboBox;
  models_->setAccessibleName("Model :");
  models_->addItems({"QAV-T4 Card", "QAV-T6 Card"});
  cardIndexes_ = new QComboBox;
  cardIndexes_->setAccessibleName("Index :");
  cardIndexes_->addItems(Numbered({}, VARNO_MAX_CARDS));
  connect(cardIndexes_, &QComboBox::currentIndexChanged, this, [this](int row) { settings_.cardIndex = row; });
  controls_.push_back({cardIndexes_, kIdle});
  controls_.push_back({models_, kIdle | kRunning});

  auto* card = new QGroupBox("Card");
  auto* selection = new QFormLayout(card);
  for (QComboBox* list : {models_, cardIndexes_}) selection->addRow(list->accessibleName(), list);
  selection->addRow(MakeButton("System Parameter ...", kIdle, [this] { OnSystemParameter(); }));

  const auto edited = [this](bool accepted) {
    if (accepted) SettingsEdited();
  };
  auto* modules = new QGroupBox("Modules");
  auto* buttons = new QVBoxLayout(modules);
  buttons->addWidget(MakeButton("DDA ...", kIdle, [this] { OnDda(); }));
  buttons->addWidget(MakeButton("ENC ...", kIdle, [=, this] { edited(Edit<CEncSettingDlg>(settings_.enc, this)); }));
  buttons->addWidget(MakeButton("PCL ...", kIdle, [=, this] { edited(Edit<CPclSettingDlg>(settings_.pcl, this)); }));
  buttons->addWidget(MakeButton("LIO ...", kIdle | kRunning, [this] { OnLio(); }));
  buttons->addWidget(MakeButton("RIO 0 ...", kIdle | kRunning, [this] { OnRio(0); }));
  buttons->addWidget(MakeButton("RIO 1 ...", kIdle | kRunning, [this] { OnRio(1); }));
  buttons->addWidget(MakeButton("DAC ...", kIdle, [this] { OnDac(); }));
  buttons->addWidget(MakeButton("ADC ...", kIdle, [=, this] { edited(Edit<CAdcSettingDlg>(settings_.adc, this)); }));

  auto* column = new QVBoxLayout;
  column->addWidget(card);
  column->addWidget(modules, 1);
  return column;
}

QLayout* CTestMainDlg::BuildPages() {
  auto* tabs = new QTabBar;
  for (const char* name : {"DDA", "ENC", "PCL", "LIO", "RIO Out.", "RIO In.", "RIO INT.", "ADC", "DAC"}) {
    tabs->addTab(name);
  }
  tabs->setAccessibleName("Pages");
  tabs->setDrawBase(false);
  tabs->setUsesScrollButtons(false);
  connect(tabs, &QTabBar::currentChanged, this, &CTestMainDlg::OnTabChange);
  controls_.push_back({tabs, kIdle | kRunning});

  pageView_ = new PageView(settings_.dac.outputLevel);
  messages_ = new QListWidget;
  messages_->setFixedHeight(kMessageRows * fontMetrics().lineSpacing() + kGap);

  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  column->addWidget(tabs);
  column->addWidget(pageView_, 1);
  column->addSpacing(kGap);
  column->addWidget(messages_);
  return column;
}

QLayout* CTestMainDlg::BuildStatusLine() {
  auto* row = new QHBoxLayout;
  row->setSpacing(2 * kGap);
  for (QLabel** line : {&versionLine_, &irqLine_, &baseLine_, &clockLine_}) row->addWidget(*line = new QLabel);
  clockLine_->setText("40 MHz");
  row->addStretch();

  progress_ = new QProgressBar;
  progress_->setRange(0, kProgressSteps);
  progress_->setTextVisible(false);
  progress_->setFixedSize(kProgressDigits * fontMetrics().horizontalAdvance('0'), fontMetrics().ascent());
  QSizePolicy keepRoom = progress_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);  // else showing it at RUN could widen the window, and nothing narrows it
  progress_->setSizePolicy(keepRoom);
  row->addWidget(progress_);
  return row;
}

}  // namespace cardbench
