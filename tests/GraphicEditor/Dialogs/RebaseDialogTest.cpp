/*
 * Checks the rebasing of channel numbers in three layers: the calculation alone, the dialog that
 * shows its result while a base is typed, and the functions that gather a frame's channel
 * properties and write new numbers into them. The first number of the list is the reference
 * throughout; the others keep their distance to it. The dialog only hands out numbers, and storing
 * them in the frame is a separate step.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ClipboardElementReader.h"
#include "Dialogs/RebaseDialog.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "GraphicEditor/EditingFixture.h"

using namespace Drawing;

namespace {

using Numbers = std::vector<uint32_t>;

// Each result is base + (number - first number): with base 301, the 130 in {101, 105, 130} becomes
// 301 + 29 = 330. One number out of range refuses the whole list, so no partly shifted list comes
// back.
TEST(RebaseChannelNumbersTest, ShiftsEveryNumberByTheFirstOnesOffsetOrRefuses)
{
    struct Case {
        const char* label;
        Numbers numbers;
        std::u16string base;
        std::optional<Numbers> rebased;
    };
    // With first number 50 and base 20 the shift is -30: 10 would fall to -20 and is refused,
    // while 40 becomes 10 and passes. At the top, 4294967290 + 5 is just the largest 32-bit number
    // and + 6 exceeds it, which must not wrap around to 0. Blanks are accepted before the number
    // but not after it.
    const Case cases[] = {
        {"upwards", {101, 105, 130}, u"301", Numbers{301, 305, 330}},
        {"downwards", {101, 105, 130}, u"1", Numbers{1, 5, 30}},
        {"the first row decides, not the lowest", {50, 10, 60}, u"20", std::nullopt},
        {"the first row decides, all in range", {50, 40, 60}, u"20", Numbers{20, 10, 30}},
        {"blanks and a sign before the number", {7, 8}, u"  +9", Numbers{9, 10}},
        {"a letter after the number", {101, 105}, u"12x", std::nullopt},
        {"empty", {101}, u"", std::nullopt},
        {"only a sign", {101}, u"-", std::nullopt},
        {"a blank after the number", {101}, u"12 ", std::nullopt},
        {"below 0", {101, 105}, u"-1", std::nullopt},
        {"the top of the range", {0, 5}, u"4294967290", Numbers{4294967290u, 4294967295u}},
        {"beyond the top of the range", {0, 6}, u"4294967290", std::nullopt},
        {"more digits than any number", {1}, u"1234567890123456789012", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RebaseChannelNumbers(c.numbers, c.base), c.rebased);
    }
}

// Widgets need the application object before the fixture's dialog is made.
class RebaseDialogTest : public testing::Test, private TestSupport::QtApplicationFirst {
protected:

    // Column 2 holds the rebased numbers as text, in row order; column 0 holds the property names.
    QStringList RebasedColumn() const
    {
        QStringList texts;
        for (int i = 0; i < dialog.GetList()->topLevelItemCount(); ++i)
            texts << dialog.GetList()->topLevelItem(i)->text(2);
        return texts;
    }

    // The distances to the first number are 0, 4 and 29, which explain the numbers expected in the
    // tests.
    RebaseDialog dialog{StringBuffer(u"C:\\Mimics\\Pump.dorv"), {{StringBuffer(u"Pump"), 101},
                                                                 {StringBuffer(u"Valve"), 105},
                                                                 {StringBuffer(u"Tank"), 130}}};
};

// The base starts as the first number, so the shift is 0 and Rebase is available before anything
// is typed.
TEST_F(RebaseDialogTest, StartsWithTheFirstNumberAsBaseAndTheNumbersUnchanged)
{
    EXPECT_EQ(dialog.windowTitle(), "Rebase Channel Numbers");
    EXPECT_EQ(dialog.GetBaseEdit()->text(), "101");
    EXPECT_EQ(RebasedColumn(), QStringList({"101", "105", "130"}));
    EXPECT_EQ(dialog.GetList()->topLevelItem(1)->text(0), "Valve");
    EXPECT_TRUE(dialog.GetRebaseButton()->isEnabled());
    EXPECT_TRUE(dialog.GetRebaseButton()->isDefault());
}

TEST_F(RebaseDialogTest, TypingABaseShowsTheRebasedNumbersAndAnInvalidOneDisablesRebase)
{
    dialog.GetBaseEdit()->setText(QStringLiteral("301"));
    EXPECT_EQ(RebasedColumn(), QStringList({"301", "305", "330"}));
    EXPECT_TRUE(dialog.GetRebaseButton()->isEnabled());

    // Text after the number, no number, and a number below 0: each must blank the column, so that
    // no results of the former base stay visible beside a disabled button.
    for (const char* text : {"12x", "", "-5"}) {
        SCOPED_TRACE(text);
        dialog.GetBaseEdit()->setText(QString::fromUtf8(text));
        EXPECT_EQ(RebasedColumn(), QStringList({"", "", ""}));
        EXPECT_FALSE(dialog.GetRebaseButton()->isEnabled());
    }

    // The dialog recovers from invalid input, and the shift is taken from the original numbers:
    // 130 - 101 + 200 = 229, whatever base was shown before.
    dialog.GetBaseEdit()->setText(QStringLiteral("200"));
    EXPECT_EQ(RebasedColumn(), QStringList({"200", "204", "229"}));
    EXPECT_TRUE(dialog.GetRebaseButton()->isEnabled());
}

TEST_F(RebaseDialogTest, RebaseEndsWithOneAndTheNewNumbersUnchangedEndsWithTwoAndNone)
{
    dialog.GetBaseEdit()->setText(QStringLiteral("301"));
    dialog.GetRebaseButton()->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetRebasedNumbers(), Numbers({301, 305, 330}));
    EXPECT_EQ(dialog.GetNewBase(), 301u);

    // A dialog of its own, since the first one has already ended with a result.
    RebaseDialog unchanged(StringBuffer(u"C:\\Mimics\\Pump.dorv"), {{StringBuffer(u"Pump"), 101}});
    unchanged.GetBaseEdit()->setText(QStringLiteral("301"));
    unchanged.GetUnchangedButton()->click();
    EXPECT_EQ(unchanged.result(), 2);
    // The typed 301 was valid, but leaving by this button discards it: a caller finds neither
    // numbers nor a base.
    EXPECT_TRUE(unchanged.GetRebasedNumbers().empty());
    EXPECT_FALSE(unchanged.GetNewBase().has_value());
}

// A drawing whose channel binding takes its number from the frame property "Channel"; "Radius" feeds no
// channel.
const std::string kChannelDrawing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
    "<Rectangle Width=\"50\" Height=\"20\">\r\n<Bindings>\r\n"
    "<ChannelValueBinding TargetPropertyName=\"BorderWidth\" ChannelNumber=\"7\"><Bindings>"
    "<FrameBinding TargetPropertyName=\"ChannelNumber\" ExportedPropertyName=\"Channel\"/></Bindings>"
    "</ChannelValueBinding>\r\n"
    "<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Radius\"/>\r\n"
    "</Bindings>\r\n</Rectangle>\r\n</Children>\r\n</RootElement>\r\n";

class FrameRebaseTest : public TestSupport::EditingFixture {
protected:
    FrameRebaseTest()
    {
        // Runs in the constructor body, after the base class and the members are made but before
        // the drawing is loaded.
        TestSupport::EnsureQtApplication();
        application.files[u"C:\\Mimics\\Channel.dorv"] = kChannelDrawing;
        frame->LoadFromPath(StringBuffer(u"C:\\Mimics\\Channel.dorv"));
        // Collected after the load, because the properties come from the bindings in the drawing
        // just read.
        properties = CollectRebaseProperties(frame.Get());
    }

    RefCountedPtr<Frame> frame = MakeRefCounted<Frame>();
    std::vector<ValuePropertyDescriptor*> properties;
};

TEST_F(FrameRebaseTest, TheRowsAreTheFramesChannelPropertiesAndRebaseWritesThemBack)
{
    // The drawing exports two properties, but only "Channel" feeds a channel number; "Radius" sets
    // a corner and must not be offered.
    ASSERT_EQ(properties.size(), 1u);
    properties.front()->SetValueFromText(frame.Get(), u"101");
    const std::vector<RebaseRow> rows = MakeRebaseRows(frame.Get(), properties);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().propertyName, StringBuffer(u"Channel"));
    EXPECT_EQ(rows.front().channelNumber, 101u);

    // The numbers are given in the order of the properties, one for each.
    WriteRebasedNumbers(frame.Get(), properties, {301});
    StringBuffer text;
    properties.front()->GetValueText(frame.Get(), text);
    EXPECT_EQ(text, StringBuffer(u"301"));
}

} // namespace
