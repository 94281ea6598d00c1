/*
 * Types text into rows of the property grid and judges the result by the bytes of the saved
 * drawing and the number of undo steps. One table feeds two parameterized tests: an accepted value
 * must record a single step whose undo restores the earlier save, and a refused text must leave
 * both the step count and the bytes alone. Each test opens its own drawing of one element, so
 * cases share nothing.
 */
#include "Journeys/JourneyFixture.h"

#include <string>

#include <QByteArray>

#include "DrawingLib/Elements/Element.h"
#include "PG/PropertyGrid.h"

namespace Journeys {
namespace {

// A row of the property grid that takes a typed value (colour and path rows choose in their dialogs instead): the element it belongs to, what is typed, what the saved
// drawing then holds, and a text the row refuses (empty: every text is a value).
struct GridRowCase {
    const char* label;
    const char* element;
    const char* row;
    const char* typed;
    // Searched for in the whole saved file, so it must be absent before the typing: the border row
    // starts at BorderWidth="2" and is looked for as "7".
    const char* saved;
    const char* refused;
};

const GridRowCase GridRowCases[] = {
    {"coordinate", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\" BorderWidth=\"2\"/>", "BorderWidth", "7",
     "BorderWidth=\"7\"", "seven"},
    {"rounding radius", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "CornerRoundRadius", "12",
     "CornerRoundRadius=\"12\"", "x"},
    {"text", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "Text", "Pump room",
     "Text=\"Pump room\"", ""},
    {"float", "<FillBar Width=\"40\" Height=\"160\" X=\"40\" Y=\"40\"/>", "RangeEnd", "150", "RangeEnd=\"150\"",
     "lots"},
    {"whole number", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "TabIndex", "4",
     "TabIndex=\"4\"", "-x"},
    {"yes or no", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "Multiline", "True",
     "Multiline=\"True\"", ""},
    {"choice", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "HorzAlignment", "Right",
     "HorzAlignment=\"Right\"", ""},
};

class GridRowTest : public JourneyFixture, public testing::WithParamInterface<GridRowCase> {};

TEST_P(GridRowTest, TypedValueLandsAndOneUndoGivesTheBytesBack)
{
    const GridRowCase& c = GetParam();
    OpenDrawingText("typed.dorv", std::string("\t\t") + c.element + "\r\n");
    // The reference is the editor's own save, not the text opened above, so differences in how the
    // editor writes a file cannot fail the comparison after the undo.
    const QByteArray before = SaveAs("before.dorv");
    Click(CentreOf(TopLevelElements().front()));
    ASSERT_EQ(Selected().size(), 1u);
    const uint32_t steps = UndoCount();

    ASSERT_TRUE(TypeIntoGridRow(c.row, c.typed)) << "no editor opened on the row";
    const QByteArray typed = SaveAs("typed.dorv");
    EXPECT_TRUE(typed.contains(c.saved)) << typed.toStdString();
    // Typing several characters, such as "150", still has to count as one step, because the single
    // undo below must take all of it back.
    EXPECT_EQ(UndoCount(), steps + 1);

    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("undone.dorv").toStdString(), before.toStdString());
}

TEST_P(GridRowTest, RefusedTextChangesNeitherDrawingNorHistory)
{
    const GridRowCase& c = GetParam();
    if (*c.refused == '\0')
        GTEST_SKIP() << "the row refuses no text";
    OpenDrawingText("typed.dorv", std::string("\t\t") + c.element + "\r\n");
    const QByteArray before = SaveAs("before.dorv");
    Click(CentreOf(TopLevelElements().front()));
    const uint32_t steps = UndoCount();

    TypeIntoGridRow(c.row, c.refused);
    // The editor stays open on a refused text; Escape gives up the edit.
    if (QWidget* editor = Grid().GetInplace())
        PressKey(editor, Qt::Key_Escape);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(SaveAs("refused.dorv").toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(EveryTypedRowKind, GridRowTest, testing::ValuesIn(GridRowCases),
                         [](const testing::TestParamInfo<GridRowCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, so "whole number" becomes
                             // "whole_number". A label with other punctuation would need more
                             // replacing here.
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace Journeys
