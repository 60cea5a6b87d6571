// Plays the user of the real widgets: finds controls by what they say, types and clicks, and answers modal windows.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

#include "tests/tools/cardbench/fixtures.h"
#include "tools/cardbench/ui/main_dialog.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace cardbench {

using Action = std::function<void()>;

// A path as Qt takes it, whatever the operating system's characters.
inline QString PathText(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// The window that has the user's attention: the topmost modal one, else the main window.
QWidget& Front();

// A control of the front window, by its label or as "<group>|<label>". Throws when there is none.
QWidget& Control(const QString& path);

// A button, check box or tab.
void Click(const QString& path);

// Queue a click or a key, as the window system does while the program is busy.
void PostClick(QWidget& widget);
void PostKey(QWidget& widget, Qt::Key key);

// Types into an edit box or chooses from a list.
void Enter(const QString& path, const QString& text);

// What an edit box or a list shows, or "1" or "0" for a check box.
QString Shown(const QString& path);

// The rows of the front window's list.
QStringList Rows();

// The texts that a widget paints, each as one piece.
QStringList PaintedTexts(QWidget& widget);

struct Reply {
  QString title;
  Action action;  // must close the window
};

// Does `cause`, which must open exactly these modal windows, one after the other.
void Expect(const Action& cause, const std::vector<Reply>& replies);

// Clicks a button and works in the dialog that opens.
void Open(const QString& button, const QString& title, const Action& action);

Reply Message(const QString& part, const QString& button = "OK");
Reply FileName(const QString& title, const std::filesystem::path& path);

// Lets a timer of the front window fire once.
void Tick(const char* timer = "TIMER_STATUS_REFRESH");

class WindowTest : public BenchTest {
 protected:
  WindowTest() { Launch(); }

  // Starts the program anew on the same profile.
  void Launch();

  TempFolder folder_;
  std::unique_ptr<QSettings> profile_;
  std::unique_ptr<CTestMainDlg> window_;
};

}  // namespace cardbench
