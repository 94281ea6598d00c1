/*
 * Types a value into each editable ribbon box listed in a table and checks the effect in the bytes
 * of the saved drawing. Every case opens the same drawing of a text box and a panel, selects the
 * element its box works on, then types into the box's line edit and presses Return. One test
 * expects an accepted value to cost a single undo step that restores the earlier bytes; the other
 * expects a refused text to leave bytes and history alone.
 */
#include "Journeys/JourneyFixture.h"

#include <string>

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "DrawingLib/Elements/Element.h"
#include "Ribbon/QtRibbon.h"

namespace Journeys {
namespace {

enum class Box { GridSpacing, FontFamily, FontSize };

// An editable box of the ribbon: what is selected first, what is typed, what the saved drawing then holds, and a
// text the box refuses. A fault still being mended elsewhere skips the case with its name.
struct RibbonBoxCase {
    const char* label;
    Box box;
    const char* typed;
    // A fragment searched for in the saved text, not the whole of it. For the sizes it also holds
    // the family, so typing 20 must turn "Segoe UI;12.0;" into "Segoe UI;20.0;" with the family
    // kept.
    const char* saved;
    const char* refused;
    const char* unmendedFault;
};

const RibbonBoxCase RibbonBoxCases[] = {
    {"grid_spacing", Box::GridSpacing, "15", "GridSpacing=\"15\"", "wide", nullptr},
    {"font_family", Box::FontFamily, "DejaVu Sans", "Font=\"DejaVu Sans;", "", nullptr},
    {"font_size_in_the_list", Box::FontSize, "20", "Font=\"Segoe UI;20.0;", "huge", nullptr},
    {"font_size_not_in_the_list", Box::FontSize, "13", "Font=\"Segoe UI;13.0;", "", nullptr},
};

class RibbonBoxTest : public JourneyFixture, public testing::WithParamInterface<RibbonBoxCase> {
protected:
    void SetUp() override
    {
        if (GetParam().unmendedFault != nullptr)
            GTEST_SKIP() << GetParam().unmendedFault;
        OpenDrawingText("boxes.dorv", "\t\t<TextBox Width=\"200\" Height=\"40\" X=\"40\" Y=\"40\" Font=\"Segoe UI;12.0;B;N;N\" "
                                      "Text=\"Settling tank\"/>\r\n\t\t<Panel Width=\"160\" Height=\"120\" X=\"300\" Y=\"40\" "
                                      "FillColor=\"Cyan\"/>\r\n");
    }

    // Selects what the box works on and gives its editor: the panel for the grid spacing, the text box for the
    // font.
    QComboBox* SelectAndFindBox()
    {
        Platform::Ribbon::QtRibbon& ribbon = Ribbon();
        if (GetParam().box == Box::GridSpacing) {
            // The panel is written last in SetUp and the text box first, so back() and front()
            // here depend on that order.
            Click(CentreOf(TopLevelElements().back()));
            const int tab = ribbon.FindTab(ContainerTab);
            if (tab < 0)
                return nullptr;
            // The tab must be current before the search below, because Qt reports widgets on a
            // page that is not shown as invisible.
            ClickWidget(ribbon.GetTabs()->tabBar(), ribbon.GetTabs()->tabBar()->tabRect(tab).center());
            for (QComboBox* combo : ribbon.GetTabs()->widget(tab)->findChildren<QComboBox*>())
                if (combo->isEditable() && combo->isVisible())
                    return combo;
            return nullptr;
        }
        Click(CentreOf(TopLevelElements().front()));
        const Platform::Ribbon::FontControlWidgets font = ribbon.GetFontControl(FontControlCommand);
        if (font.family != nullptr && !font.family->isVisible())
            RibbonButton(0);
        return GetParam().box == Box::FontFamily ? static_cast<QComboBox*>(font.family) : font.size;
    }
};

TEST_P(RibbonBoxTest, TypedValueAndReturnLandAndOneUndoGivesTheBytesBack)
{
    const RibbonBoxCase& c = GetParam();
    const QByteArray before = SaveAs("before.dorv");
    QComboBox* box = SelectAndFindBox();
    ASSERT_NE(box, nullptr) << "the ribbon shows no such box";
    // Counted after the selection, so that only steps made by the typing enter the comparison.
    const uint32_t steps = UndoCount();

    ClickWidget(box->lineEdit());
    ReplaceTextAndReturn(box->lineEdit(), c.typed);
    ExpectNoFatalReports("typing into the box");
    const QByteArray typed = SaveAs("typed.dorv");
    EXPECT_TRUE(typed.contains(c.saved)) << typed.toStdString();
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(box->currentText(), QString(c.typed));

    PressRibbonButton(UndoCommand);
    // Equal bytes show that the one undo took back everything the typing changed.
    EXPECT_EQ(SaveAs("undone.dorv").toStdString(), before.toStdString());
}

TEST_P(RibbonBoxTest, RefusedTextChangesNeitherDrawingNorHistory)
{
    const RibbonBoxCase& c = GetParam();
    if (*c.refused == '\0')
        GTEST_SKIP() << "the box refuses no text";
    const QByteArray before = SaveAs("before.dorv");
    QComboBox* box = SelectAndFindBox();
    ASSERT_NE(box, nullptr) << "the ribbon shows no such box";
    const uint32_t steps = UndoCount();

    ClickWidget(box->lineEdit());
    ReplaceTextAndReturn(box->lineEdit(), c.refused);
    ExpectNoFatalReports("typing a refused text into the box");
    EXPECT_EQ(UndoCount(), steps);
    // Read before the last save, so that saving cannot influence the answer.
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(SaveAs("refused.dorv").toStdString(), before.toStdString());
}

// The label becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryEditableBox, RibbonBoxTest, testing::ValuesIn(RibbonBoxCases),
                         [](const testing::TestParamInfo<RibbonBoxCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Journeys
