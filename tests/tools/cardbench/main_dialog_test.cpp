#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTest>
#include <limits>

#include "tests/tools/cardbench/user.h"
#include "tools/cardbench/settings/file.h"

namespace cardbench {
namespace {

namespace fs = std::filesystem;

class MainWindow : public WindowTest {
 protected:
  MainWindow() { Enter("Model :", "QAV-T6 Card"); }

  static void SetRepeat(const QString& rounds) {
    Open("DDA ...", "DDA Setting", [&] { Enter("Channel 0|Repeat :", rounds), Click("OK"); });
  }

  static void Command(const QString& button, const std::vector<Reply>& replies) {
    Expect([&] { Click(button); }, replies);
  }

  static QString Usable() {
    static const QStringList kControls =
        QString(
            "NEW,OPEN,SAVE,SAVEAS,HOME,RUN,STOP,QUIT,Index :,System Parameter ...,DDA ...,ENC ...,PCL ...,LIO ...,"
            "RIO 0 ...,RIO 1 ...,DAC ...,ADC ...,Model :,Pages,cardbench")
            .split(',');
    QStringList usable;
    for (const QString& name : kControls) {
      if (Control(name).isEnabled()) usable << QString(name).remove(" ...");
    }
    return usable.join(',');
  }

  static bool Says(const QString& text) {
    const auto labels = Front().findChildren<QLabel*>();
    return std::ranges::any_of(labels,
                               [&](const QLabel* label) { return label->isVisible() && label->text() == text; });
  }

  const fs::path file_ = folder_.path / "測試.set";
  const QString fileTitle_ = "VARNO Test Program : " + PathText(file_);
};

TEST_F(MainWindow, SettingsSurviveSaveNewAndOpen) {
  EXPECT_EQ(window_->windowTitle(), "QAV T4X Series Driver Test Program for Multi Cards : Noname.set");
  EXPECT_TRUE(Says("Library Version : 4.01"));
  SetRepeat("7");
  EXPECT_EQ(Shown("Message 1"), "DDA 0\t\t70\t\t0\t\t0");
  Command("SAVE", {FileName("Save As", folder_.path / "測試")});
  EXPECT_EQ(fs::file_size(file_), 2714U);
  EXPECT_EQ(window_->windowTitle(), fileTitle_);

  Command("NEW", {});
  EXPECT_EQ(window_->windowTitle(), "VARNO Test Program : Noname.nSet");
  EXPECT_EQ(Shown("Message 1"), "DDA 0\t\t100\t\t0\t\t0");

  Command("OPEN", {FileName("Open", file_)});
  EXPECT_EQ(window_->windowTitle(), fileTitle_);
  EXPECT_EQ(Shown("Message 1"), "DDA 0\t\t70\t\t0\t\t0");
  EXPECT_TRUE(Says("IRQ No. : 7") && Says("Base Address : 0x240") && Says("System Clock : 40 MHz"));

  fs::remove(file_);
  Command("SAVE", {});
  EXPECT_FALSE(fs::exists(file_)) << "there was nothing to save";
  Command("SAVEAS", {FileName("Save As", file_)});
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(MainWindow, AShortFileIsReportedAndNeverBecomesTheFileThatSaveWrites) {
  const fs::path other = folder_.path / "other.set";
  WriteFile(other, std::string(2000, 'x'));
  Command("SAVE", {FileName("Save As", file_)});
  Command("OPEN", {FileName("Open", other), Message("2000 of 2714 bytes")});
  EXPECT_EQ(window_->windowTitle(), fileTitle_);
  SetRepeat("7");
  Command("SAVE", {});
  EXPECT_EQ(fs::file_size(other), 2000U);
  EXPECT_EQ(ReadFile(file_), Stored(settings_));
}

TEST_F(MainWindow, NewDiscardsChangesOnlyWhenTheyAreSavedOrGivenUp) {
  const QString question = " Save this setting ?";
  SetRepeat("7");
  const std::string edited = Stored(settings_);
  Command("NEW", {Message(question, "Cancel")});
  Command("NEW", {Message(question, "Yes"), {"Save As", [] { Click("Cancel"); }}});
  settings_.filePath = folder_.path / "gone" / "axis.set";
  Command("NEW", {Message(question, "Yes"), Message("Cannot save")});
  EXPECT_EQ(Stored(settings_), edited);

  settings_.filePath = file_;
  Command("NEW", {Message(question, "Yes")});
  EXPECT_EQ(ReadFile(file_), edited);
  EXPECT_EQ(settings_.dda.repeat[0], 10);

  SetRepeat("8");
  Command("NEW", {Message(question, "No")});
  EXPECT_EQ(settings_.dda.repeat[0], 10);
}

TEST_F(MainWindow, TheIndexListAlwaysShowsTheIndexThatRunUses) {
  const auto system = [](const Action& work) {
    Open("System Parameter ...", "System Paramter Setting", [&] { work(), Click("OK"); });
  };
  const auto expectIndex = [](uint16_t index) {
    EXPECT_EQ(Shown("Index :"), QString::number(index));
    Click("RUN");
    int16_t stock = 0;
    EXPECT_TRUE(VARNO_DDA_GetStockCount(0, &stock, index));
    Click("STOP");
  };
  Enter("Index :", "11");
  system([] {});  // its list ends at 5
  expectIndex(11);
  system([] { Enter("Card Index :", "3"); });
  expectIndex(3);
  Command("NEW", {Message("Save", "No")});
  expectIndex(0);
}

TEST_F(MainWindow, RunShowsLivePagesUntilStop) {
  const QString idle = Usable();
  EXPECT_EQ(idle,
            "NEW,OPEN,SAVE,SAVEAS,HOME,RUN,QUIT,Index :,System Parameter,DDA,ENC,PCL,LIO,RIO 0,RIO 1,DAC,ADC,Model :,"
            "Pages,cardbench");
  Click("RUN");
  EXPECT_EQ(Usable(), "STOP,QUIT,LIO,RIO 0,RIO 1,Model :,Pages,cardbench");
  Step(10);
  EXPECT_TRUE(QTest::qWaitFor([] { return Shown("Message 1") == "DDA 0\t\t100\t\t74\t\t64"; }, 60000));

  Click("ENC");
  Step(5);
  const auto* progress = window_->findChild<QProgressBar*>();
  const int step = progress->value();
  Tick();
  EXPECT_EQ(Shown("Message 6"), "ENC 5\t\t0\t0\t150\t\t\t0\t\t");
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->value(), (step + 1) % 20);

  Click("STOP");
  Step(5);
  EXPECT_EQ(Motor(5), 150);
  EXPECT_EQ(VCARD_CountRegistrations(), 0);
  EXPECT_EQ(Usable(), idle);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(Rows(), QStringList({"Running ....", "Press Stop to halt", "Press Run to restart"}));
}

TEST_F(MainWindow, TheSlidersDriveTheOutputsOfARunningCard) {
  Click("RUN");
  Click("DAC");
  EXPECT_FALSE(Control("Message 0").isVisible());
  QTest::keyClick(&Control("DAC 2"), Qt::Key_End);
  QTest::keyClick(&Control("DAC 2"), Qt::Key_Left);
  Tick();
  EXPECT_TRUE(Says("DAC 2 : 9.99V"));
  Tick();
  EXPECT_NEAR(VCARD_GetAnalogOutput(kSlot, 2), 9.99, 0.001);

  Click("STOP");
  Command("NEW", {});
  Tick();
  EXPECT_TRUE(Says("DAC 2 : 0V"));
  Click("ADC");
  EXPECT_FALSE(Control("DAC 2").isVisible());
}

TEST_F(MainWindow, OutputsCanBeSwitchedWhileTheCardRuns) {
  const QString ddaLine = Shown("Message 1");
  Open("RIO 1 ...", "RIO 1 Setting", [] { Click("Port 1|F"), Click("OK"); });
  EXPECT_EQ(Shown("Message 1"), ddaLine) << "the RIO bits belong on their own page";
  EXPECT_EQ(Shown("Message 7"), "");

  Click("RUN");
  Open("RIO 1 ...", "RIO 1 Setting", [] {
    EXPECT_FALSE(Control("Clock Divider :").isEnabled() || Control("INT 3 :").isEnabled());
    EXPECT_THROW(Control("OK"), std::runtime_error);
    Click("Port 1|1");
    EXPECT_EQ(VCARD_GetRemoteOutput(kSlot, 1, 0, 1), 0x8002);
    Click("Exit");
  });
  EXPECT_EQ(settings_.rio.outputBit[1][17], 0);

  Open("LIO ...", "LIO Setting", [] { Click("LDO 17"), Click("OK"); });
  EXPECT_EQ(VCARD_GetLocalOutputs(kSlot) >> 16 & 0xFF, 2U);
}

TEST_F(MainWindow, HomeSaysHowItWent) {
  const QString idle = Usable();
  for (int axis = 0; axis < kChannels; ++axis) VCARD_SetIndexPulses(kSlot, axis, 3000, 7000);
  Click("HOME");
  EXPECT_EQ(Rows(), QStringList({"Homming ....", "Press Run to restart", "Homming is Sucessful !"}));
  EXPECT_EQ(Motor(0), 10000);

  VCARD_SetIndexPulses(kSlot, 2, 1000000, 0);
  Click("HOME");
  EXPECT_EQ(Rows().last(), "Homming failed : no index on axis 2 !");

  bench_.wait = [](auto) {};
  Click("HOME");
  EXPECT_EQ(Rows().last(), "Homming failed : the card does not take its commands !");
  EXPECT_EQ(Usable(), idle);
  EXPECT_EQ(VCARD_CountRegistrations(), 0);
}

// A window manager asks a window to close with an event of the window, which it sends whether or not the program
// is busy.
TEST_F(MainWindow, ClicksAndCloseRequestsWhileRunOrHomeBlocksTheWindowAreDropped) {
  const std::pair<QString, QStringList> kCommands[] = {
      {"HOME", {"Homming ....", "Press Run to restart", "Homming failed : no index on axis 0, 1, 2, 3, 4, 5 !"}},
      {"RUN", {"Running ....", "Press Stop to halt"}},
  };
  for (const auto& [command, rows] : kCommands) {
    std::optional<QString> usableMeanwhile;
    bench_.wait = [&](auto) {
      Step(1);
      if (usableMeanwhile) return;
      usableMeanwhile = Usable();
      for (const char* button : {"RUN", "HOME", "STOP", "RUN"}) PostClick(Control(button));
      PostKey(*window_, Qt::Key_Escape);
      QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
    };
    const qsizetype before = Rows().size();
    Click(command);
    QCoreApplication::processEvents();  // whatever is still queued
    EXPECT_EQ(usableMeanwhile, "") << command.toStdString();
    EXPECT_EQ(Rows().mid(before), rows);
    EXPECT_EQ(VCARD_CountRegistrations(), command == "RUN");
    EXPECT_TRUE(window_->isVisible());
  }
  Click("STOP");
  QCoreApplication::postEvent(window_->windowHandle(), new QCloseEvent);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isVisible()) << "a close request once the window is free";
}

TEST_F(MainWindow, AMissingCardIsReportedByRunAndTheMessageListStaysShort) {
  VCARD_RemoveAll();
  for (int n = 0; n < 31; ++n) Click("RUN");
  EXPECT_EQ(Rows(), QStringList(31, "Cannot open this card ! ...."));
  Click("HOME");
  EXPECT_EQ(Rows().size(), 31) << "HOME says nothing";
  Click("RUN");
  EXPECT_EQ(Rows(), QStringList(12, "Cannot open this card ! ...."));
}

TEST_F(MainWindow, KeepsItsSizeWhileACardRuns) {
  Flood(settings_, std::numeric_limits<int32_t>::min());
  ASSERT_EQ(SaveSettingsFile(settings_, file_), std::nullopt);
  Command("OPEN", {FileName("Open", file_)});
  ASSERT_TRUE(Says("System Clock : -2147483648 MHz"));
  const auto shape = [this] {
    QCoreApplication::processEvents();
    return std::pair(window_->width(), window_->height());
  };
  const auto opened = shape();
  Click("RUN");
  Tick();
  EXPECT_EQ(shape(), opened);
  Click("STOP");
  EXPECT_EQ(shape(), opened);
}

TEST_F(MainWindow, QuitClosesTheCardAndTheNextStartReadsTheProfile) {
  Launch();
  EXPECT_EQ(Shown("Model :"), "QAV-T4 Card");
  Enter("Model :", "QAV-T6 Card");
  Enter("Index :", "4");
  settings_.irqNo = 11, settings_.baseAddress = 0x300;
  Click("RUN");
  Click("QUIT");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(VCARD_CountRegistrations(), 0);

  Launch();
  EXPECT_EQ(profile_->value("VARNO/Card Index").toInt(), 4);
  EXPECT_EQ(profile_->value("VARNO/Base Addrsss").toInt(), 0x300);
  EXPECT_EQ(Shown("Model :"), "QAV-T6 Card");
  EXPECT_EQ(Shown("Index :"), "0");
  EXPECT_EQ(settings_.irqNo, 11);
  EXPECT_EQ(settings_.baseAddress, 0x300);
}

}  // namespace
}  // namespace cardbench
