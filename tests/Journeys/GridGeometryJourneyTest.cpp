// Places and sizes typed into the property grid: a text that is no finite number is refused as any other
// text the row cannot take, and the drawing keeps every element where it can be seen and clicked.
#include "Journeys/JourneyFixture.h"

#include <string>

#include <QByteArray>
#include <QImage>

#include "DrawingLib/Elements/Element.h"
#include "PG/PGItem.h"
#include "PG/PropertyGrid.h"

namespace Journeys {
namespace {

// A geometry row of an element kind.
struct GeometryRowCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* label;
    const char* element;
    // The property's name, used both to find the grid row and to build the expected refusal.
    const char* row;
};

// A new entry needs a property that refuses all the texts the test types, "----" among them, and
// for which 90 is a valid change, because the test ends by typing 90 and expects one undo step.
const GeometryRowCase GeometryRowCases[] = {
    {"rectangle_x", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "X"},
    {"rectangle_y", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "Y"},
    {"rectangle_width", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "Width"},
    {"rectangle_height", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "Height"},
    {"rectangle_rounding", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "CornerRoundRadius"},
    {"rectangle_border", "<Rectangle Width=\"120\" Height=\"80\" X=\"40\" Y=\"40\"/>", "BorderWidth"},
    {"ellipse_centre", "<Ellipse CenterX=\"100\" CenterY=\"80\" RadiusX=\"50\" RadiusY=\"30\"/>", "CenterX"},
    {"ellipse_radius", "<Ellipse CenterX=\"100\" CenterY=\"80\" RadiusX=\"50\" RadiusY=\"30\"/>", "RadiusY"},
    {"line_start", "<Line X0=\"40\" Y0=\"40\" X1=\"200\" Y1=\"120\"/>", "X0"},
    {"line_end", "<Line X0=\"40\" Y0=\"40\" X1=\"200\" Y1=\"120\"/>", "Y1"},
    {"text_x", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "X"},
    {"text_rotation", "<TextBox Width=\"160\" Height=\"30\" X=\"40\" Y=\"40\" Text=\"Tank\"/>", "Rotation"},
    {"turned_panel_turning_point",
     "<Panel Width=\"120\" Height=\"80\" X=\"60\" Y=\"60\" Rotation=\"30\" FillColor=\"Red\"/>", "OriginOffsetY"},
    {"radar_scale", "<RadarChart X=\"150\" Y=\"150\" Width=\"200\" ScaleBounds=\"45\"/>", "ScaleBounds"},
    {"fill_bar_range", "<FillBar Width=\"40\" Height=\"120\" X=\"40\" Y=\"40\"/>", "RangeEnd"},
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class GridGeometryJourneyTest : public JourneyFixture, public testing::WithParamInterface<GeometryRowCase> {};

TEST_P(GridGeometryJourneyTest, ATextThatIsNoFiniteNumberIsRefusedWithTheMessageOfEveryRefusedText)
{
    const GeometryRowCase& c = GetParam();
    OpenDrawingText("geometry.dorv", std::string("\t\t") + c.element + "\r\n");
    const QByteArray before = SaveAs("before.dorv");
    Click(CentreOf(TopLevelElements().front()));
    ASSERT_EQ(Selected().size(), 1u);
    const uint32_t steps = UndoCount();
    // 1e40 is an ordinary number as text but lies beyond the largest float, about 3.4e38, so it
    // would turn into infinity. "----" is the text for a missing value, which these rows do not
    // take.
    for (const char* typed : {"nan", "inf", "-inf", "1e40", "-1e40", "----"}) {
        SCOPED_TRACE(typed);
        // Counted anew for each text, so that exactly one further dialog has to belong to it.
        const size_t shown = dialogs.TaskDialogs().size();
        TypeIntoGridRow(c.row, typed);
        ASSERT_EQ(dialogs.TaskDialogs().size(), shown + 1) << "the text was taken without a word";
        const Platform::TaskDialogConfig& refusal = dialogs.TaskDialogs().back();
        EXPECT_EQ(refusal.mainInstruction, u"Error setting property");
        // For "nan" typed into row X this reads: "nan" is not a valid value for the "X" property.
        EXPECT_EQ(refusal.content, u"\"" + QString::fromUtf8(typed).toStdU16String() +
                                       u"\" is not a valid value for the \"" +
                                       QString::fromUtf8(c.row).toStdU16String() + u"\" property.");
        // A refusal can leave the row's editor open with the bad text in it; Escape drops that
        // text before the next one is typed.
        if (QWidget* editor = Grid().GetInplace())
            PressKey(editor, Qt::Key_Escape);
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_FALSE(IsModified());
    }
    EXPECT_EQ(SaveAs("refused.dorv").toStdString(), before.toStdString());
    // A finite value is still taken.
    ASSERT_TRUE(TypeIntoGridRow(c.row, "90"));
    // Shows that the row could be edited all along, so the refusals came from the texts.
    EXPECT_EQ(UndoCount(), steps + 1);
    ExpectNoFatalReports("typing numbers that are none");
}

// Makes one test of each table entry, named by its label, so a failure names the row at fault.
INSTANTIATE_TEST_SUITE_P(EveryGeometryRow, GridGeometryJourneyTest, testing::ValuesIn(GeometryRowCases),
                         [](const testing::TestParamInfo<GeometryRowCase>& info) {
                             return std::string(info.param.label);
                         });

// Where "----" means none (a fill bar's live value, a chart's scale that follows its runs), it is still taken
// from typing and saved as such.
using GridMissingValueJourneyTest = JourneyFixture;

TEST_F(GridMissingValueJourneyTest, TheMissingValueIsTakenWhereItMeansNone)
{
    const struct {
        const char* element;
        const char* row;
    } rows[] = {
        {"<FillBar Width=\"40\" Height=\"120\" X=\"40\" Y=\"40\" Value=\"30\"/>", "Value"},
        {"<TrendChart Width=\"300\" Height=\"160\" X=\"40\" Y=\"40\" TopOverrideValue=\"80\"/>",
         "TopOverrideValue"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        OpenDrawingText("missing.dorv", std::string("\t\t") + r.element + "\r\n");
        Click(CentreOf(TopLevelElements().front()));
        ASSERT_EQ(Selected().size(), 1u);
        const size_t shown = dialogs.TaskDialogs().size();
        ASSERT_TRUE(TypeIntoGridRow(r.row, "----"));
        EXPECT_EQ(dialogs.TaskDialogs().size(), shown) << "taken without a word";
        // Each round opens its own drawing, so the count starts from zero again.
        EXPECT_EQ(UndoCount(), 1u);
        // The row's name is also the attribute's name in the file, as in Value="----".
        EXPECT_TRUE(SaveAs("saved.dorv").contains(QByteArray(r.row) + "=\"----\""));
    }
}

// The descriptions the grid shows under a row, as the user reads them on choosing the row.
using GridDescriptionJourneyTest = JourneyFixture;

TEST_F(GridDescriptionJourneyTest, TheFillBarValueAndTheButtonClickActionsReadAsEnglish)
{
    struct Case {
        const char* element;
        const char* row;
        const char16_t* description;
    };
    // The descriptions are compared whole, so a change to their wording has to be made here too.
    const Case cases[] = {
        {"<FillBar Width=\"40\" Height=\"160\" X=\"40\" Y=\"40\"/>", "Value",
         u"Value to be displayed. You would usually bind this to a data source such as a ZA Ridoza Channel Value."},
        {"<Button Width=\"80\" Height=\"30\" X=\"40\" Y=\"40\"/>", "ClickActions",
         u"A list of actions performed when the end user clicks. When more than one action is specified, they are "
         u"initiated all at once."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        OpenDrawingText("described.dorv", std::string("\t\t") + c.element + "\r\n");
        Click(CentreOf(TopLevelElements().front()));
        ASSERT_EQ(Selected().size(), 1u);
        // A click on the row's name chooses it without opening its editor.
        PG::Item* row = GridRow(c.row);
        ASSERT_NE(row, nullptr);
        int32_t top = 0;
        int32_t level = 0;
        ASSERT_TRUE(Grid().FindRowTop(row, top, level)) << "the grid does not show the row";
        // Half the value column's left edge is the middle of the name column, and half the row's
        // height below its top is the row's middle. With the column at 120 and a row 20 high at
        // 40, the click goes to (60, 50).
        ClickWidget(Grid().GetArea(), QPoint(Grid().GetValueColumnLeft() / 2, top + row->GetHeight() / 2));
        // Makes sure the click chose this very row before its description is compared.
        ASSERT_EQ(Grid().GetSelectedItem(), row);
        EXPECT_EQ(std::u16string(row->GetDescription().View()), c.description);
    }
}

// The question offered when a chosen picture lacks its themed variants speaks of what the converter does
// today: palette pictures are converted too, so no note warns of them.
TEST_F(GridDescriptionJourneyTest, TheThemedPicturesQuestionNoLongerWarnsOfPalettePictures)
{
    OpenDrawingText("pictured.dorv", "");
    // An indexed image stores positions in its colour table, so the saved PNG is a palette
    // picture; every pixel here takes the second colour.
    QImage picture(8, 8, QImage::Format_Indexed8);
    picture.setColorCount(2);
    picture.setColor(0, qRgb(200, 40, 40));
    picture.setColor(1, qRgb(40, 40, 200));
    picture.fill(1);
    ASSERT_TRUE(picture.save(Path("pump.png")));
    // Both answers are set before the button is pressed, because the dialogs come up while the
    // press is being handled.
    dialogs.AnswerFileDialog(Path("pump.png").toStdU16String());
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    PressRibbonButton(ImageCommand);
    ASSERT_FALSE(dialogs.TaskDialogs().empty());
    const Platform::TaskDialogConfig& question = dialogs.TaskDialogs().front();
    EXPECT_EQ(question.mainInstruction, u"Create Themed Images?");
    EXPECT_EQ(question.content.find(u"pallete"), std::u16string::npos)
        << QString::fromStdU16String(question.content).toStdString();
    EXPECT_EQ(question.content.find(u"Note:"), std::u16string::npos);
    // The text has to end with the line for the night variant, whose name comes from pump.png, so
    // no remark of any wording can follow it.
    EXPECT_TRUE(question.content.ends_with(u"pump_Night.png (brightness down to 20%)\r\n"))
        << QString::fromStdU16String(question.content).toStdString();
}

} // namespace
} // namespace Journeys
