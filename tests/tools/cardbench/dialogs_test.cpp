#include "tools/cardbench/ui/dialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <limits>

#include "tests/tools/cardbench/user.h"
#include "tools/cardbench/settings/summary.h"

namespace cardbench {
namespace {

// The way from the main window to a dialog; for a sub-dialog, on from its parent.
struct Way {
  QString button, title;
  QString tab = {}, subButton = {}, subTitle = {};
};

Way EncWay(const QString& tab) { return {"ENC ...", "ENC Setting", tab, "Setting ...", tab + " Setting"}; }
Way DacWay(const QString& tab, const QString& title) { return {"DAC ...", "DAC Setting", tab, "Setting ....", title}; }

const Way kSystem{"System Parameter ...", "System Paramter Setting"}, kDda{"DDA ...", "DDA Setting"};
const Way kPcl{"PCL ...", "PCL Setting"}, kLio{"LIO ...", "LIO Setting"}, kRio1{"RIO 1 ...", "RIO 1 Setting"};
const Way kDac{"DAC ...", "DAC Setting"}, kAdc{"ADC ...", "ADC Setting"};

// Does the work and leaves by OK; the outer dialog is left by `leave`.
void Visit(const Way& way, const Action& work, const QString& leave) {
  Open(way.button, way.title, [&] {
    if (!way.tab.isEmpty()) Click(way.tab);
    if (way.subButton.isEmpty()) {
      work();
    } else {
      Open(way.subButton, way.subTitle, [&] { work(), Click("OK"); });
    }
    Click(leave);
  });
}

// Entering `text`, or without one a click, must set the file's field at `offset` to `value` and change nothing else.
struct Change {
  QString control, text;
  size_t offset;
  int32_t value;
  size_t width = 4;
};

const std::pair<Way, std::vector<Change>> kChanges[] = {
    {kSystem, {{"System Clock :", "10000", 16, 10000}}},
    {kDda,
     {{"DDA Time :", "2.5", 20, 0x40200000},
      {"Min. Stock :", "63", 24, 63},
      {"Cycle Interrupt", "", 28, 0},
      {"Channel 0|Format :", "A/B", 36, 2, 1},
      {"Channel 1|Pulse Width :", "4095", 78, 4095},
      {"Channel 2|Output", "", 123, 0},
      {"Channel 3|Stock Insufficiency Interrupt", "", 168, 0},
      {"Channel 4|Pulse :", "-1000000", 213, -1000000},
      {"Channel 5|Times :", "0", 258, 0},
      {"Channel 0|Repeat :", "7", 57, 7},
      {"Channel 1|Reverse", "", 102, 1}}},
    {{"DDA ...", "DDA Setting", "", "Advanced Setting ....", "Advanced Setting"},
     {{"DDA 0|Inverse A", "", 65, 1}, {"DDA 1|Inverse B", "", 110, 1}, {"DDA 5|Swap AB", "", 278, 1}}},
    {EncWay("Input Control"),
     {{"ENC 0|Inverse A", "", 282, 1},
      {"ENC 1|Inverse B", "", 372, 1},
      {"ENC 2|Inverse C", "", 462, 1},
      {"ENC 3|Swap AB", "", 552, 1},
      {"ENC 4|Type :", "P/D", 642, 2, 1},
      {"ENC 5|Multiple :", "1", 729, 1, 1}}},
    {EncWay("Index Latch"), {{"ENC 1|Index 4", "", 402, 1}}},
    {EncWay("General Latch"),
     {{"ENC 0|LIO 1", "", 336, 1},
      {"ENC 1|RIO 0", "", 414, 1},
      {"ENC 2|ADC 1", "", 516, 1},
      {"ENC 3|Repeat Trig.", "", 606, 0}}},
    {EncWay("Other"),
     {{"ENC 0|Compared Value :", "-2147483648", 352, std::numeric_limits<int32_t>::min()},
      {"ENC 1|Comparator", "", 442, 1},
      {"ENC 2|Index Trigger", "", 532, 0},
      {"ENC 3|Clear Counter", "", 622, 0},
      {"Sampling Clock Divider :", "255", 798, 255},
      {"Enable Input", "", 802, 0}}},
    {kPcl,
     {{"PCL 0|M Gain :", "0", 806, 0},
      {"PCL 1|S Gain :", "-7", 830, -7},
      {"PCL 2|Enable Overflow Interrupt", "", 858, 0},
      {"PCL 3|Clear Error", "", 874, 0},
      {"PCL 4|Enable Error Counter", "", 902, 0},
      {"Enable PCL", "", 926, 0}}},
    {kLio,
     {{"LDO 27", "", 1038, 1},
      {"Output", "", 1042, 1},
      {"Watch Dog|Timer :", "65535", 1070, 65535},
      {"Reset :", "-4", 1074, -4},
      {"Refresh Times :", "3", 1078, 3},
      {"Enable", "", 1082, 1},
      {"LDI 7 :", "Fall", 1114, 2},
      {"DFI 6 :", "Both", 1142, 3},
      {"Timer|Timer :", "20", 1146, 20}}},
    {kRio1,
     {{"Port 3|F", "", 1694, 1},
      {"Clock Divider :", "300", 1698, 300},
      {"INT 2 :", "Rise", 1710, 1},
      {" Max. Trans. Error :", "15", 1718, 15},
      {"Enable RIO 1", "", 1726, 0}}},
    {kDac, {{"Clock Divider :", "0", 1730, 0}, {"Enable DAC", "", 1734, 0}}},
    {DacWay("Preload", "Preload Setting"), {{"DAC 1|Preload :", "0.5", 1878, 0x3F000000}}},
    {DacWay("ENC Trig.", "ENC Trigger Setting"), {{"DAC 1|ENC 5", "", 1902, 1}}},
    {DacWay("ADC Trig.", "ADC Trigger Setting"), {{"DAC 2|ADC 7", "", 2070, 1}}},
    {DacWay("LIO Trig.", "LIO Trigger Setting"), {{"DAC 3|DI 1", "", 2230, 1}}},
    {DacWay("RIO Trig.", "RIO Trigger Setting"), {{"DAC 4|R 12", "", 2402, 1}}},
    {DacWay("Source", "Source Setting"), {{"DAC 5|Source :", "PCL", 2546, 1}, {"DAC 0|Trigger", "", 1870, 1}}},
    {kAdc,
     {{"ADC 7|Preload :", "2048", 2666, 2048},
      {"ADC 1|Trig. Control :", "L2GE&GE2L", 2574, 3},
      {"ADC 2|(list)", "Unipolor", 2594, 1},
      {"ADC 3|Enable", "", 2614, 0},
      {"Mode :", "Single", 2682, 0},
      {"Compare Mask :", "Last 2 Bit", 2686, 2},
      {"Select Single :", "7", 2690, 7},
      {"Select Tag :", "4", 2694, 4},
      {"Tag Finish ", "", 2702, 1},
      {"Clock Divider :", "9", 2706, 9},
      {"Enable ADC", "", 2710, 0}}},
};

using Dialogs = WindowTest;

TEST_F(Dialogs, EachControlEditsItsOwnFieldOnOkAndNothingOnCancel) {
  for (const auto& [way, changes] : kChanges) {
    SCOPED_TRACE((way.title + " " + way.subTitle).toStdString());
    const Action edit = [&changes = changes] {
      for (const Change& change : changes) {
        change.text.isEmpty() ? Click(change.control) : Enter(change.control, change.text);
      }
    };
    settings_.changed = false;
    std::string expected = Stored(settings_);
    Visit(way, edit, "Cancel");
    EXPECT_EQ(Stored(settings_), expected);
    EXPECT_FALSE(settings_.changed);

    Visit(way, edit, "OK");
    for (const Change& change : changes) std::memcpy(&expected[change.offset], &change.value, change.width);
    EXPECT_EQ(Stored(settings_), expected);
    EXPECT_TRUE(settings_.changed);

    const Action reread = [&changes = changes] {
      for (const Change& change : changes) {
        EXPECT_EQ(Shown(change.control), change.text.isEmpty() ? QString::number(change.value) : change.text);
      }
    };
    Visit(way, reread, "Cancel");
  }
}

TEST_F(Dialogs, AValueOutOfRangeGetsAMessageAndTheFocusAndKeepsTheDialogOpen) {
  struct Case {
    Way way;
    QString control, text, range;
  };
  const Case cases[] = {
      {kDda, "DDA Time :", "0.5", "a number from 1 to 3360"},
      {kDda, "DDA Time :", "nan", "a number from 1 to 3360"},
      {kDda, "Min. Stock :", "64", "from 0 to 63"},
      {kDda, "Channel 3|Pulse Width :", "0", "from 1 to 4095"},
      {kDda, "Channel 3|Pulse :", "1000001", "from -1000000 to 1000000"},
      {kDda, "Channel 3|Times :", "-1", "from 0 to 1000000"},
      {kPcl, "PCL 5|S Gain :", "8", "from -7 to 7"},
      {kPcl, "PCL 5|M Gain :", "1.5", "a whole number from 0 to 127"},
      {kLio, "Watch Dog|Timer :", "65536", "from 0 to 65535"},
      {kLio, "Reset :", "2147483648", "to 2147483647"},
      {kDac, "Clock Divider :", "256", "from 0 to 255"},
      {kAdc, "Clock Divider :", "", "from 0 to 255"},
      {kSystem, "System Clock :", "10001", "from 0 to 10000"},
  };
  const std::string before = Stored(settings_);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.control + c.text).toStdString());
    const Action refuse = [&] {
      Enter(c.control, c.text);
      Expect([] { Click("OK"); }, {Message(c.range)});
      EXPECT_EQ(Front().focusWidget(), &Control(c.control));
    };
    Visit(c.way, refuse, "Cancel");
  }
  EXPECT_EQ(Stored(settings_), before);
}

TEST_F(Dialogs, LeavingAPulseBoxLowersItsValueAndChecksTheDialog) {
  const Action tabAway = [] {
    QTest::keyClick(Front().focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
  };
  Open(kDda.button, kDda.title, [&] {
    Enter("Channel 1|Pulse :", "40000");
    Expect(tabAway, {});
    EXPECT_EQ(Shown("Channel 1|Pulse :"), "32767");  // the most that one command to the card holds

    Enter("Channel 2|Pulse :", "x");
    Expect(tabAway, {Message("-1000000")});
    Enter("Channel 2|Pulse :", "50000");
    QTest::keyClick(Front().focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(settings_.dda.pulse, (PerChannel<>{10, 32767, 32767, 10, 10, 10}));
}

TEST_F(Dialogs, ADoubleClickEditsThePageAndTheListShowsTheEdit) {
  Open("ENC ...", "ENC Setting", [] {
    Click("Index Latch");
    auto* list = Front().findChild<QListWidget*>();
    const QPoint row = list->visualItemRect(list->item(3)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    Expect([&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row); },
           {{"Index Latch Setting", [] { Click("ENC 5|Index 0"), Click("OK"); }}});
    EXPECT_EQ(Rows().value(1), "Index 0\t\t V\t\t\t\t\t V");
    EXPECT_EQ(list->currentRow(), 3);
    Click("Cancel");
  });
}

TEST_F(Dialogs, TheSystemDialogShowsAndKeepsWhatItCannotChange) {
  settings_.irqNo = 9, settings_.baseAddress = 0x3F0;
  const Action look = [] {
    EXPECT_EQ(Shown("IRQ No. :"), "15");
    EXPECT_EQ(Shown("Base Address :"), "0X3E0");
    EXPECT_EQ(Shown("Wait State :"), "8");
    EXPECT_EQ(Shown("Interrupt Period :"), "10");
    EXPECT_FALSE(Control("IRQ No. :").isEnabled());
  };
  Visit(kSystem, look, "OK");
  EXPECT_EQ(settings_.irqNo, 9);
  EXPECT_EQ(settings_.baseAddress, 0x3F0);
}

// A box scrolls its text to keep the cursor in sight, so a text that does not fit lies closer between the cursor's
// places at its two ends than its width.
bool ShowsWholeText(QLineEdit& box) {
  const auto cursorAt = [&box](qsizetype position) {
    box.setCursorPosition(static_cast<int>(position));
    box.repaint();  // which scrolls
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  };
  return cursorAt(box.text().size()) - cursorAt(0) >= box.fontMetrics().horizontalAdvance(box.text());
}

// A list that is too narrow for a cell paints an elided text in its place.
void ExpectWholeCells(QListWidget& list) {
  const QStringList painted = PaintedTexts(*list.viewport());
  for (const QString& row : Rows()) {
    if (row == kDashes) continue;
    for (const QString& cell : row.split('\t', Qt::SkipEmptyParts)) {
      EXPECT_TRUE(painted.contains(cell)) << cell.toStdString() << " in " << painted.join('|').toStdString();
    }
  }
}

TEST_F(Dialogs, AnyLoadedValueIsShownUnclippedAndAChoiceWithoutAnItemIsKept) {
  const Action lookAndCancel = [] {
    for (QWidget* widget : Front().findChildren<QWidget*>()) {
      if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        EXPECT_TRUE(ShowsWholeText(*box)) << box->text().toStdString();
      } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        ExpectWholeCells(*list);
      } else if (widget->inherits("QLabel") || widget->inherits("QCheckBox")) {
        EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->property("text").toString().toStdString();
      }
    }
    Click("Cancel");
  };
  // A sign, nine digits and an exponent, with each sign of the exponent: -1.00053455e-36 and -1.10000025e+20.
  constexpr int32_t kLongFloats[] = {-2085995667, -524365357};
  for (const int32_t value :
       {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), kLongFloats[0], kLongFloats[1]}) {
    Flood(settings_, value);
    for (const auto& [way, changes] : kChanges) {
      Open(way.button, way.title, [&, &way = way] {
        if (!way.tab.isEmpty()) Click(way.tab);
        if (!way.subButton.isEmpty()) Open(way.subButton, way.subTitle, lookAndCancel);
        lookAndCancel();
      });
    }
    Open(kRio1.button, kRio1.title, [] { Click("OK"); });
    EXPECT_EQ(settings_.rio.maxTransError[1], value);
  }
}

TEST_F(Dialogs, TheWindowsThatOnlyInform) {
  const Action definitions = [] { Open("Output Definition ...", "Local IO Input Definition", [] { Click("Exit"); }); };
  Visit(kLio, definitions, "Cancel");

  QAction* about = Control("cardbench").findChild<QMenu*>()->actions().at(0);
  EXPECT_EQ(about->text(), "關於 cardbench(&A)...");
  Expect([&] { about->trigger(); }, {{"關於 cardbench", [] { Click("確定"); }}});

  CLogoDlg logo(window_.get());
  logo.open();
  for (int tick = 0; tick < 4; ++tick) {
    ASSERT_TRUE(logo.isVisible());
    Tick("TIMER_LOGO_CLOSE");
  }
  EXPECT_EQ(logo.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace cardbench
