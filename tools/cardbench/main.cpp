// cardbench: opens one PCI card and exercises every module of its chip. The program lives as long as its main window.
#include <QApplication>
#include <QSettings>

#include "tools/cardbench/card/bench.h"
#include "tools/cardbench/ui/main_dialog.h"

namespace {

class CTestApp : public QApplication {
 public:
  CTestApp(int& argc, char** argv) : QApplication(argc, argv) {}

  void RunMainDialog() { cardbench::CTestMainDlg(bench_, profile_).exec(); }

 private:
  QSettings profile_{QSettings::IniFormat, QSettings::UserScope, "cardbench"};
  cardbench::Bench bench_;
};

}  // namespace

int main(int argc, char** argv) { CTestApp(argc, argv).RunMainDialog(); }
