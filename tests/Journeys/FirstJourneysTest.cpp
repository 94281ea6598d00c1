/*
 * Walks two basic journeys on the shapes sample: selecting, deleting and undoing an element, then
 * playing and stopping. The first saves before the delete and again after the undo, so the two
 * files show whether anything was lost.
 */
#include "Journeys/JourneyFixture.h"

#include <QWidget>

#include "DrawingLib/Elements/Element.h"

namespace Journeys {
namespace {

using FirstJourneysTest = JourneyFixture;

TEST_F(FirstJourneysTest, AClickSelectsAnElementDeleteRemovesItAndUndoGivesTheSavedBytesBack)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    const QByteArray before = SaveAs("before.dorv");
    ASSERT_FALSE(before.isEmpty());
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_FALSE(elements.empty());

    Click(CentreOf(elements.front()));
    ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{elements.front()});
    PressKey(CanvasWidget(), Qt::Key_Delete);
    EXPECT_EQ(TopLevelElements().size(), elements.size() - 1);
    EXPECT_TRUE(IsModified());

    PressRibbonButton(UndoCommand);
    EXPECT_EQ(TopLevelElements().size(), elements.size());
    // The bytes also cover the element's order and values, which the count above cannot tell.
    EXPECT_EQ(SaveAs("after.dorv"), before);
}

TEST_F(FirstJourneysTest, StartShowsLiveValuesAndStopReturnsToEditing)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    Start();
    WaitForDeliveries(2);
    EXPECT_TRUE(IsPlaying());
    Stop();
    EXPECT_FALSE(IsPlaying());
}

} // namespace
} // namespace Journeys
