#include "tests/tools/cardbench/user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace cardbench {
namespace {

QWidget* mainWindow = nullptr;

class Application : public testing::Environment {
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", PathText(home_.path).toLocal8Bit());  // the file dialog keeps its history there
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    QLocale::setDefault(QLocale::c());
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }

  void TearDown() override { application_.reset(); }

  TempFolder home_;
  int argc_ = 1;
  char name_[10] = "cardbench";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] const auto* const kApplication = testing::AddGlobalTestEnvironment(new Application);

QString LabelOf(const QWidget& widget) {
  if (!widget.accessibleName().isEmpty()) return widget.accessibleName();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text().remove('&');
  return qobject_cast<const QComboBox*>(&widget) ? "(list)" : widget.objectName();
}

QWidget& Child(const QWidget& parent, const QString& label) {
  for (QWidget* widget : parent.findChildren<QWidget*>()) {
    if (LabelOf(*widget) == label) return *widget;
  }
  throw std::runtime_error("no control " + label.toStdString());
}

bool ClickTab(const QString& text) {
  auto* tabs = Front().findChild<QTabBar*>();
  for (int n = 0; tabs && n < tabs->count(); ++n) {
    if (tabs->tabText(n) != text) continue;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(n).center());
    return true;
  }
  return false;
}

// A paint device that draws nothing and keeps the texts. It takes the metrics of the widget that paints on it, so
// that the widget lays its texts out as on the screen.
class TextRecorder : public QPaintDevice, QPaintEngine {
 public:
  explicit TextRecorder(const QWidget& widget) : QPaintEngine(AllFeatures), widget_(widget) {}

  QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(this); }

  QStringList texts;

 private:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return widget_.width();
      case PdmHeight:
        return widget_.height();
      case PdmWidthMM:
        return widget_.widthMM();
      case PdmHeightMM:
        return widget_.heightMM();
      case PdmNumColors:
        return widget_.colorCount();
      case PdmDepth:
        return widget_.depth();
      case PdmDpiX:
        return widget_.logicalDpiX();
      case PdmDpiY:
        return widget_.logicalDpiY();
      case PdmPhysicalDpiX:
        return widget_.physicalDpiX();
      case PdmPhysicalDpiY:
        return widget_.physicalDpiY();
      case PdmDevicePixelRatio:
        return static_cast<int>(widget_.devicePixelRatio());
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(widget_.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
  }

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}  // else it and its twin call each other
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
  Type type() const override { return User; }

  const QWidget& widget_;
};

void Answer(QDialog& dialog, const Reply& reply) {
  EXPECT_EQ(dialog.windowTitle(), reply.title);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));
  try {
    reply.action();
  } catch (const std::runtime_error& error) {
    ADD_FAILURE() << error.what();
  }
  EXPECT_FALSE(dialog.isVisible()) << reply.title.toStdString() << " stayed open";
}

}  // namespace

QWidget& Front() { return QApplication::activeModalWidget() ? *QApplication::activeModalWidget() : *mainWindow; }

QWidget& Control(const QString& path) {
  QWidget* widget = &Front();
  for (const QString& label : path.split('|')) widget = &Child(*widget, label);
  return *widget;
}

void Click(const QString& path) {
  if (ClickTab(path)) return;
  QWidget& button = Control(path);
  EXPECT_TRUE(button.isVisible() && button.isEnabled()) << path.toStdString();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, button.height() / 2));
}

void PostClick(QWidget& widget) {
  const QPointF at(5, widget.height() / 2);
  for (const auto& [type, buttons] :
       {std::pair(QEvent::MouseButtonPress, Qt::LeftButton), std::pair(QEvent::MouseButtonRelease, Qt::NoButton)}) {
    QCoreApplication::postEvent(&widget,
                                new QMouseEvent(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, {}));
  }
}

void PostKey(QWidget& widget, Qt::Key key) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QCoreApplication::postEvent(&widget, new QKeyEvent(type, key, Qt::NoModifier));
  }
}

void Enter(const QString& path, const QString& text) {
  QWidget& control = Control(path);
  if (auto* list = qobject_cast<QComboBox*>(&control)) {
    ASSERT_GE(list->findText(text), 0) << text.toStdString();
    return list->setCurrentText(text);
  }
  control.setFocus();
  QTest::keyClick(&control, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&control, Qt::Key_Delete);
  QTest::keyClicks(&control, text);
}

QString Shown(const QString& path) {
  QWidget* control = &Control(path);
  if (const auto* box = qobject_cast<QAbstractButton*>(control)) return QString::number(box->isChecked());
  return control->property(qobject_cast<QComboBox*>(control) ? "currentText" : "text").toString();
}

QStringList Rows() {
  const auto* list = Front().findChild<QListWidget*>();
  QStringList rows;
  for (int n = 0; n < list->count(); ++n) rows << list->item(n)->text();
  return rows;
}

QStringList PaintedTexts(QWidget& widget) {
  TextRecorder recorder(widget);
  widget.render(&recorder);
  return recorder.texts;
}

// A modal window runs an event loop of its own, so a timer answers it from within. A timer does not fire again while
// its call is under way, which leaves the windows that an action opens to that action.
void Expect(const Action& cause, const std::vector<Reply>& replies) {
  const QWidget* const opener = &Front();
  size_t answered = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == opener) return;
    if (answered < replies.size()) Answer(*dialog, replies[answered]);
    ++answered;
    if (dialog->isVisible()) dialog->reject();
  });
  watch.start(1);
  cause();
  EXPECT_EQ(answered, replies.size()) << "modal windows";
  if (opener->isVisible()) Front().activateWindow();  // a window manager's job
  QCoreApplication::processEvents();
}

void Open(const QString& button, const QString& title, const Action& action) {
  Expect([&] { Click(button); }, {{title, action}});
}

Reply Message(const QString& part, const QString& button) {
  return {"VARNO", [=] {
            const QString text = Front().property("text").toString();
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
            Click(button);
          }};
}

Reply FileName(const QString& title, const std::filesystem::path& path) {
  return {title, [=] {
            Front().findChild<QLineEdit*>("fileNameEdit")->setText(PathText(path));
            static_cast<QDialog&>(Front()).accept();
          }};
}

void Tick(const char* timer) { QMetaObject::invokeMethod(Front().findChild<QTimer*>(timer), "timeout"); }

void WindowTest::Launch() {
  window_.reset();
  settings_.ResetSettings();
  profile_ = std::make_unique<QSettings>(PathText(folder_.path / "profile.ini"), QSettings::IniFormat);
  window_ = std::make_unique<CTestMainDlg>(bench_, *profile_);
  mainWindow = window_.get();
  window_->show();
}

}  // namespace cardbench
