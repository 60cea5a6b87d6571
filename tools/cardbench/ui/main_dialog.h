// The main window. main_layout.cpp builds it, main_files.cpp holds its file commands and main_dialog.cpp the rest.
#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/cardbench/card/bench.h"
#include "tools/cardbench/card/pages.h"
#include "tools/cardbench/card/run.h"
#include "tools/cardbench/ui/pictures.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QSettings;
class QTimer;

namespace cardbench {

class PageView;

class CTestMainDlg : public QDialog {
 public:
  // The profile keeps the card selection from one start to the next.
  CTestMainDlg(Bench& bench, QSettings& profile);
  ~CTestMainDlg() override;

  // QUIT, the close box and Escape.
  void reject() override { OnCancel(); }

 private:
  static constexpr int kProgressSteps = 20;

  // The states of the program, as bits of the set of those in which a control can be used. While RUN or HOME blocks
  // the window, the program is busy and no control can be used.
  enum State { kIdle = 1, kRunning = 2, kBusy = 4 };

  struct Control {
    QWidget* widget;
    int usableIn;
  };

  using Handler = std::function<void()>;

  // main_layout.cpp
  void BuildWindow();
  QLayout* BuildToolbar();
  QWidget* BuildAboutButton();
  QLayout* BuildSideColumn();
  QLayout* BuildPages();
  QLayout* BuildStatusLine();
  void AddTool(QBoxLayout& row, const QString& text, Picture picture, int usableIn, const Handler& handler);
  QWidget* MakeButton(const QString& text, int usableIn, const Handler& handler);

  // main_files.cpp
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnSaveAs();
  bool Save(std::filesystem::path path);
  std::optional<std::filesystem::path> BrowseSettingsFile(bool open);
  void ShowFileName();
  void ShowNewSettings();

  // main_dialog.cpp
  void OnInitDialog();
  void OnCancel();
  void OnRun();
  void OnHome();
  void StopCardRun();
  void Blocking(const std::function<void()>& work);
  void OnTimer();
  void OnTabChange(int tab);
  void OnSystemParameter();
  void OnDda();
  void OnLio();
  void OnRio(uint16_t port);
  void OnDac();
  void SettingsEdited();
  void RefreshStatusPage();
  void AppendMessageLine(const QString& text);
  void ShowState(State state);
  CardModel SelectedModel() const;

  Bench& bench_;
  CVARNOX1& settings_;
  QSettings& profile_;
  StatusPages pages_;
  int progressStep_ = 0;

  std::vector<Control> controls_;
  QComboBox *models_ = nullptr, *cardIndexes_ = nullptr;
  PageView* pageView_ = nullptr;
  QListWidget* messages_ = nullptr;
  QLabel *versionLine_ = nullptr, *irqLine_ = nullptr, *baseLine_ = nullptr, *clockLine_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace cardbench
