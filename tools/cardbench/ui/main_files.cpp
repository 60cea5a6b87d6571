// NEW, OPEN, SAVE and SAVEAS.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

#include "tools/cardbench/settings/file.h"
#include "tools/cardbench/settings/number_text.h"
#include "tools/cardbench/ui/form.h"
#include "tools/cardbench/ui/main_dialog.h"
#include "tools/cardbench/ui/page_view.h"

namespace cardbench {
namespace {

namespace fs = std::filesystem;

QString Name(const fs::path& path) { return QString::fromStdU16String(path.u16string()); }

// True when there was no failure.
bool Report(QWidget* window, const char* verb, const fs::path& path, const FileFailure& failure) {
  if (!failure) return true;
  const QString text = QString("Cannot %1 %2\n\n%3.").arg(verb, Name(path), QString::fromLocal8Bit(failure->c_str()));
  QMessageBox box(QMessageBox::Warning, kMessageCaption, text, QMessageBox::Ok, window);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return false;
}

}  // namespace

void CTestMainDlg::OnNew() {
  if (settings_.changed) {
    const auto answer = QMessageBox::question(this, kMessageCaption, " Save this setting ?",
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes && !Save(settings_.filePath)) return;
  }
  settings_.ResetSettings();
  ShowNewSettings();
}

void CTestMainDlg::OnOpen() {
  const auto path = BrowseSettingsFile(true);
  if (path && Report(this, "open", *path, LoadSettingsFile(settings_, *path))) ShowNewSettings();
}

void CTestMainDlg::OnSave() {
  if (settings_.changed || settings_.filePath.empty()) Save(settings_.filePath);
}

void CTestMainDlg::OnSaveAs() { Save({}); }

// Asks for a name when the path is empty. False when that is cancelled or the save fails.
bool CTestMainDlg::Save(fs::path path) {
  if (path.empty()) path = BrowseSettingsFile(false).value_or(fs::path());
  if (path.empty() || !Report(this, "save", path, SaveSettingsFile(settings_, path))) return false;
  ShowFileName();
  return true;
}

std::optional<fs::path> CTestMainDlg::BrowseSettingsFile(bool open) {
  QFileDialog dialog(this, {}, {}, "VARNO.(*.set)");
  dialog.setDefaultSuffix("set");
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (dialog.exec() != QDialog::Accepted) return {};
  return fs::path(dialog.selectedFiles().value(0).toStdU16String());
}

void CTestMainDlg::ShowFileName() {
  setWindowTitle("VARNO Test Program : " + (settings_.filePath.empty() ? "Noname.nSet" : Name(settings_.filePath)));
}

void CTestMainDlg::ShowNewSettings() {
  ShowFileName();
  settings_.SetAllNews();
  pageView_->ShowDacPage();
  RefreshStatusPage();
  cardIndexes_->setCurrentIndex(settings_.cardIndex);
  irqLine_->setText(QString("IRQ No. : %1").arg(settings_.irqNo));
  baseLine_->setText(QString("Base Address : %1").arg(FormatHex(settings_.baseAddress).c_str()));
  clockLine_->setText(QString("System Clock : %1 MHz").arg(settings_.systemClock));
}

}  // namespace cardbench
