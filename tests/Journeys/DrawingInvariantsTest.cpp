/*
 * Puts each drawing found in two source folders through four runs in the editor: clicks while
 * editing, clicks while playing, a byte comparison of two saves, and closing. The drawing's path
 * is the test parameter, and the fixture turns it back into a file to open. Each test first asks
 * whether a known fault rules its row out, then opens the drawing, and returns early if either
 * step says so. A drawing that the editor refuses with a message therefore passes.
 */
#include "Journeys/JourneyFixture.h"
#include "Journeys/KnownFaults.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "DrawingLib/Elements/Element.h"

namespace Journeys {
namespace {

// Every drawing of the samples and of the test fixtures: a drawing added there joins the table.
std::vector<std::string> DrawingsUnderTest()
{
    std::vector<std::string> drawings;
    for (const char* folder : {"samples", "tests/fixtures/drawings"}) {
        const QDir dir(SourcePath(folder));
        // Subfolders are not searched, and sorting by name keeps the rows in the same order from
        // run to run. A folder that does not exist yields an empty list and so no rows.
        for (const QString& name : dir.entryList({"*.dorv"}, QDir::Files, QDir::Name))
            drawings.push_back(std::string(folder) + "/" + name.toStdString());
    }
    return drawings;
}

// GoogleTest accepts only letters, digits and underscores here and wants each name once.
// "samples/pump-1.dorv" becomes "pump-1", then "sample_pump-1", then "sample_pump_1"; the prefix
// keeps it apart from a fixture drawing of the same name. Two files in one folder must differ in
// more than punctuation.
std::string RowName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = QFileInfo(QString::fromStdString(info.param)).completeBaseName().toStdString();
    if (info.param.rfind("samples/", 0) == 0)
        name = "sample_" + name;
    // The unsigned char parameter matters: std::isalnum is undefined for the negative values a
    // plain char can hold in non-ASCII names.
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class DrawingInvariantsTest : public JourneyFixture, public testing::WithParamInterface<std::string> {
protected:
    // Skips the row while it would meet a fault whose mending is under way.
    void SkipWhileUnmended(JourneyStep step)
    {
        // GTEST_SKIP returns from this method only, so each caller has to check IsSkipped() and
        // return itself.
        if (const auto fault = UnmendedFault(SourcePath(QString::fromStdString(GetParam())), step))
            GTEST_SKIP() << *fault;
    }

    // Opens the row's drawing; false when the editor refused it, which it must do with a message.
    bool OpenRow()
    {
        Open(SourcePath(QString::fromStdString(GetParam())));
        if (HasWindow())
            return true;
        EXPECT_FALSE(dialogs.TaskDialogs().empty() && dialogs.MessageBoxes().empty())
            << "the editor refused " << GetParam() << " without a word";
        return false;
    }

    // A press and release, then a double click, at the centre of every element and on the empty canvas; a
    // mode a double click entered is left with Escape.
    void ClickEverywhere(const std::string& mode)
    {
        // All pixels are worked out before the first click; afterwards only the number of elements
        // is used, never the pointers, whatever the clicks do to the drawing.
        const std::vector<Drawing::Element*> elements = TopLevelElements();
        std::vector<QPoint> points;
        for (Drawing::Element* element : elements)
            points.push_back(CentreOf(element));
        if (const std::optional<QPoint> empty = EmptyCanvasPixel())
            points.push_back(*empty);
        // The empty spot, if there is one, comes last: with three elements, indices 0 to 2 are
        // elements and 3 is the empty canvas. A click may close the window, hence the repeated
        // checks; the caller reports the loss.
        for (size_t index = 0; index < points.size() && HasWindow(); ++index) {
            const std::string where = mode + ", " +
                                      (index < elements.size() ? "element " + std::to_string(index) : "empty canvas");
            Click(points[index]);
            ExpectNoFatalReports("a click in " + where);
            if (!HasWindow())
                break;
            DoubleClick(points[index]);
            ExpectNoFatalReports("a double click in " + where);
            if (HasWindow())
                PressKey(CanvasWidget(), Qt::Key_Escape);
        }
    }
};

TEST_P(DrawingInvariantsTest, ClicksInEditModeRaiseNoAssertion)
{
    SkipWhileUnmended(JourneyStep::EditPresses);
    if (IsSkipped())
        return;
    if (!OpenRow())
        return;
    ClickEverywhere("edit mode");
    EXPECT_TRUE(HasWindow()) << "a click closed the window";
}

TEST_P(DrawingInvariantsTest, ClicksInPlayModeRaiseNoAssertionWhileValuesArrive)
{
    SkipWhileUnmended(JourneyStep::PlayPresses);
    if (IsSkipped())
        return;
    if (!OpenRow())
        return;
    Start();
    WaitForDeliveries(1);
    ClickEverywhere("play mode");
    // Fatal, so that the wait and the stop below run only with a window open.
    ASSERT_TRUE(HasWindow()) << "a click closed the window";
    WaitForDeliveries(1);
    Stop();
}

TEST_P(DrawingInvariantsTest, SelectingPlayingAndStoppingChangeNoSavedByte)
{
    SkipWhileUnmended(JourneyStep::EditPresses);
    if (IsSkipped())
        return;
    if (!OpenRow())
        return;
    // The baseline is the editor's own save, not the file on disk, so differences in how the
    // source file was written do not count.
    const QByteArray before = SaveAs("A.dorv");
    ASSERT_FALSE(before.isEmpty()) << "Save As wrote nothing";
    for (Drawing::Element* element : TopLevelElements())
        Click(CentreOf(element));
    if (const std::optional<QPoint> empty = EmptyCanvasPixel())
        Click(*empty);
    else
        PressKey(CanvasWidget(), Qt::Key_Escape);
    Start();
    WaitForDeliveries(2);
    Stop();
    const QByteArray after = SaveAs("B.dorv");
    EXPECT_EQ(after.toStdString(), before.toStdString());
}

TEST_P(DrawingInvariantsTest, FileCloseEndsCleanlyAlsoWithUnsavedChangesAnsweredNo)
{
    SkipWhileUnmended(JourneyStep::EditPresses);
    if (IsSkipped())
        return;
    if (!OpenRow())
        return;
    CloseWindow();
    EXPECT_FALSE(HasWindow()) << "File › Close left the window open";

    if (!OpenRow())
        return;
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    // A drawing without elements has nothing to delete, so its second close runs with no change
    // made.
    if (!elements.empty()) {
        Click(CentreOf(elements.front()));
        PressKey(CanvasWidget(), Qt::Key_Delete);
        ASSERT_TRUE(IsModified()) << "Delete changed nothing";
    }
    CloseWindow(AnswerNo);
    EXPECT_FALSE(HasWindow()) << "File › Close left the window open";
}

// The list is built when GoogleTest registers the tests, before any fixture object exists, so
// DrawingsUnderTest cannot rely on SetUp.
INSTANTIATE_TEST_SUITE_P(EveryDrawing, DrawingInvariantsTest, testing::ValuesIn(DrawingsUnderTest()), RowName);

} // namespace
} // namespace Journeys
