/*
 * Drives the ribbon commands that order, align, rotate, flip and resize elements, set container
 * options, and act on panels, frames and tab pages. A typical test puts elements under the root,
 * fills the fixture's shared selection, lets the headless ribbon refresh so the handlers state
 * their properties, and then executes a command by its id. Results are read back from the
 * elements, from the undo history and from the state the ribbon stored. Selection order matters,
 * because the first selected element is the reference for alignments and the outermost one for
 * ordering. Commands about the context point need a popup opened there first, which records the
 * point they work with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "HeadlessRibbonFixture.h"
#include "Ribbon/Ribbon.h"
#include "RibbonCommandHandlers/ContainerLayoutRCH.h"
#include "RibbonCommandHandlers/ContextMenuRCH.h"
#include "RibbonCommandIds.h"
#include "ViewStates/RotationVS.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// A rectangle that notes its destruction, and that may answer a natural size.
class WatchedRectangle : public Drawing::Rectangle {
public:
    // Tells the test when the last reference is gone. An element without a flag is destroyed
    // silently.
    ~WatchedRectangle() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    // Returns false while no natural size is set, which makes the element one that Restore Size
    // cannot act on. A null `size` is allowed, so a caller can ask only whether a natural size
    // exists.
    bool GetContentSize(SizeF* size) const override
    {
        if (!natural)
            return false;
        if (size != nullptr)
            *size = *natural;
        return true;
    }

    // Not owned. The bool must outlive the element, and the undo history can keep the element
    // alive longer than the drawing and the test's own pointers do.
    bool* destroyed = nullptr;
    // Empty by default, so a test gives a natural size only to the elements that Restore Size
    // should change.
    std::optional<SizeF> natural;
};

// The window's handlers bound to the headless ribbon.
class ArrangeCommandsTest : public TestSupport::HeadlessRibbonFixture {
protected:
    // Invalidates the command before refreshing, so the answer comes from its handler now and not
    // from what an earlier refresh stored. This lets a test ask again right after changing the
    // selection or an element.
    bool Enabled(uint32_t id)
    {
        headless->InvalidateUICommand(id, InvalidationsAllProperties, PropertyKey::None);
        headless->Refresh();
        return headless->IsEnabled(id);
    }
    // Works like Enabled but gives the stored state as a whole. The reference points into the
    // ribbon's own record, so read the wanted field at once; the id must be one the ribbon has
    // state for.
    const CommandState& StateOf(uint32_t id)
    {
        headless->InvalidateUICommand(id, InvalidationsAllProperties, PropertyKey::None);
        headless->Refresh();
        return *headless->GetState(id);
    }
    // Refreshes first so that pending changes, such as a new selection, are settled before the
    // command executes. Unlike Enabled it does not invalidate the command itself.
    HRESULT Run(uint32_t id)
    {
        headless->Refresh();
        return headless->Execute(id);
    }
    // Stands for text typed into the grid spacing box, handed over as the StringValue of the
    // execution. The tests below expect S_OK for text that is taken and S_FALSE for text that is
    // refused.
    HRESULT Type(const std::u16string& text)
    {
        PropVariant value;
        value.SetString(text);
        headless->Refresh();
        return headless->Execute(GridSpacingCommand, &PropertyKey::StringValue, &value);
    }
    // Passes the wanted new state along with the execution, so the test decides between on and off
    // and does not depend on what the toggle showed before.
    HRESULT Toggle(uint32_t id, bool on)
    {
        PropVariant value;
        value.SetBool(on);
        headless->Refresh();
        return headless->Execute(id, &PropertyKey::BooleanValue, &value);
    }
    // Replaces the selection and hands the elements over in the order given. The tests rely on
    // that order: the first element stays put in an alignment and ends up outermost when ordering.
    void Select(std::vector<Element*> elements) { selection->SetElements(elements); }
    // Opens a context popup at a point of the drawing, as a right click there does.
    void ContextAt(float x, float y)
    {
        // The popup takes desktop coordinates, so the point goes from drawing units to the view's
        // device-independent units, then to its pixels, and last through the widget to the
        // desktop. Leaving out a step would open the popup over something else once the view is
        // scaled or moved.
        const PointF w = area->DrawingToScreen(x, y);
        const PixelPoint p = area->DipsToPixels(w.x, w.y);
        const QPoint global = area->GetHWnd()->mapToGlobal(QPoint(p.x, p.y));
        area->ShowContextMenu(global.x(), global.y());
    }
    // Lists the children from back to front: index 0 is drawn furthest back, and the last child
    // lies in front.
    std::vector<Element*> Children(IContainer* container)
    {
        std::vector<Element*> children;
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            children.push_back(container->GetChild(i));
        return children;
    }
    // The handler registered for the overlapped elements list also finds the tab under the context
    // point, which the page removal test asks it for.
    SelectCommandHandler& ContextHandler() { return *dynamic_cast<SelectCommandHandler*>(table->Find(OverlappedElementsCommand)); }
    // Names the pages from 1 while indexes count from 0, so page index 0 is "Page1". The pages are
    // appended directly and not through a command, so building the panel leaves no undo step
    // behind.
    RefCountedPtr<TabPanel> AddTabPanel(uint32_t pages)
    {
        RefCountedPtr<TabPanel> panel = Add<TabPanel>(Root(), {100, 100, 300, 200});
        for (uint32_t i = 0; i < pages; ++i) {
            const RefCountedPtr<TabPage> page = MakeRefCounted<TabPage>();
            page->SetPageName(StringBuffer::Formatted(u"Page%u", i + 1));
            panel->AppendChild(page.Get());
        }
        panel->SetSelectedPageIndex(0);
        return panel;
    }
    // The middle of a page's tab, in drawing coordinates.
    PointF TabCentre(TabPanel& panel, uint32_t page)
    {
        // Stays at the origin when no tab with this index is laid out, so callers pass the index
        // of an existing page.
        PointF centre{};
        panel.LayoutTabs([&](uint32_t index, const Drawing::Rect& outline, const Drawing::Rect&, bool, bool, bool*) {
            if (index == page)
                centre = {outline.x + outline.width / 2, outline.y + outline.height / 2};
        });
        // The outlines are relative to the panel, whereas ContextAt expects drawing coordinates.
        // For a panel at (100, 100) the transform adds that offset to the centre.
        return GetElementToRootTransform(&panel).TransformPoint(centre);
    }
    // The cast is unchecked and relies on the children being tab pages, as AddTabPanel makes them.
    std::vector<std::string> PageNames(TabPanel& panel)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < panel.GetChildCount(); ++i)
            names.push_back(static_cast<TabPage*>(panel.GetChild(i))->GetPageName().ToUtf8());
        return names;
    }

};

} // namespace

// Arrange --------------------------------------------------------------------------------------------------------

TEST_F(ArrangeCommandsTest, BringToFrontAndSendToBackKeepTheFirstSelectedOutermostAndUndoRestoresTheOrder)
{
    // All four share the same place and size, so only their order among the root's children tells
    // them apart.
    Element* a = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10}).Get();
    Element* b = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10}).Get();
    Element* c = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10}).Get();
    Element* d = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10}).Get();
    const std::vector<Element*> original = {a, b, c, d};
    struct Row {
        uint32_t command;
        std::vector<Element*> order;
        const char* undoName;
    };
    // With c selected before a, bringing to front leaves b and d behind and puts c last, giving b,
    // d, a, c. Moving them to the front one by one in selection order would end with a on top
    // instead. Sending to back mirrors this: c takes index 0 and a follows.
    for (const Row& row : {Row{BringToFrontCommand, {b, d, a, c}, "Bring to front"},
                           Row{SendToBackCommand, {c, a, b, d}, "Send to back"}}) {
        // Selected against their drawing order, so that sending to back can tell selection order
        // (c, a) from child order (a, c).
        Select({c, a});
        EXPECT_TRUE(Enabled(row.command));
        EXPECT_EQ(Run(row.command), S_OK);
        EXPECT_EQ(Children(Root()), row.order) << row.undoName;
        EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), row.undoName);
        history->Undo();
        EXPECT_EQ(Children(Root()), original) << row.undoName;
        history->Redo();
        EXPECT_EQ(Children(Root()), row.order) << row.undoName;
        // Puts the original order back, because the expected order of the next row starts from a,
        // b, c, d.
        history->Undo();
    }
}

// The command may be executed with such a selection and still returns S_OK, but it must neither
// move anything nor record an undo step.
TEST_F(ArrangeCommandsTest, BringToFrontLeavesElementsOfDifferentContainersAlone)
{
    auto panel = Add<Drawing::Panel>(Root(), {0, 0, 100, 100});
    auto inner = Add<Drawing::Rectangle>(panel.Get(), {0, 0, 10, 10});
    // Lies in front of `inner`, as the last rectangle lies in front of `outer`. Without these two,
    // both selected elements would already be frontmost and a move would not show in the snapshot.
    Add<Drawing::Rectangle>(panel.Get(), {0, 0, 10, 10});
    auto outer = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10});
    Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10});
    Select({inner.Get(), outer.Get()});
    const std::string before = Snapshot();
    EXPECT_EQ(Run(BringToFrontCommand), S_OK);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(history->CanUndo());
}

TEST_F(ArrangeCommandsTest, EachAlignmentMovesTheOthersToTheFirstAndUndoGivesEachItsOwnPlace)
{
    // The first is 100 × 40 at (10, 20); the others lie elsewhere with sizes of their own.
    auto first = Add<Drawing::Rectangle>(Root(), {10, 20, 100, 40});
    // The sizes differ from the first element's and from each other's, so aligning a centre or a
    // far edge gives a different location for each element.
    auto second = Add<Drawing::Rectangle>(Root(), {200, 300, 50, 10});
    auto third = Add<Drawing::Rectangle>(Root(), {400, 100, 20, 60});
    struct Row {
        uint32_t command;
        // Where the second and third element's location ends along the command's axis.
        float second, third;
    };
    // The first element spans x 10 to 110 and y 20 to 60. Its centre x is 60, so the second, 50
    // wide, lands at 60 - 25 = 35 and the third, 20 wide, at 50. Its right edge is 110, giving 60
    // and 90. Vertically the middle is 40, giving 35 and 10, and the bottom is 60, giving 50 and
    // 0.
    const Row rows[] = {
        {AlignLeftCommand, 10, 10},  {AlignCenterCommand, 35, 50}, {AlignRightCommand, 60, 90},
        {AlignTopCommand, 20, 20},   {AlignMiddleCommand, 35, 10}, {AlignBottomCommand, 50, 0},
    };
    for (const Row& row : rows) {
        // Left, centre and right alignment move along x, the other three along y. This picks which
        // coordinate must change and which must keep its value.
        const bool horizontal = row.command == AlignLeftCommand || row.command == AlignCenterCommand || row.command == AlignRightCommand;
        Select({first.Get(), second.Get(), third.Get()});
        ASSERT_TRUE(Enabled(row.command)) << row.command;
        EXPECT_EQ(Run(row.command), S_OK);
        auto along = [&](Drawing::Rectangle& r) { return horizontal ? r.GetLocation().x : r.GetLocation().y; };
        EXPECT_EQ(along(*second), row.second) << row.command;
        EXPECT_EQ(along(*third), row.third) << row.command;
        EXPECT_EQ(first->GetLocation().x, 10);
        EXPECT_EQ(first->GetLocation().y, 20);
        // The other axis is untouched.
        EXPECT_EQ(horizontal ? second->GetLocation().y : second->GetLocation().x, horizontal ? 300 : 200);
        EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Align elements");
        // Besides checking the undo, this brings both elements back to their starting places,
        // which the next row's numbers depend on.
        history->Undo();
        EXPECT_EQ(second->GetLocation().x, 200);
        EXPECT_EQ(second->GetLocation().y, 300);
        EXPECT_EQ(third->GetLocation().x, 400);
        EXPECT_EQ(third->GetLocation().y, 100);
    }
}

TEST_F(ArrangeCommandsTest, AlignMiddleUsesTheCentreOfAFirstEllipseAndLeavesAPolylineInPlace)
{
    auto ellipse = MakeRefCounted<Ellipse>();
    ellipse->SetCenterX(300);
    ellipse->SetCenterY(200);
    ellipse->SetRadius({40, 30});
    Root()->AppendChild(ellipse.Get());
    auto rectangle = Add<Drawing::Rectangle>(Root(), {0, 0, 40, 20});
    auto polyline = MakeRefCounted<PolyLine>();
    Root()->AppendChild(polyline.Get());
    // Compares the polyline's whole written form, so a change to its points or another written
    // property is noticed, not only a changed location.
    const std::string polylineBefore = TestSupport::WriteObjectDocument(polyline.Get());
    Select({ellipse.Get(), rectangle.Get(), polyline.Get()});
    EXPECT_EQ(Run(AlignMiddleCommand), S_OK);
    // The ellipse is placed by its centre, at y 200, and the rectangle is 20 high: 200 - 10 = 190.
    // The vertical radius of 30 does not enter the result.
    EXPECT_EQ(rectangle->GetLocation().y, 190);
    EXPECT_EQ(TestSupport::WriteObjectDocument(polyline.Get()), polylineBefore);
}

TEST_F(ArrangeCommandsTest, AlignmentsNeedTwoElementsOfOneContainerAndNoTabPage)
{
    auto a = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10});
    auto b = Add<Drawing::Rectangle>(Root(), {50, 50, 10, 10});
    auto tabs = AddTabPanel(2);
    auto page = RefCountedPtr<Element>(tabs->GetChild(0), addRef);

    // One element is enough to change the drawing order, but an alignment needs a second one to
    // move.
    Select({a.Get()});
    EXPECT_FALSE(Enabled(AlignLeftCommand));
    EXPECT_TRUE(Enabled(BringToFrontCommand));
    // A single tab page in the selection turns off all six alignments, although the other element
    // could be aligned.
    Select({a.Get(), page.Get()});
    for (uint32_t id : {AlignLeftCommand, AlignCenterCommand, AlignRightCommand, AlignTopCommand, AlignMiddleCommand, AlignBottomCommand})
        EXPECT_FALSE(Enabled(id)) << id;

    // In different containers the coordinates are not comparable: the command does nothing.
    auto panel = Add<Drawing::Panel>(Root(), {300, 300, 100, 100});
    auto inner = Add<Drawing::Rectangle>(panel.Get(), {5, 5, 10, 10});
    // The enabled state does not look at the containers. The difference is noticed on execution,
    // which then returns S_OK, leaves `inner` at x 5 and records nothing.
    Select({b.Get(), inner.Get()});
    EXPECT_TRUE(Enabled(AlignLeftCommand));
    EXPECT_EQ(Run(AlignLeftCommand), S_OK);
    EXPECT_EQ(inner->GetLocation().x, 5);
    EXPECT_FALSE(history->CanUndo());

    // While the drawing plays, ordering and aligning are both off, even for two elements that
    // could be aligned otherwise.
    project->StartPlaying(nullptr);
    Select({a.Get(), b.Get()});
    EXPECT_FALSE(Enabled(AlignLeftCommand));
    EXPECT_FALSE(Enabled(BringToFrontCommand));
    project->StopPlaying();
}

// Every recorded step keeps its elements alive, whatever the drawing does with them meanwhile.
TEST_F(ArrangeCommandsTest, UndoStepsHoldTheirElements)
{
    // The name is also the display name expected of the recorded step. `act` gets a fresh pair
    // with x behind y, and must select and run something that really changes the drawing, since a
    // command without effect records no step to examine.
    struct Row {
        const char* name;
        std::function<void(WatchedRectangle&, WatchedRectangle&)> act;
    };
    const Row rows[] = {
        {"Bring to front", [&](WatchedRectangle& x, WatchedRectangle& y) { Select({&x, &y}); Run(BringToFrontCommand); }},
        // The back one sent to the back would change nothing and record nothing.
        {"Send to back", [&](WatchedRectangle&, WatchedRectangle& y) { Select({&y}); Run(SendToBackCommand); }},
        {"Align elements", [&](WatchedRectangle& x, WatchedRectangle& y) { Select({&x, &y}); Run(AlignTopCommand); }},
        {"Restore to 100% size",
         [&](WatchedRectangle& x, WatchedRectangle& y) {
             // Both sizes differ from the 20 × 20 the elements are created with, so the command
             // has something to change on each of them.
             x.natural = SizeF{5, 5};
             y.natural = SizeF{6, 6};
             Select({&x, &y});
             Run(RestoreSizeCommand);
         }},
        {"Rotate Elements 90", [&](WatchedRectangle& x, WatchedRectangle& y) { Select({&x, &y}); Run(Rotate90Command); }},
    };
    for (const Row& row : rows) {
        // Declared outside the inner scope because the elements write to these flags when they
        // die, which happens only after that scope has ended.
        bool destroyed[2] = {false, false};
        {
            auto x = Add<WatchedRectangle>(Root(), {10, 10, 20, 20});
            auto y = Add<WatchedRectangle>(Root(), {50, 60, 20, 20});
            x->destroyed = &destroyed[0];
            y->destroyed = &destroyed[1];
            row.act(*x, *y);
            ASSERT_TRUE(history->CanUndo()) << row.name;
            EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), row.name);
            // The selection, the root and the local pointers would each keep the elements alive.
            // The first two let go here and the pointers at the end of the scope, so that what
            // survives is held by the undo history.
            selection->Clear();
            Root()->RemoveChildElement(x.Get());
            Root()->RemoveChildElement(y.Get());
        }
        // For "Send to back" only y was selected, yet x must survive as well: the recorded step
        // has to hold on to both.
        EXPECT_FALSE(destroyed[0] || destroyed[1]) << row.name;
        // Both steps run on elements that are no longer in the drawing, which must work without
        // touching freed memory. Clearing the history then drops the last references, so both
        // flags must be set; a flag still false would mean a leaked reference.
        history->Undo();
        history->Redo();
        history->Clear();
        EXPECT_TRUE(destroyed[0] && destroyed[1]) << row.name;
    }
}

// Transform ------------------------------------------------------------------------------------------------------

TEST_F(ArrangeCommandsTest, TransformsAreEnabledWhileEverySelectedElementTakesThem)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 40, 20});
    auto radar = MakeRefCounted<RadarChart>();
    Root()->AppendChild(radar.Get());
    auto tabs = AddTabPanel(1);
    struct Row {
        const char* what;
        std::vector<Element*> selected;
        // One expectation serves the quarter turn and both flips, since these rows never tell them
        // apart.
        bool turnsAndFlips;
    };
    // An empty selection must be refused explicitly, because "every selected element can" holds
    // for no elements at all. The mixed rows show that one unsuitable element is enough to switch
    // the commands off.
    const Row rows[] = {
        {"nothing", {}, false},
        {"a rectangle", {rectangle.Get()}, true},
        {"with the root", {rectangle.Get(), project->GetRootElement()}, false},
        {"with a tab page", {rectangle.Get(), tabs->GetChild(0)}, false},
        {"with a radar chart", {rectangle.Get(), radar.Get()}, false},
        {"a tab panel", {tabs.Get()}, true},
    };
    for (const Row& row : rows) {
        Select(row.selected);
        for (uint32_t id : {Rotate90Command, FlipVerticalCommand, FlipHorizontalCommand})
            EXPECT_EQ(Enabled(id), row.turnsAndFlips) << row.what << " " << id;
        // Free rotation is off in every row, including those whose elements accept quarter turns
        // and flips.
        EXPECT_FALSE(Enabled(FreeRotateCommand)) << row.what;
    }
    Select({rectangle.Get()});
    project->StartPlaying(nullptr);
    EXPECT_FALSE(Enabled(Rotate90Command));
    project->StopPlaying();
}

TEST_F(ArrangeCommandsTest, RotateAndFlipAreOneUndoStepEach)
{
    auto a = Add<Drawing::Rectangle>(Root(), {0, 0, 40, 20});
    auto b = Add<Drawing::Rectangle>(Root(), {100, 0, 40, 20});
    auto c = Add<Drawing::Rectangle>(Root(), {0, 100, 40, 20});
    const std::string before = Snapshot();
    struct Row {
        uint32_t id;
        const char* name;
    };
    for (const Row& row : {Row{Rotate90Command, "Rotate Elements 90"}, Row{FlipVerticalCommand, "Flip Elements Vertically"},
                           Row{FlipHorizontalCommand, "Flip Elements Horizontally"}}) {
        Select({a.Get(), b.Get(), c.Get()});
        EXPECT_EQ(Run(row.id), S_OK);
        // Three elements were changed, yet the history stands at 1: the changes are grouped in one
        // step, which a single undo takes back.
        EXPECT_EQ(history->GetCurrentIndex(), 1u) << row.name;
        EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), row.name);
        // Only the turn has to alter the snapshot. For the flips the test asks for one correctly
        // named step that undoes without a trace.
        if (row.id == Rotate90Command) {
            EXPECT_NE(Snapshot(), before);
        }
        history->Undo();
        EXPECT_EQ(Snapshot(), before) << row.name;
        // Empties the history so that the index check of the next row counts from 0 again.
        history->Clear();
    }
}

// Container layout -------------------------------------------------------------------------------------------------

TEST(GridSpacingTextTest, NoneOrLeadingDigitsAreReadAndEverythingElseIsRefused)
{
    // An empty `spacing` means the text is refused, which is different from a spacing of 0 as
    // given by "None" or "0".
    struct Case {
        const char16_t* text;
        std::optional<float> spacing;
    };
    // Digits are read up to the first other character, so "15px" gives 15 and "7.5" gives 7. A
    // leading sign or space is refused, and so is "none", as the word is case-sensitive.
    // 2147483647 is the largest number taken and one more is refused. As a float that limit rounds
    // to 2147483648, so the comparison holds for the rounded value.
    const Case cases[] = {
        {u"None", 0.0f},        {u"15", 15.0f},   {u"0", 0.0f},           {u"15px", 15.0f},
        {u"7.5", 7.0f},         {u"2147483647", 2147483647.0f},           {u"none", std::nullopt},
        {u"", std::nullopt},    {u"abc", std::nullopt},                   {u"-5", std::nullopt},
        {u" 5", std::nullopt},  {u"+5", std::nullopt},                    {u"2147483648", std::nullopt},
        {u"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainerLayoutCommandHandler::ParseGridSpacing(c.text), c.spacing)
            << StringBuffer(c.text).ToUtf8();
}

TEST_F(ArrangeCommandsTest, TypedGridSpacingSetsEveryContainerInOneStepAndUndoRestoresEachOwnSpacing)
{
    auto first = Add<Drawing::Panel>(Root(), {0, 0, 100, 100});
    auto second = Add<Drawing::Panel>(Root(), {200, 0, 100, 100});
    auto rectangle = Add<Drawing::Rectangle>(Root(), {0, 200, 10, 10});
    // Differs from the 5 a new panel starts with, so that undo has to restore a separate value for
    // each container.
    second->GetContainerElement().SetGridSpacing(7.5f);
    Select({first.Get(), rectangle.Get(), second.Get()});
    // Index 2 is "5", the spacing of the first selected container; the second one's 7.5 does not
    // affect the display.
    EXPECT_EQ(StateOf(GridSpacingCommand).selectedItem, 2u);
    headless->OpenList(GridSpacingCommand);
    EXPECT_EQ(headless->GetItemLabels(GridSpacingCommand),
              (std::vector<std::u16string>{u"None", u"1", u"5", u"10", u"20"}));
    EXPECT_EQ(StateOf(GridSpacingCommand).representativeString, u"None");

    // The rectangle between the two panels is no container and is passed over without making the
    // command fail.
    EXPECT_EQ(Type(u"15px"), S_OK);
    EXPECT_EQ(first->GetContainerElement().GetGridSpacing(), 15);
    EXPECT_EQ(second->GetContainerElement().GetGridSpacing(), 15);
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Set grid spacing to 15px.");
    history->Undo();
    EXPECT_EQ(first->GetContainerElement().GetGridSpacing(), 5);
    EXPECT_EQ(second->GetContainerElement().GetGridSpacing(), 7.5f);

    // A spacing outside the list shows no item but its value.
    Select({second.Get()});
    EXPECT_EQ(StateOf(GridSpacingCommand).selectedItem, NoItem);
    EXPECT_EQ(StateOf(GridSpacingCommand).stringValue, u"7.5");

    // Choosing an item reads its label.
    PropVariant index;
    // Index 0 is "None". Its label goes through the same reading as typed text and gives 0.
    index.SetUInt32(0);
    headless->Execute(GridSpacingCommand, &PropertyKey::SelectedItem, &index);
    EXPECT_EQ(second->GetContainerElement().GetGridSpacing(), 0);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Set grid spacing to None.");
}

TEST_F(ArrangeCommandsTest, RefusedGridSpacingTextRecordsNothingAndTheBoxShowsTheSpacingAgain)
{
    auto panel = Add<Drawing::Panel>(Root(), {0, 0, 100, 100});
    panel->GetContainerElement().SetGridSpacing(10);
    Select({panel.Get()});
    // These texts are refused with S_FALSE and leave the spacing at 10. The last one lies above
    // the largest number accepted and must not wrap round to a value that would pass.
    for (const char16_t* text : {u"abc", u"-5", u"", u"4294967295"}) {
        EXPECT_EQ(Type(text), S_FALSE) << StringBuffer(text).ToUtf8();
        EXPECT_EQ(panel->GetContainerElement().GetGridSpacing(), 10);
        EXPECT_FALSE(history->CanUndo());
        // After a refusal the next refresh must bring the box back to the real spacing, "10" at
        // index 3, in place of the rejected text.
        headless->Refresh();
        EXPECT_EQ(headless->GetState(GridSpacingCommand)->stringValue, u"10");
        EXPECT_EQ(headless->GetState(GridSpacingCommand)->selectedItem, 3u);
    }
    // Text typed into the box arrives as the invalid index too, with the text in the command's string value.
    PropVariant typed;
    typed.SetString(u"-1");
    // The execution below carries only an index, so the text has to be stored in the command
    // beforehand for the handler to find it.
    headless->SetUICommandProperty(GridSpacingCommand, PropertyKey::StringValue, typed);
    PropVariant none;
    // NoItem says that no list entry was chosen, which sends the handler to the stored text. "-1"
    // is then refused and "20" accepted, just as when the text comes with the execution.
    none.SetUInt32(NoItem);
    EXPECT_EQ(headless->Execute(GridSpacingCommand, &PropertyKey::SelectedItem, &none), S_FALSE);
    EXPECT_FALSE(history->CanUndo());
    typed.SetString(u"20");
    headless->SetUICommandProperty(GridSpacingCommand, PropertyKey::StringValue, typed);
    EXPECT_EQ(headless->Execute(GridSpacingCommand, &PropertyKey::SelectedItem, &none), S_OK);
    EXPECT_EQ(panel->GetContainerElement().GetGridSpacing(), 20);
}

TEST_F(ArrangeCommandsTest, ClipToBoundsAndBackgroundProcessingFollowTheirOwnRules)
{
    auto a = Add<Drawing::Panel>(Root(), {0, 0, 100, 100});
    auto b = Add<Drawing::Panel>(Root(), {200, 0, 100, 100});
    auto rectangle = Add<Drawing::Rectangle>(Root(), {0, 200, 10, 10});
    // For the grid spacing and the clip toggle it is enough that the selection has a container,
    // and the rectangle is ignored. Background processing is off for the very same selection.
    Select({a.Get(), rectangle.Get()});
    EXPECT_TRUE(Enabled(GridSpacingCommand));
    EXPECT_TRUE(Enabled(ClipToBoundsCommand));
    EXPECT_FALSE(Enabled(BackgroundProcessingCommand));

    b->GetContainerElement().SetClipToBounds(true);
    // One panel clips and the other does not, so there is no common state to show: the toggle is
    // disabled and reads as off.
    Select({a.Get(), b.Get()});
    EXPECT_FALSE(Enabled(ClipToBoundsCommand));
    EXPECT_FALSE(StateOf(ClipToBoundsCommand).booleanValue);

    a->GetContainerElement().SetClipToBounds(true);
    EXPECT_TRUE(Enabled(ClipToBoundsCommand));
    EXPECT_TRUE(StateOf(ClipToBoundsCommand).booleanValue);
    // Turns both panels off in one step, so a single undo brings both back.
    EXPECT_EQ(Toggle(ClipToBoundsCommand, false), S_OK);
    EXPECT_FALSE(a->GetContainerElement().GetClipToBounds());
    EXPECT_FALSE(b->GetContainerElement().GetClipToBounds());
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Set ClipToBounds to False.");
    history->Undo();
    EXPECT_TRUE(a->GetContainerElement().GetClipToBounds());
    EXPECT_TRUE(b->GetContainerElement().GetClipToBounds());

    Select({rectangle.Get()});
    EXPECT_FALSE(Enabled(GridSpacingCommand));
    EXPECT_FALSE(Enabled(ClipToBoundsCommand));
    selection->Clear();
    EXPECT_FALSE(Enabled(GridSpacingCommand));
}

// One refresh walks the selection once for the transforms and Clip To Bounds: each command must answer as its own
// walk of the selection does.
TEST_F(ArrangeCommandsTest, OneRefreshAnswersTheTransformsAndClipAsEachCommandsOwnWalk)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 40, 20});
    auto radar = MakeRefCounted<RadarChart>();
    Root()->AppendChild(radar.Get());
    auto tabs = AddTabPanel(1);
    auto open = Add<Drawing::Panel>(Root(), {0, 300, 100, 100});
    auto clipping = Add<Drawing::Panel>(Root(), {200, 300, 100, 100});
    // Together with `open` this allows selections whose containers agree on clipping and others
    // whose containers differ.
    clipping->GetContainerElement().SetClipToBounds(true);
    auto clippingToo = Add<Drawing::Panel>(Root(), {400, 300, 100, 100});
    clippingToo->GetContainerElement().SetClipToBounds(true);
    auto inside = Add<Drawing::Rectangle>(clipping.Get(), {10, 10, 20, 20});
    auto locked = Add<Drawing::Rectangle>(Root(), {500, 10, 30, 30});
    locked->SetUserActionsLocked(true);
    struct Row {
        const char* what;
        std::vector<Element*> selected;
    };
    // The rows hold no expected values. These are worked out below from the elements themselves,
    // so a row can be added without deciding its answers by hand.
    const Row rows[] = {
        {"nothing", {}},
        {"a rectangle", {rectangle.Get()}},
        {"a rectangle and a radar chart", {rectangle.Get(), radar.Get()}},
        {"a radar chart first", {radar.Get(), rectangle.Get(), open.Get()}},
        {"a tab page and its panel", {tabs->GetChild(0), tabs.Get()}},
        {"an open and a clipping panel", {open.Get(), rectangle.Get(), clipping.Get()}},
        {"two clipping panels and a shape", {clipping.Get(), locked.Get(), clippingToo.Get()}},
        {"a shape inside a clipping panel", {inside.Get(), clippingToo.Get()}},
        {"a locked rectangle", {locked.Get()}},
        {"with the root", {rectangle.Get(), project->GetRootElement(), open.Get()}},
        {"all panels and a radar chart", {open.Get(), clipping.Get(), clippingToo.Get(), radar.Get()}},
    };
    for (const Row& row : rows) {
        Select(row.selected);
        const ElementList& selected = selection->GetElements();
        // Takes one of the elements' own "can" methods and asks it of the entire selection. The
        // check for an empty selection is needed because all_of is true for an empty range.
        const auto all = [&](bool (Element::*can)() const) {
            return !selected.empty() &&
                   std::all_of(selected.begin(), selected.end(), [&](const auto& e) { return (e.Get()->*can)(); });
        };
        // Clip To Bounds: the containers must agree; without one it is disabled and off.
        std::optional<bool> clip;
        bool agree = true;
        // The first container sets `clip`, and a later one that differs clears `agree` for good.
        // With `open`, `rectangle` and `clipping` selected, `clip` is false, the rectangle is
        // skipped, and the clipping panel makes `agree` false, so the toggle must be disabled.
        for (const RefCountedPtr<Element>& e : selected)
            if (e->AsContainer() != nullptr && e->GetPropertyDescriptor(u"ClipToBounds") != nullptr) {
                const bool clips = e->AsContainer()->GetContainerElement().GetClipToBounds();
                agree = agree && (!clip || *clip == clips);
                clip = clip.value_or(clips);
            }
        const bool clipEnabled = clip && agree;
        // A single refresh supplies the five enabled states read below. The StateOf call stays
        // last because it invalidates and refreshes again, which would otherwise replace the
        // answers under test.
        headless->Refresh();
        EXPECT_EQ(headless->IsEnabled(FreeRotateCommand), all(&Element::CanRotate)) << row.what;
        EXPECT_EQ(headless->IsEnabled(Rotate90Command), all(&Element::CanRotate90)) << row.what;
        EXPECT_EQ(headless->IsEnabled(FlipVerticalCommand), all(&Element::CanFlip)) << row.what;
        EXPECT_EQ(headless->IsEnabled(FlipHorizontalCommand), all(&Element::CanFlip)) << row.what;
        EXPECT_EQ(headless->IsEnabled(ClipToBoundsCommand), clipEnabled) << row.what;
        // The tests before `*clip` protect the access: with no container selected, `clip` is empty
        // and is not read.
        EXPECT_EQ(StateOf(ClipToBoundsCommand).booleanValue, clip && agree && *clip) << row.what;
    }
}

// Within one refresh, a change of the selection or of a selected element must be seen by the next question.
TEST_F(ArrangeCommandsTest, TheRefreshsFactsFollowAChangeMadeDuringTheRefresh)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 40, 20});
    auto radar = MakeRefCounted<RadarChart>();
    Root()->AppendChild(radar.Get());
    auto panel = Add<Drawing::Panel>(Root(), {0, 300, 100, 100});
    // Asks the handler directly and so bypasses the values the ribbon stored. That makes it
    // possible to put several questions, with changes between them, inside one refresh.
    const auto ask = [&](uint32_t id, const PropertyKey& key) {
        PropVariant answer;
        EXPECT_EQ(table->Find(id)->UpdateProperty(id, key, nullptr, &answer), S_OK);
        return answer.GetBool();
    };
    Select({rectangle.Get(), panel.Get()});
    // From here to OnRefreshEnded the handlers may share what they learned about the selection, so
    // each change below must make them look again.
    table->OnRefreshStarting();
    EXPECT_TRUE(ask(Rotate90Command, PropertyKey::Enabled));
    EXPECT_FALSE(ask(ClipToBoundsCommand, PropertyKey::BooleanValue));
    // The selection stays the same and only a property of a selected panel changes. A remembered
    // answer would still say false.
    panel->GetContainerElement().SetClipToBounds(true);
    EXPECT_TRUE(ask(ClipToBoundsCommand, PropertyKey::BooleanValue));
    // The radar chart refuses the turn, and with the panel gone no container is left for the clip
    // toggle.
    Select({rectangle.Get(), radar.Get()});
    EXPECT_FALSE(ask(Rotate90Command, PropertyKey::Enabled));
    EXPECT_FALSE(ask(ClipToBoundsCommand, PropertyKey::Enabled));
    table->OnRefreshEnded();
    // Once the refresh is over, questions must still be answered for the current selection, which
    // holds the radar chart.
    EXPECT_FALSE(ask(FlipVerticalCommand, PropertyKey::Enabled));
}

TEST_F(ArrangeCommandsTest, AGridSpacingChangeElsewhereRefreshesTheBox)
{
    auto panel = Add<Drawing::Panel>(Root(), {0, 0, 100, 100});
    Select({panel.Get()});
    headless->Refresh();
    headless->ClearLog();
    // Set directly on the container, without a command and without invalidating anything from the
    // test. The plain refresh that follows shows the new value, index 4 for "20", only if the
    // change itself marked the command as outdated.
    panel->GetContainerElement().SetGridSpacing(20);
    headless->Refresh();
    EXPECT_EQ(headless->GetState(GridSpacingCommand)->selectedItem, 4u);
}

// Selection context --------------------------------------------------------------------------------------------

TEST_F(ArrangeCommandsTest, OverlappedElementsListsWhatLiesUnderThePointBackToFront)
{
    // The point (140, 140) used below is (40, 40) inside the panel. The rectangles cover 10 to 60
    // and 20 to 70 there, so both lie under it.
    auto panel = Add<Drawing::Panel>(Root(), {100, 100, 200, 200});
    Add<Drawing::Rectangle>(panel.Get(), {10, 10, 50, 50});
    Add<Drawing::Rectangle>(panel.Get(), {20, 20, 50, 50});
    auto frame = FrameElement::Create();
    frame->SetLocation(false, 500, 100);
    frame->SetSize(false, 100, 100);
    Root()->AppendChild(frame.Get());
    frame->SetPath(u"C:\\mimics\\pump.dorv");

    // Only the root is left under this point, and that alone does not enable the list.
    ContextAt(700, 500);
    EXPECT_FALSE(Enabled(OverlappedElementsCommand));

    // A new panel is locked: its children are part of it.
    ASSERT_TRUE(panel->GetLocked());
    ContextAt(140, 140);
    EXPECT_TRUE(Enabled(OverlappedElementsCommand));
    headless->OpenList(OverlappedElementsCommand);
    // The root's entry is built from its type's display name, so the test does not fix that
    // wording.
    const std::u16string root = u"Select " + std::u16string(project->GetRootElement()->GetType().GetDisplayName());
    EXPECT_EQ(headless->GetItemLabels(OverlappedElementsCommand), (std::vector<std::u16string>{root, u"Select Panel"}));

    // No new popup is opened. The list is built from the remembered point when it opens, so
    // unlocking the panel is enough to make its children appear.
    panel->SetLocked(false);
    headless->OpenList(OverlappedElementsCommand);
    EXPECT_EQ(headless->GetItemLabels(OverlappedElementsCommand),
              (std::vector<std::u16string>{root, u"Select Panel", u"Select Rectangle", u"Select Rectangle"}));
    PropVariant index;
    // The list runs from back to front, so index 3, after the root, the panel and the first
    // rectangle, is the front rectangle, the panel's child 1.
    index.SetUInt32(3);
    headless->Execute(OverlappedElementsCommand, &PropertyKey::SelectedItem, &index);
    ASSERT_EQ(selection->GetElements().size(), 1u);
    EXPECT_EQ(selection->GetElements().front().Get(), panel->GetChild(1));
    // An index past the four entries must be ignored and leave the selection as it is.
    index.SetUInt32(9);
    headless->Execute(OverlappedElementsCommand, &PropertyKey::SelectedItem, &index);
    EXPECT_EQ(selection->GetElements().front().Get(), panel->GetChild(1));

    // The frame's entry adds only the file name of its path, without the folders.
    ContextAt(550, 150);
    headless->OpenList(OverlappedElementsCommand);
    EXPECT_EQ(headless->GetItemLabels(OverlappedElementsCommand),
              (std::vector<std::u16string>{root, u"Select Frame : pump.dorv"}));
}

TEST_F(ArrangeCommandsTest, EditPanelAndLockPanelFlipTheLockWithoutAnUndoStep)
{
    auto panel = Add<Drawing::Panel>(Root(), {100, 100, 200, 200});
    Select({panel.Get()});
    // The two commands exclude each other: a locked panel offers editing and an unlocked one
    // offers locking.
    EXPECT_TRUE(Enabled(EditPanelCommand));
    EXPECT_FALSE(Enabled(LockPanelCommand));
    EXPECT_EQ(Run(EditPanelCommand), S_OK);
    EXPECT_FALSE(panel->GetLocked());
    EXPECT_FALSE(Enabled(EditPanelCommand));
    EXPECT_TRUE(Enabled(LockPanelCommand));
    EXPECT_EQ(Run(LockPanelCommand), S_OK);
    EXPECT_TRUE(panel->GetLocked());
    EXPECT_FALSE(history->CanUndo());
    // Unlike the arranging commands, this one stays available while the drawing plays.
    project->StartPlaying(nullptr);
    EXPECT_TRUE(Enabled(EditPanelCommand));
    project->StopPlaying();
}

TEST_F(ArrangeCommandsTest, RestoreSizeSetsOnlyElementsWithANaturalSizeInOneStep)
{
    auto sized = Add<WatchedRectangle>(Root(), {10, 20, 30, 40});
    auto plain = Add<WatchedRectangle>(Root(), {100, 20, 30, 40});
    Select({plain.Get()});
    EXPECT_FALSE(Enabled(RestoreSizeCommand));
    sized->natural = SizeF{4, 3};
    // One element with a natural size is enough to enable the command; the plain one is then left
    // at its own size.
    Select({plain.Get(), sized.Get()});
    EXPECT_TRUE(Enabled(RestoreSizeCommand));
    EXPECT_EQ(Run(RestoreSizeCommand), S_OK);
    // Only width and height take on the natural size of 4 × 3. The location stays where it was.
    EXPECT_EQ(sized->GetWidth(), 4);
    EXPECT_EQ(sized->GetHeight(), 3);
    EXPECT_EQ(sized->GetLocation().x, 10);
    EXPECT_EQ(plain->GetWidth(), 30);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Restore to 100% size");
    history->Undo();
    EXPECT_EQ(sized->GetWidth(), 30);
    EXPECT_EQ(sized->GetHeight(), 40);
    project->StartPlaying(nullptr);
    EXPECT_FALSE(Enabled(RestoreSizeCommand));
    project->StopPlaying();
}

TEST_F(ArrangeCommandsTest, EditFrameOpensTheFramesDrawingByItsPathResolvedAgainstThisDrawing)
{
    auto frame = FrameElement::Create();
    Root()->AppendChild(frame.Get());
    Select({frame.Get()});
    struct Case {
        const char16_t* path;
        bool enabled;
    };
    for (const Case& c : {Case{u"", false}, Case{u"pump.dorv", false}}) {
        frame->SetPath(c.path);
        EXPECT_EQ(Enabled(EditFrameCommand), c.enabled) << StringBuffer(c.path).ToUtf8();
    }
    // The path is joined to the folder of the current drawing, with its backslash turned into a
    // slash. The quotation marks are part of the file name and must come through unchanged.
    frame->SetPath(u"sub\\say \"hi\".dorv");
    ASSERT_TRUE(Enabled(EditFrameCommand));
    EXPECT_EQ(Run(EditFrameCommand), S_OK);
    ASSERT_EQ(host.openedPaths.size(), 1u);
    // The host receives the file as a path and not as a command line, so nothing has to quote or
    // escape the name.
    EXPECT_TRUE(host.openedCommandLines.empty());
    EXPECT_EQ(host.openedPaths[0].commandLine.ToUtf8(), dir.path().toStdString() + "/sub/say \"hi\".dorv");
    EXPECT_FALSE(history->CanUndo());

    // An absolute path goes over unchanged, also while playing.
    frame->SetPath(u"/mimics/pump.dorv");
    project->StartPlaying(nullptr);
    EXPECT_EQ(Run(EditFrameCommand), S_OK);
    project->StopPlaying();
    ASSERT_EQ(host.openedPaths.size(), 2u);
    EXPECT_EQ(host.openedPaths[1].commandLine.ToUtf8(), "/mimics/pump.dorv");
}

TEST_F(ArrangeCommandsTest, AddPageAppendsAShownPageAndUndoTakesItAway)
{
    auto tabs = AddTabPanel(3);
    Select({tabs.Get()});
    EXPECT_TRUE(Enabled(AddPageCommand));
    EXPECT_EQ(Run(AddPageCommand), S_OK);
    ASSERT_EQ(tabs->GetChildCount(), 4u);
    // Index 3 is the new fourth page. It becomes both the page shown and the only selected
    // element.
    EXPECT_EQ(tabs->GetSelectedPageIndex(), 3);
    ASSERT_EQ(selection->GetElements().size(), 1u);
    EXPECT_EQ(selection->GetElements().front().Get(), tabs->GetChild(3));
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Add Tab Page");
    history->Undo();
    EXPECT_EQ(PageNames(*tabs), (std::vector<std::string>{"Page1", "Page2", "Page3"}));
    history->Redo();
    // Redo must also show the page again, not merely put it back among the children.
    EXPECT_EQ(tabs->GetChildCount(), 4u);
    EXPECT_EQ(tabs->GetSelectedPageIndex(), 3);

    // Not a tab panel: nothing.
    auto rectangle = Add<Drawing::Rectangle>(Root(), {0, 0, 10, 10});
    Select({rectangle.Get()});
    // Calls the handler itself and not through Run, so the check concerns the handler's own
    // refusal and does not depend on how the ribbon treats the command.
    EXPECT_EQ(headless->GetState(AddPageCommand)->handler->Execute(AddPageCommand, ExecutionVerb::Execute, nullptr, nullptr,
                                                            nullptr),
              S_FALSE);
    project->StartPlaying(nullptr);
    EXPECT_FALSE(Enabled(AddPageCommand));
    project->StopPlaying();
}

TEST_F(ArrangeCommandsTest, RemovePageTakesThePageUnderThePointerAndUndoAppendsItAgain)
{
    auto tabs = AddTabPanel(3);
    Select({tabs.Get()});
    // On the page's body rather than a tab.
    ContextAt(250, 250);
    EXPECT_FALSE(Enabled(RemovePageCommand));
    const PointF tab = TabCentre(*tabs, 0);
    ContextAt(tab.x, tab.y);
    // The tab under the point is reported as a page index, here 0 for "Page1". The command takes
    // this page, whichever one is shown.
    EXPECT_EQ(ContextHandler().FindTabPageAtContextPoint(tabs.Get()), 0);
    ASSERT_TRUE(Enabled(RemovePageCommand));
    EXPECT_EQ(Run(RemovePageCommand), S_OK);
    EXPECT_EQ(PageNames(*tabs), (std::vector<std::string>{"Page2", "Page3"}));
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Remove Tab Page");
    // The panel stays selected, so further page commands can follow directly.
    EXPECT_TRUE(selection->Contains(tabs.Get()));
    history->Undo();
    // Undo does not return the page to index 0 but puts it at the end, after "Page3".
    EXPECT_EQ(PageNames(*tabs), (std::vector<std::string>{"Page2", "Page3", "Page1"}));
    // "Page1" now sits at index 2, so redo has to remove that very page. Repeating the removal at
    // its old index 0 would take "Page2".
    history->Redo();
    EXPECT_EQ(PageNames(*tabs), (std::vector<std::string>{"Page2", "Page3"}));
}
