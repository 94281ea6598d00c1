#include "Journeys/JourneyFixture.h"

#include <QWidget>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "EditArea.h"
#include "ISelection.h"

namespace Journeys {
namespace {

// Counts the selection's changes while it lives, as the grid, the pane and the ribbon each follow them.
class SelectionChangeCounter {
public:
    explicit SelectionChangeCounter(ISelection* selection) : _selection(selection)
    {
        Drawing::SubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnChanged, this);
    }
    ~SelectionChangeCounter()
    {
        Drawing::UnsubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnChanged, this);
    }
    SelectionChangeCounter(const SelectionChangeCounter&) = delete;
    SelectionChangeCounter& operator=(const SelectionChangeCounter&) = delete;

    // The changes since the last call.
    int Take() { return std::exchange(_count, 0); }

private:
    static void OnChanged(void* context, ISelection*, const SelectionChange&)
    {
        ++static_cast<SelectionChangeCounter*>(context)->_count;
    }

    ISelection* _selection;
    int _count = 0;
};

using SelectionChangesJourneyTest = JourneyFixture;

// Each key is one operation on many elements, and the grid, the pane and the ribbon follow it once: one
// selection change, not one per element.
TEST_F(SelectionChangesJourneyTest, SelectAllAndDeleteEachChangeTheSelectionOnce)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_GE(elements.size(), 3u);
    Click(CentreOf(elements.front()));
    ASSERT_EQ(Selected().size(), 1u);
    SelectionChangeCounter changes(Canvas().GetSelection());

    PressKey(CanvasWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(Selected(), elements);

    PressKey(CanvasWidget(), Qt::Key_Delete);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(TopLevelElements().empty());

    // The elements come back unselected, and go again, without touching the empty selection.
    PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TopLevelElements(), elements);
    PressKey(CanvasWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(TopLevelElements().empty());
    EXPECT_EQ(changes.Take(), 0);
    ExpectNoFatalReports("select all, delete, undo, redo");
}

// Cut of everything empties the selection in one change; its undo and redo leave the empty selection alone.
TEST_F(SelectionChangesJourneyTest, CutOfEverythingChangesTheSelectionOnce)
{
    Open(SourcePath("samples/shapes.dorv"));
    ASSERT_TRUE(HasWindow());
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    ASSERT_GE(elements.size(), 3u);
    PressKey(CanvasWidget(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Selected(), elements);
    SelectionChangeCounter changes(Canvas().GetSelection());

    PressKey(CanvasWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(TopLevelElements().empty());

    PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TopLevelElements(), elements);
    PressKey(CanvasWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(TopLevelElements().empty());
    EXPECT_EQ(changes.Take(), 0);
    ExpectNoFatalReports("select all, cut, undo, redo");
}

} // namespace
} // namespace Journeys
