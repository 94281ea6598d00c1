/*
 * Drives a TabPanel and its TabPages in a small test drawing and checks where tabs and pages lie,
 * what gets drawn, which page is selected and what listeners hear. Results are compared as exact
 * rectangles and text lines: draw calls come from renderer.TakeCalls(), property changes and
 * window invalidations from TakeLog(). Taking the log empties it, so tests discard the lines of
 * their own setup before the step they measure. Along a horizontal header a tab is its label's
 * width plus 7, neighbouring tabs share one unit, and an unselected tab is 3 units shorter on its
 * outer side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "ActionElementFixture.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/FillBar.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

// A panel of 300 x 150 at (10, 20) in an attached drawing that does not play. Its labels come from fixed
// layouts: 8 units per character, 20 high.
class TabPanelTest : public ActionElementTest {
protected:
    // The panel joins the root before the project is attached and gets its place afterwards, so
    // location and size are set on a panel that is already part of an attached drawing.
    void SetUp() override
    {
        ActionElementTest::SetUp();
        project.root->AppendChild(panel.Get());
        AttachProject(false);
        panel->SetLocation(true, 10, 20);
        panel->SetSize(true, 300, 150);
    }

    // A negative index appends; another value is the index the page gets. The name is set before
    // the insertion, so the panel's first layout of the tab already has the final label. The
    // caller may drop the result, since the panel holds its pages itself.
    RefCountedPtr<TabPage> AddPage(const char16_t* name, int32_t index = -1)
    {
        auto page = MakeRefCounted<TabPage>();
        page->SetPageName(StringBuffer(name));
        const uint32_t at = index < 0 ? panel->GetChildCount() : static_cast<uint32_t>(index);
        panel->GetContainerElement().InsertChild(at, page.Get(), false);
        return page;
    }

    // The first page put into an empty panel becomes the selected one and later appends leave it
    // so, which makes page One, index 0, the starting selection. The labels are 24, 24 and 40
    // wide, giving tabs of 31, 31 and 47.
    void AddThreePages()
    {
        one = AddPage(u"One");
        two = AddPage(u"Two");
        three = AddPage(u"Three");
    }

    // Collects the tab rectangles by running the panel's own layout, in the order it reports them,
    // so entry i belongs to page i. The result is a snapshot: a change of side, selection or name
    // needs a new call.
    std::vector<Rect> Outlines() const
    {
        std::vector<Rect> outlines;
        panel->LayoutTabs([&](uint32_t, const Rect& outline, const Rect&, bool, bool, bool*) {
            outlines.push_back(outline);
        });
        return outlines;
    }

    // The point inside the tab, in the panel's coordinates.
    PointF InTab(uint32_t index) const
    {
        // Laid out afresh on each call, so the point follows the present side and selection. For a
        // first tab {15,20 31x26} it is (30.5, 33). With an index that has no tab, at() throws and
        // the test fails instead of reading past the end.
        const Rect o = Outlines().at(index);
        return {o.x + o.width / 2, o.y + o.height / 2};
    }

    // Tells whether the panel took the mouse capture for itself, which is how a press on a tab
    // shows. False covers both a press nobody captured and one captured by an element on a page.
    bool Press(PointF at, bool playing)
    {
        RefCountedPtr<Element> capture;
        panel->OnMouseButtonDown(&window, playing, at.x, at.y, capture);
        return capture.Get() == panel.Get();
    }

    // Both steps are needed: the panel consults the project's flag when it decides whether a
    // hidden header shows, while OnPlayStarted carries the start down to the elements.
    void Play()
    {
        project.playing = true;
        project.root->OnPlayStarted();
    }

    // Keeps the lines tagged "p", the tag the tests give to LogPropertyNotifications for this
    // panel, and drops the rest, such as window invalidations. The whole log is consumed, so a
    // second call sees just what happened in between. One property change gives two lines,
    // "changing" and "changed".
    Lines Notifications()
    {
        Lines lines;
        for (std::string& line : TakeLog()) {
            if (line.rfind("p ", 0) == 0)
                lines.push_back(std::move(line));
        }
        return lines;
    }

    // Created with the fixture and shared with the drawing's root once SetUp has appended it. The
    // test about a page outliving its panel has to release both references.
    RefCountedPtr<TabPanel> panel = MakeRefCounted<TabPanel>();
    // Filled by the tests that need them. These references keep a page alive after the panel has
    // let go of it, so its state can still be examined.
    RefCountedPtr<TabPage> one, two, three;
};

TEST_F(TabPanelTest, APanelWithoutPagesHasAHeaderForOneLetterAndAClosedBorder)
{
    EXPECT_EQ(panel->GetSelectedPageIndex(), -1);
    // A label 20 high: a band of 25 + 1, indented by 5.
    EXPECT_EQ(panel->GetHeaderArea(), (Rect{15, 20, 1, 26}));
    EXPECT_TRUE(Outlines().empty());
    const std::string c = ColorText(table->GetArgb(Id(u"Foreground")));
    panel->Draw(&renderer, context);
    Lines lines;
    // Dirty checks may come in any number between the lines; a fill, a text or another kind of
    // call fails the test, since a panel without pages has nothing else to draw.
    for (const std::string& call : renderer.TakeCalls()) {
        if (call.rfind("DrawLine", 0) == 0)
            lines.push_back(call);
        else
            EXPECT_EQ(call.rfind("IsRectDirty", 0), 0u) << call;
    }
    EXPECT_EQ(lines, (Lines{"DrawLine " + c + " (10.5,45.5)-(10.5,170) w=1", "DrawLine " + c + " (10,169.5)-(310,169.5) w=1",
                            "DrawLine " + c + " (309.5,170)-(309.5,45.5) w=1", "DrawLine " + c + " (10,45.5)-(16,45.5) w=1",
                            "DrawLine " + c + " (15,45.5)-(310,45.5) w=1"}));
}

TEST_F(TabPanelTest, DrawsTheSelectedTabOpenTowardsThePageAndTheOthersClosedAndInset)
{
    one = AddPage(u"One");
    two = AddPage(u"Two");
    // Label "One" is 24 wide, so its tab is 24 + 6 + 1 = 31. The second tab starts at 15 + 31 - 1
    // = 45, sharing one unit with the first, and the header is 31 + 31 - 1 = 61 wide. The
    // unselected tab starts 3 lower but ends at the same y=46.
    EXPECT_EQ(Outlines(), (std::vector<Rect>{{15, 20, 31, 26}, {45, 23, 31, 23}}));
    EXPECT_EQ(panel->GetHeaderArea(), (Rect{15, 20, 61, 26}));
    const std::string active = ColorText(table->GetArgb(Id(u"Background")));
    const std::string inactive = ColorText(table->GetArgb(Id(u"InactivePanelFace")));
    const std::string fg = ColorText(table->GetArgb(Id(u"Foreground")));
    renderer.SetDirtyRect({0, 0, 100, 40}); // the header only
    panel->Draw(&renderer, context);
    Lines calls;
    for (const std::string& call : renderer.TakeCalls()) {
        if (call.rfind("IsRectDirty", 0) != 0)
            calls.push_back(call);
    }
    // Both fills come before the first line: the second tab's fill covers x 45 to 46, where the
    // first tab's right edge runs, and would wipe that edge out if drawn later. The selected tab
    // has three lines and no bottom one, the other has four. Both labels stand at y=24, so a label
    // does not jump when the selection changes.
    EXPECT_EQ(calls,
              (Lines{"FillRectangle " + active + " None 0 Solid #00000000 {15,20 31x26} r=0",
                     "FillRectangle " + inactive + " None 0 Solid #00000000 {45,23 31x23} r=0",
                     "DrawLine " + fg + " (15.5,20.5)-(15.5,45.5) w=1", "DrawLine " + fg + " (45.5,20.5)-(45.5,45.5) w=1",
                     "DrawLine " + fg + " (15,20.5)-(46,20.5) w=1",
                     "DrawTextLayout layout (18,24) " + fg + " [1 0 0 1 0 0] clip=null Center",
                     "DrawLine " + fg + " (45.5,23.5)-(45.5,45.5) w=1", "DrawLine " + fg + " (75.5,23.5)-(75.5,45.5) w=1",
                     "DrawLine " + fg + " (45,23.5)-(76,23.5) w=1", "DrawLine " + fg + " (45,45.5)-(76,45.5) w=1",
                     "DrawTextLayout layout (48,24) " + fg + " [1 0 0 1 0 0] clip=null Center"}));
}

TEST_F(TabPanelTest, AnUnselectedTabIsClosedOnThePageSideAndShortOnTheOuterSide)
{
    struct Case {
        Side side;
        Rect outline;      // of the second, unselected tab
        std::string inner; // its line on the page side
    };
    // The outer side is the one away from the page. At the bottom the header reaches down to 170,
    // so the unselected tab ends at 144 + 23 = 167; at the left it starts at 13 instead of 10; at
    // the right it ends at 276 + 31 = 307 instead of 310.
    const Case cases[] = {
        {Side::Top, {45, 23, 31, 23}, "(45,45.5)-(76,45.5)"},
        {Side::Bottom, {45, 144, 31, 23}, "(45,144.5)-(76,144.5)"},
        {Side::Left, {13, 51, 33, 27}, "(44.5,51)-(44.5,78)"},
        {Side::Right, {276, 51, 31, 27}, "(276.5,51)-(276.5,78)"},
    };
    one = AddPage(u"One");
    two = AddPage(u"Two");
    const std::string fg = ColorText(table->GetArgb(Id(u"Foreground")));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        panel->SetHeaderSide(c.side);
        EXPECT_EQ(Outlines().at(1), c.outline);
        panel->Draw(&renderer, context);
        const Lines calls = renderer.TakeCalls();
        // The line is searched for by its full text among the calls, as its position differs with
        // the side and the other calls do not matter here.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawLine " + fg + " " + c.inner + " w=1"), calls.end())
            << testing::PrintToString(calls);
    }
}

TEST_F(TabPanelTest, AHiddenPageHasItsTabDimmed)
{
    one = AddPage(u"One");
    // The page is still the selected one although it is not visible, so its tab is dimmed from the
    // active colour, Background, and not from InactivePanelFace.
    one->SetVisible(false);
    panel->Draw(&renderer, context);
    const Lines calls = renderer.TakeCalls();
    const std::string dimFill = ColorText(Element::FadeColor(table->GetArgb(Id(u"Background"))));
    const std::string dimText = ColorText(Element::FadeColor(table->GetArgb(Id(u"Foreground"))));
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind("FillRectangle " + dimFill, 0) == 0; }),
              calls.end());
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) {
                               return c.rfind("DrawTextLayout", 0) == 0 && c.find(dimText) != std::string::npos;
                           }),
              calls.end());
}

TEST_F(TabPanelTest, PagesFillThePageAreaAndShowAGridOutlineOnlyInTheEditor)
{
    AddThreePages();
    // Three tabs of 31, 31 and 47 sharing two units: 109 - 2 = 107.
    EXPECT_EQ(panel->GetHeaderArea(), (Rect{15, 20, 107, 26}));
    // A page's bounds start at (0, 0), and the panel's transform moves them into place at (10 + 1,
    // 20 + 26). The size is 300 less a border of 1 on both sides, and 150 less the header's 26 and
    // the lower border's 1.
    EXPECT_EQ(one->GetBounds(), (Rect{0, 0, 298, 123}));
    EXPECT_EQ(panel->GetTransform(), Matrix3x2::Translation(11, 46));
    EXPECT_EQ(panel->GetBodyRect(), (Rect{10, 45, 300, 125}));
    const std::string fill = ColorText(table->GetArgb(Id(u"Background")));
    one->Draw(&renderer, context);
    EXPECT_EQ(renderer.TakeCalls().back(), "FillRectangle " + fill + " None 0 Solid #00000000 {0,0 298x123} r=0");
    context.designView = true;
    context.faded = true;
    // In the editor the grid outline is the last call, so it lies on top of the page's fill. It
    // takes the faded colour because the context is faded.
    one->Draw(&renderer, context);
    const std::string grid = ColorText(Element::FadeColor(table->GetArgb(Id(u"Grid"))));
    EXPECT_EQ(renderer.TakeCalls().back(), "DrawRectangle " + grid + " Flat w=1 {0,0 298x123} r=0");
}

TEST_F(TabPanelTest, PageAreaAndHeaderFollowTheSide)
{
    struct Case {
        Side side;
        Rect header;
        Rect pageArea;
        PointF pageOrigin;
        Rect body;
    };
    // One page "One": 24 wide, so a vertical header is 24 + 9 + 1 wide before its tabs join it.
    const Case cases[] = {
        {Side::Left, {10, 25, 35, 27}, {0, 0, 264, 148}, {45, 21}, {44, 20, 266, 150}},
        {Side::Top, {15, 20, 31, 26}, {0, 0, 298, 123}, {11, 46}, {10, 45, 300, 125}},
        {Side::Right, {276, 25, 34, 27}, {0, 0, 265, 148}, {11, 21}, {10, 20, 267, 150}},
        {Side::Bottom, {15, 144, 31, 26}, {0, 0, 298, 123}, {11, 21}, {10, 20, 300, 125}},
    };
    one = AddPage(u"One");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        panel->SetHeaderSide(c.side);
        EXPECT_EQ(panel->GetHeaderArea(), c.header);
        EXPECT_EQ(one->GetBounds(), c.pageArea);
        EXPECT_EQ(panel->GetTransform(), Matrix3x2::Translation(c.pageOrigin.x, c.pageOrigin.y));
        EXPECT_EQ(panel->GetBodyRect(), c.body);
    }
}

TEST_F(TabPanelTest, ChangingTheSideNotifiesAndRepaintsTheOldAndTheNewArea)
{
    one = AddPage(u"One");
    LogPropertyNotifications(panel.Get(), "p");
    TakeLog();
    panel->SetHeaderSide(Side::Bottom);
    const Lines log = TakeLog();
    const auto changing = std::find(log.begin(), log.end(), "p changing HeaderSide -1 -1");
    const auto changed = std::find(log.begin(), log.end(), "p changed HeaderSide -1 -1");
    // Both iterators have to be found before the searches below, which use them as range limits.
    ASSERT_NE(changing, log.end());
    ASSERT_NE(changed, log.end());
    // The old area must be invalidated before "changing" and the new one after "changed", or
    // remains of the header would stay on the screen. A failed search in the first range returns
    // its end, which is the iterator changing and not log.end().
    EXPECT_NE(std::find(log.begin(), changing, "window invalidate"), changing);
    EXPECT_NE(std::find(changed, log.end(), "window invalidate"), log.end());
    // Setting the side it already has leaves the log empty: no notification and no repaint.
    panel->SetHeaderSide(Side::Bottom);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TabPanelTest, SelectedPageIndexIsClampedAndNotifiesOnlyOnChange)
{
    AddThreePages();
    LogPropertyNotifications(panel.Get(), "p");
    TakeLog();
    struct Case {
        int32_t set;
        int32_t readBack;
        size_t notifications;
    };
    // The cases build on each other, starting from index 0. 7 is cut to the last page, 2; -5 is
    // cut to -1, which is already set by then, so it gives no notification. A real change gives
    // two, the changing and the changed one.
    for (const Case& c : {Case{0, 0, 0}, Case{7, 2, 2}, Case{1, 1, 2}, Case{-1, -1, 2}, Case{-5, -1, 0}}) {
        SCOPED_TRACE(c.set);
        panel->SetSelectedPageIndex(c.set);
        EXPECT_EQ(panel->GetSelectedPageIndex(), c.readBack);
        EXPECT_EQ(Notifications().size(), c.notifications);
    }
    // With nothing selected every tab is inset and a further page is not selected.
    for (const Rect& outline : Outlines())
        EXPECT_EQ(outline.y, 23.0f);
    // Index 0 is where a new page would normally take over the selection. With none selected in a
    // panel that has pages, the insertion leaves it at -1.
    AddPage(u"Four", 0);
    EXPECT_EQ(panel->GetSelectedPageIndex(), -1);
}

TEST_F(TabPanelTest, OnlyTheSelectedPageIsVisibleAndBothHearOfAChange)
{
    AddThreePages();
    auto onOne = MakeRectangle("a");
    auto onTwo = MakeRectangle("b");
    one->AppendChild(onOne.Get());
    two->AppendChild(onTwo.Get());
    EXPECT_TRUE(onOne->IsVisibleInLayout());
    EXPECT_FALSE(onTwo->IsVisibleInLayout());
    int changes = 0;
    // The handler captures nothing and reaches the counter through its context pointer.
    const auto count = [](void* context, Element*, const NoEventArgument&) { ++*static_cast<int*>(context); };
    SubscribeEvent<Element::VisibleInLayoutChangedEvent>(onOne.Get(), count, &changes);
    SubscribeEvent<Element::VisibleInLayoutChangedEvent>(onTwo.Get(), count, &changes);
    panel->SetSelectedPageIndex(1);
    // Function and context must be the same pair as in the subscription. It has to happen here
    // because the handlers hold the address of a local variable.
    UnsubscribeEvent<Element::VisibleInLayoutChangedEvent>(onOne.Get(), count, &changes);
    UnsubscribeEvent<Element::VisibleInLayoutChangedEvent>(onTwo.Get(), count, &changes);
    // One event for the element that went out of view and one for the element that came in. Page
    // Three is hidden before and after, and nothing on it is counted.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(onOne->IsVisibleInLayout());
    EXPECT_TRUE(onTwo->IsVisibleInLayout());

    // The walk of the play window sees the selected page's elements only.
    std::vector<Element*> seen;
    bool stop = false;
    project.root->ForEachChild(false, [&](Element* e, bool*) { seen.push_back(e); }, &stop);
    // The pages themselves are not reported, just the panel and then the element on page Two.
    EXPECT_EQ(seen, (std::vector<Element*>{panel.Get(), onTwo.Get()}));
}

TEST_F(TabPanelTest, InsertingAtOrBeforeTheSelectedPageSelectsTheNewPage)
{
    AddThreePages();
    panel->SetSelectedPageIndex(1);
    // Index 3 lies behind the selected index 1, so the selection stays. The two insertions that
    // follow, at 1 and at 0, are at and before it and take the selection.
    const auto after = AddPage(u"After", 3);
    EXPECT_EQ(panel->GetSelectedPage(), two.Get());
    const auto at = AddPage(u"At", 1);
    EXPECT_EQ(panel->GetSelectedPage(), at.Get());
    EXPECT_EQ(panel->GetSelectedPageIndex(), 1);
    const auto before = AddPage(u"Before", 0);
    EXPECT_EQ(panel->GetSelectedPage(), before.Get());
}

// A tab panel selects by each page's index as it comes and goes: pages put back several at once (an undone
// delete, an undone move out of the panel) select as putting them back one at a time does.
TEST_F(TabPanelTest, PagesPutBackTogetherSelectAsPagesPutBackOneAtATime)
{
    AddThreePages();
    panel->SetSelectedPageIndex(2);
    auto back = MakeRefCounted<TabPage>();
    auto front = MakeRefCounted<TabPage>();
    // The indexes are those the pages have in the finished list: One, Two, Three become back, One,
    // front, Two, Three. Selected is Three at 2; back at 0 takes the selection, and front at 2
    // then lies behind it and does not.
    panel->InsertChildren({{back.Get(), 0}, {front.Get(), 2}});
    // The first put back comes before the selected page, and the second after the first.
    EXPECT_EQ(panel->GetSelectedPage(), back.Get());
    EXPECT_EQ(panel->GetChild(2), front.Get());
    EXPECT_EQ(panel->GetChild(0), back.Get());
    EXPECT_EQ(panel->GetChild(3), two.Get());

    auto other = MakeRefCounted<TabPanel>();
    project.root->AppendChild(other.Get());
    auto moved = MakeRefCounted<TabPage>();
    other->AppendChild(moved.Get());
    // Selects the last of the five pages, so that the page moved in at 1 comes before the
    // selection and must take it over. MoveChildrenHere takes it out of the other panel.
    panel->SetSelectedPageIndex(4);
    panel->MoveChildrenHere({{moved.Get(), 1}});
    EXPECT_EQ(panel->GetSelectedPage(), moved.Get());
    EXPECT_EQ(panel->GetSelectedPageIndex(), 1);
}

// Pages taken out together (a deletion) and put back together (its undo) select as taking them out one at a time
// from the top down and putting them back one at a time from the lowest index up do, lay out the same tabs, and
// announce the selection once instead of after each page.
TEST_F(TabPanelTest, PagesTakenOutAndPutBackTogetherEndAsOneAtATimeAndAnnounceOnce)
{
    struct Case {
        const char* what;
        int32_t selected;
        std::vector<uint32_t> taken; // ascending
    };
    const Case cases[] = {
        {"pages below the selected one", 4, {0, 2}},
        {"the selected one and the one above it", 2, {2, 3}},
        {"the selected last one and the one below it", 5, {4, 5}},
        {"every other page", 3, {1, 3, 5}},
        {"every page", 1, {0, 1, 2, 3, 4, 5}},
        {"pages above the selected one", 0, {3, 4}},
        {"with none selected", -1, {1, 2}},
    };
    // The reference panel: it gets the same pages and size but is handled one page at a time, so
    // its state is the expected result. Its notifications are not logged and cannot disturb the
    // count.
    auto alone = MakeRefCounted<TabPanel>();
    project.root->AppendChild(alone.Get());
    alone->SetLocation(true, 10, 20);
    alone->SetSize(true, 300, 150);
    // Brings a panel to the same start for each case: emptied from the last page down, filled with
    // six pages and the wanted selection. The returned references keep pages alive while they are
    // out of the panel, and entry i is the page that started at index i.
    const auto fill = [](TabPanel* p, int32_t selected) {
        while (p->GetChildCount() > 0)
            p->GetContainerElement().RemoveChild(p->GetChildCount() - 1, false);
        std::vector<RefCountedPtr<TabPage>> made;
        for (const char16_t* name : {u"A", u"Bb", u"Ccc", u"Dddd", u"E", u"Ff"}) {
            made.push_back(MakeRefCounted<TabPage>());
            made.back()->SetPageName(StringBuffer(name));
            p->AppendChild(made.back().Get());
        }
        p->SetSelectedPageIndex(selected);
        return made;
    };
    // Puts order, visibility and selection into one comparable text, for example "Bb Dddd [E] Ff
    // 2", where brackets mark the page in view and the number is the selected index.
    const auto shown = [](TabPanel* p) {
        std::string names;
        for (uint32_t i = 0; i < p->GetChildCount(); ++i)
            names += (p->GetChild(i)->IsVisibleInLayout() ? "[" : "") +
                     static_cast<TabPage*>(p->GetChild(i))->GetPageName().ToUtf8() +
                     (p->GetChild(i)->IsVisibleInLayout() ? "] " : " ");
        return names + std::to_string(p->GetSelectedPageIndex());
    };
    // Counts lines, not changes: one change gives two. It empties the log, so the count after the
    // insertion does not include the removal.
    const auto selectionNotices = [this] {
        size_t notices = 0;
        for (const std::string& line : Notifications())
            notices += line.find("SelectedPageIndex") != std::string::npos ? 1 : 0;
        return notices;
    };
    LogPropertyNotifications(panel.Get(), "p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RefCountedPtr<TabPage>> together = fill(panel.Get(), c.selected);
        const std::vector<RefCountedPtr<TabPage>> oneByOne = fill(alone.Get(), c.selected);
        // Filling the panel has logged its own selection changes, which must not be counted.
        TakeLog();
        std::vector<Element*> taken;
        for (uint32_t i : c.taken)
            taken.push_back(together[i].Get());
        RemoveElements(taken);
        // Runs from the last entry to the first, so that a removal does not shift the pages still
        // to be removed. The counter is tested before it is lowered: with two entries the body
        // sees 1, then 0.
        for (size_t i = c.taken.size(); i-- > 0;)
            alone->GetContainerElement().RemoveChild(c.taken[i], false);
        // In the first case E is selected at 4. Without Ccc and A it stays selected and moves to
        // index 2. In the last of the "selected" cases both Ff and E go, and the selection falls
        // back to Dddd at 3.
        EXPECT_EQ(shown(panel.Get()), shown(alone.Get()));
        EXPECT_EQ(panel->GetHeaderArea(), alone->GetHeaderArea());
        // At most one changing and changed pair. None is right too, as when the next page takes
        // over the same index or nothing was selected.
        EXPECT_LE(selectionNotices(), 2u);

        std::vector<PlacedChild> placed;
        for (uint32_t i : c.taken)
            placed.push_back({together[i].Get(), i});
        // Putting pages back need not restore the earlier selection. In the first case A returns
        // at 0, before E at 2, and takes the selection; Ccc at 2 then lies behind A and changes
        // nothing.
        panel->InsertChildren(placed);
        for (uint32_t i : c.taken)
            alone->GetContainerElement().InsertChild(i, oneByOne[i].Get(), false);
        EXPECT_EQ(shown(panel.Get()), shown(alone.Get()));
        EXPECT_EQ(panel->GetHeaderArea(), alone->GetHeaderArea());
        EXPECT_LE(selectionNotices(), 2u);
    }
}

TEST_F(TabPanelTest, RemovingPagesKeepsOrMovesTheSelection)
{
    struct Case {
        int32_t selected;
        uint32_t removed;
        const char* expected; // the name of the page selected afterwards
        int32_t index;
        size_t notifications; // of SelectedPageIndex
    };
    const Case cases[] = {
        {2, 0, "Three", 1, 2}, // before the selected one: its index drops, notified
        {1, 1, "Three", 1, 0}, // the selected one: the next page, same index, not notified
        {2, 2, "Two", 1, 2},   // the selected last one: the previous page, notified
        {0, 2, "One", 0, 0},   // after the selected one: nothing
    };
    LogPropertyNotifications(panel.Get(), "p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        while (panel->GetChildCount() > 0)
            panel->GetContainerElement().RemoveChild(0, false);
        AddThreePages();
        panel->SetSelectedPageIndex(c.selected);
        // Drops the notifications from emptying, refilling and selecting, so that just those of
        // the one removal are counted.
        TakeLog();
        panel->GetContainerElement().RemoveChild(c.removed, false);
        // Stops the test here if nothing is selected, because the next line goes through the
        // pointer.
        ASSERT_NE(panel->GetSelectedPage(), nullptr);
        EXPECT_EQ(panel->GetSelectedPage()->GetPageName().ToUtf8(), c.expected);
        EXPECT_EQ(panel->GetSelectedPageIndex(), c.index);
        size_t notifications = 0;
        for (const std::string& line : TakeLog())
            notifications += line.find("SelectedPageIndex") != std::string::npos ? 1 : 0;
        EXPECT_EQ(notifications, c.notifications);
    }
}

TEST_F(TabPanelTest, RemovingTheOnlyPageLeavesNoneSelectedAndTheRemovedPageKeepsItsLabel)
{
    one = AddPage(u"One");
    ITextLayout* label = one->GetLabel();
    panel->RemoveChildElement(one.Get());
    EXPECT_EQ(panel->GetSelectedPageIndex(), -1);
    // The very same layout object, not just an equal one: leaving the panel does not rebuild the
    // label.
    EXPECT_EQ(one->GetLabel(), label);
    EXPECT_FALSE(one->GetVisibleInLayout());
    // Outside a panel the page no longer has the panel's page area and is back at a size of 100 x
    // 100.
    EXPECT_EQ(one->GetBounds(), (Rect{0, 0, 100, 100}));
    // The panel no longer follows its name.
    one->SetPageName(StringBuffer(u"Renamed"));
    EXPECT_EQ(panel->GetHeaderArea(), (Rect{15, 20, 1, 26}));
}

TEST_F(TabPanelTest, RenamingAPageWidensItsTab)
{
    one = AddPage(u"One");
    one->SetPageName(StringBuffer(u"Longer"));
    EXPECT_EQ(one->GetLabel()->GetText(), StringBuffer(u"Longer"));
    // Six letters of 8 units make 48, plus 6 and 1 gives 55, and with a single tab the header is
    // just as wide.
    EXPECT_EQ(Outlines().at(0).width, 48 + 6 + 1.0f);
    EXPECT_EQ(panel->GetHeaderArea().width, 55.0f);
}

TEST_F(TabPanelTest, PageNamesOfTwoLettersOrMoreAreTranslatedAndLookedUpOnlyWhilePlaying)
{
    Dictionary* dictionary = CreateDictionary();
    dictionary->AddLanguage(StringBuffer(u"English"));
    const uint32_t norsk = dictionary->AddLanguage(StringBuffer(u"Norsk"));
    dictionary->SetTranslation(norsk, StringBuffer(u"Pumps"), StringBuffer(u"Pumper"));
    dictionary->SetCurrentLanguage(norsk);
    one = AddPage(u"P");
    EXPECT_EQ(one->GetLabel()->GetText(), StringBuffer(u"P"));
    one->SetPageName(StringBuffer(u"Pumps"));
    // The translation goes into the label alone; the page keeps the name it was given, so the
    // original can still be read back and translated again.
    EXPECT_EQ(one->GetLabel()->GetText(), StringBuffer(u"Pumper"));
    EXPECT_EQ(one->GetPageName(), StringBuffer(u"Pumps"));

    Play();
    one->SetPageName(StringBuffer(u"Valves"));
    EXPECT_EQ(one->GetLabel()->GetText(), StringBuffer(u"Valves"));
    // A name set while playing is looked up but not added, so the dictionary has no entry for it
    // and GetEntry throws. After play has stopped, setting a name adds its phrase, as the check
    // for "Tanks" shows.
    EXPECT_THROW(dictionary->GetEntry(Dictionary::HashPhrase(StringBuffer(u"Valves")).hash), std::out_of_range);
    project.root->OnPlayStopped();
    one->SetPageName(StringBuffer(u"Tanks"));
    EXPECT_NO_THROW(dictionary->GetEntry(Dictionary::HashPhrase(StringBuffer(u"Tanks")).hash));
    CreateDictionary();
}

TEST_F(TabPanelTest, LabelSizeFollowsThePanelUpToTwentyWithAutoSizeFont)
{
    one = AddPage(u"One");
    // The panel is 300 x 150 here. At 400 x 400 the size stops at 20, and with AutoSizeFont off
    // the panel's own font size of 18 applies whatever the panel's size.
    EXPECT_EQ(one->GetLabel()->GetFont()._size, 15.0f);
    panel->SetSize(true, 400, 400);
    EXPECT_EQ(one->GetLabel()->GetFont()._size, 20.0f);
    panel->SetAutoSizeFont(false);
    EXPECT_EQ(one->GetLabel()->GetFont()._size, 18.0f);
    panel->SetSize(true, 50, 50);
    EXPECT_EQ(one->GetLabel()->GetFont()._size, 18.0f);
    Font font = panel->GetFont();
    font._size = 11;
    panel->SetFont(font);
    EXPECT_EQ(one->GetLabel()->GetFont()._size, 11.0f);
    // A new font must give a new layout of the same text, not an empty label.
    EXPECT_EQ(one->GetLabel()->GetText(), StringBuffer(u"One"));
}

TEST_F(TabPanelTest, MinTabSizeLengthensShortTabsOnlyAlongAHorizontalHeader)
{
    one = AddPage(u"A");
    EXPECT_EQ(Outlines().at(0).width, 8 + 6 + 1.0f);
    panel->SetMinTabSize(40);
    // The minimum replaces the label's 8 + 6 = 14, and the shared unit is still added: 40 + 1.
    // With 0 the tab is back to its natural 15.
    EXPECT_EQ(Outlines().at(0).width, 41.0f);
    panel->SetMinTabSize(0);
    EXPECT_EQ(Outlines().at(0).width, 15.0f);
    panel->SetHeaderSide(Side::Left);
    const float height = Outlines().at(0).height;
    panel->SetMinTabSize(100);
    // Along a vertical header the tab's length is its height, and even a minimum of 100 does not
    // change that.
    EXPECT_EQ(Outlines().at(0).height, height);
}

TEST_F(TabPanelTest, AClickOnAShownTabSelectsItsPageWhilePlayingAndEditing)
{
    AddThreePages();
    EXPECT_TRUE(Press(InTab(1), false));
    EXPECT_EQ(panel->GetSelectedPageIndex(), 1);
    Play();
    EXPECT_TRUE(Press(InTab(2), true));
    EXPECT_EQ(panel->GetSelectedPageIndex(), 2);
    // Elsewhere the press goes to the selected page's elements.
    auto onThree = MakeRectangle("x", {0, 0, 50, 50});
    three->AppendChild(onThree.Get());
    EXPECT_FALSE(Press({20, 60}, true));
    // The element receives the point in the page's coordinates: (20, 60) less the page's origin
    // (11, 46).
    EXPECT_EQ(onThree->lastPress, (PointF{9, 14}));
}

TEST_F(TabPanelTest, ElementsOnHiddenPagesAreNotPressed)
{
    AddThreePages();
    auto onTwo = MakeRectangle("b", {0, 0, 298, 123});
    two->AppendChild(onTwo.Get());
    Play();
    // The point is (89, 54) on the page, well inside the rectangle on page Two. That page is not
    // selected, so the rectangle keeps its untouched value of (-1, -1).
    Press({100, 100}, true);
    EXPECT_EQ(onTwo->lastPress, (PointF{-1, -1}));
}

TEST_F(TabPanelTest, HitTestAnswersTabsAlsoOfAHiddenHeader)
{
    AddThreePages();
    const TestZoom zoom(Matrix3x2::Scale(2, 2));
    const PointF tab = InTab(1);
    // The hit test takes window coordinates, so the tab's point is doubled for a zoom of 2. The
    // point (200, 200) below is (100, 100) in the drawing, inside the panel but off the tabs.
    EXPECT_EQ(panel->HitTest(&zoom, context, tab.x * 2, tab.y * 2, 3), TabPanel::HitTab);
    EXPECT_EQ(panel->HitTest(&zoom, context, 200, 200, 3), Element::HitInside);
    context.noFill = true;
    EXPECT_EQ(panel->HitTest(&zoom, context, 200, 200, 3), Element::HitNothing);
    context.noFill = false;
    panel->SetHeaderVisible(false);
    // Has to be computed again: hiding the header moves the tabs from inside the panel to above
    // it.
    const PointF hidden = InTab(1);
    EXPECT_LT(hidden.y, 20.0f); // above the panel
    EXPECT_EQ(panel->HitTest(&zoom, context, hidden.x * 2, hidden.y * 2, 3), TabPanel::HitTab);
}

TEST_F(TabPanelTest, AHiddenHeaderGivesThePagesTheWholePanelAndNoBorder)
{
    AddThreePages();
    panel->SetHeaderVisible(false);
    // Neither header nor border takes space, so the page is as large as the panel and starts at
    // its corner.
    EXPECT_EQ(one->GetBounds(), (Rect{0, 0, 300, 150}));
    EXPECT_EQ(panel->GetTransform(), Matrix3x2::Translation(10, 20));
    panel->Draw(&renderer, context);
    for (const std::string& call : renderer.TakeCalls())
        EXPECT_EQ(call.rfind("IsRectDirty", 0), std::string::npos) << call;

    // Never switched by a click while playing.
    Play();
    // The tab still has a place in the layout above the panel, so the press does hit its area, yet
    // while playing it neither captures the mouse nor selects page Two.
    EXPECT_FALSE(Press(InTab(1), true));
    EXPECT_EQ(panel->GetSelectedPageIndex(), 0);
}

TEST_F(TabPanelTest, TheEditorShowsAHiddenHeaderWhileThePanelOrAnElementInItIsSelected)
{
    AddThreePages();
    auto onOne = MakeRectangle("a");
    one->AppendChild(onOne.Get());
    panel->SetHeaderVisible(false);
    EXPECT_FALSE(panel->IsHeaderShown());
    // Forgets the invalidations of the setup, so that the check below proves that showing the
    // header repaints.
    window.Clear();
    // The count belongs to the panel and goes up for an element on one of its pages as well as for
    // the panel itself, hence 2. Each call needs its own HideInvisibleHeader.
    TabPanel::ShowInvisibleHeader(onOne.Get());
    TabPanel::ShowInvisibleHeader(panel.Get());
    EXPECT_EQ(panel->GetShowInvisibleHeaderCount(), 2);
    EXPECT_TRUE(panel->IsHeaderShown());
    EXPECT_TRUE(window.AnyInvalidated());
    // Just outside the panel, above it.
    EXPECT_EQ(panel->GetHeaderArea().y + panel->GetHeaderArea().height, 21.0f);
    EXPECT_TRUE(Press(InTab(2), false));
    EXPECT_EQ(panel->GetSelectedPageIndex(), 2);
    // The tabs of a hidden header are drawn dimmed.
    panel->Draw(&renderer, context);
    const std::string dimText = ColorText(Element::FadeColor(table->GetArgb(Id(u"Foreground"))));
    const Lines calls = renderer.TakeCalls();
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) {
                               return c.rfind("DrawTextLayout", 0) == 0 && c.find(dimText) != std::string::npos;
                           }),
              calls.end());

    // Playing hides the header whatever the count says. The count itself stays at 2, so the header
    // would show again after play until both calls are taken back.
    project.playing = true;
    EXPECT_FALSE(panel->IsHeaderShown());
    project.playing = false;
    TabPanel::HideInvisibleHeader(onOne.Get());
    TabPanel::HideInvisibleHeader(panel.Get());
    EXPECT_FALSE(panel->IsHeaderShown());
    // One hide too many is refused and leaves the count at 0 instead of turning it negative, which
    // would swallow a later show.
    EXPECT_BROKEN_INVARIANT(TabPanel::HideInvisibleHeader(panel.Get()), u"_showInvisibleHeaderCount > 0");
    EXPECT_EQ(panel->GetShowInvisibleHeaderCount(), 0);
}

// Whether an element is a panel is remembered per class for the last few classes: more classes than it keeps,
// in turn and inside a nested panel, must each still count on exactly the panels round them.
TEST_F(TabPanelTest, ElementsOfManyClassesCountOnThePanelsRoundThemAndOnNoOther)
{
    AddThreePages();
    auto inner = MakeRefCounted<TabPanel>();
    one->AppendChild(inner.Get());
    auto innerPage = MakeRefCounted<TabPage>();
    inner->AppendChild(innerPage.Get());
    const std::vector<RefCountedPtr<Element>> kinds = {
        MakeRefCounted<Drawing::Rectangle>(), MakeRefCounted<Ellipse>(),  MakeRefCounted<Line>(),
        MakeRefCounted<Button>(),             MakeRefCounted<CheckBox>(), MakeRefCounted<Panel>(),
        MakeRefCounted<PolyLine>(),           MakeRefCounted<Bezier>(),   MakeRefCounted<FillBar>(),
        MakeRefCounted<Slider>(),
    };
    // The second round repeats the sequence with the elements already placed, so an answer
    // remembered from the first round is put to the test as well.
    for (int round = 0; round < 2; ++round) {
        int32_t count = 0;
        for (const RefCountedPtr<Element>& element : kinds) {
            // Elements join the inner page one by one in the first round and stay there; in the
            // second they already have a container and must not be appended again.
            if (element->GetContainer() == nullptr)
                innerPage->AppendChild(element.Get());
            TabPanel::ShowInvisibleHeader(element.Get());
            // Asking for the page after each element mixes one recurring class with ten changing
            // ones. Each call counts on both panels round it, so the counts rise by 2 to 20.
            TabPanel::ShowInvisibleHeader(innerPage.Get());
            count += 2;
            EXPECT_EQ(inner->GetShowInvisibleHeaderCount(), count) << round;
            EXPECT_EQ(panel->GetShowInvisibleHeaderCount(), count) << round;
        }
        for (const RefCountedPtr<Element>& element : kinds) {
            TabPanel::HideInvisibleHeader(element.Get());
            TabPanel::HideInvisibleHeader(innerPage.Get());
        }
        EXPECT_EQ(inner->GetShowInvisibleHeaderCount(), 0);
        EXPECT_EQ(panel->GetShowInvisibleHeaderCount(), 0);
    }
}

TEST_F(TabPanelTest, PlayStartAndStopReachElementsOnHiddenPages)
{
    AddThreePages();
    auto onThree = MakeRectangle("hidden");
    three->AppendChild(onThree.Get());
    TakeLog();
    Play();
    // Unlike the walk that skips pages out of view, play start and stop must reach this element
    // though page One is selected; otherwise it would be in the wrong state once its page is
    // shown.
    EXPECT_TRUE(onThree->IsPlaying());
    project.root->OnPlayStopped();
    EXPECT_FALSE(onThree->IsPlaying());
    const Lines log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "hidden play started"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "hidden play stopped"), log.end());
}

TEST_F(TabPanelTest, OnlyPagesAreTaken)
{
    auto rectangle = MakeRefCounted<Drawing::Rectangle>();
    EXPECT_FALSE(panel->CanInsert(rectangle->GetType()));
    EXPECT_BROKEN_INVARIANT(panel->AppendChild(rectangle.Get()), u"_containerElement->CanInsert(child->GetType())");
    // The refused element has not been left behind in the panel.
    EXPECT_EQ(panel->GetChildCount(), 0u);

    // A file that puts another element into a panel is refused with a load message.
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                          "<TabPanel>\r\n"
                                                          "\t<Children>\r\n"
                                                          "\t\t<Rectangle />\r\n"
                                                          "\t\t<TabPage PageName=\"Main\" />\r\n"
                                                          "\t</Children>\r\n"
                                                          "</TabPanel>\r\n",
                                                          &messages);
    auto* copy = dynamic_cast<TabPanel*>(read.Get());
    ASSERT_NE(copy, nullptr);
    // Reading goes on after the refused element: the page that follows it is taken, and there is
    // one message for the rectangle.
    EXPECT_EQ(copy->GetChildCount(), 1u);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TabPanelTest, AnUnknownSideIsRefusedFromTextAndABrokenInvariantInCode)
{
    EXPECT_FALSE(panel->GetPropertyDescriptor(u"HeaderSide")->AsValuePD()->SetValueFromText(panel.Get(), u"Middle"));
    // Names are accepted regardless of case: "bottom" works here, while files are written with a
    // capital, as in "Left".
    EXPECT_TRUE(panel->GetPropertyDescriptor(u"HeaderSide")->AsValuePD()->SetValueFromText(panel.Get(), u"bottom"));
    EXPECT_EQ(panel->GetHeaderSide(), Side::Bottom);
    EXPECT_BROKEN_INVARIANT(panel->SetHeaderSide(static_cast<Side>(9)), u"Not implemented.");
}

TEST_F(TabPanelTest, FileRoundTripWithTheOlderBorderColorName)
{
    AddThreePages();
    auto onTwo = MakeRectangle("b");
    two->AppendChild(onTwo.Get());
    panel->SetBorderColor(Id(u"Red"));
    panel->SetHeaderSide(Side::Left);
    two->SetColor(Id(u"Gray"));
    const std::string written = WriteObjectDocument(panel.Get());
    EXPECT_NE(written.find("HeaderSide=\"Left\""), std::string::npos) << written;
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    // A plain pointer into the object that read holds, so read has to live as long as it is used.
    auto* copy = dynamic_cast<TabPanel*>(read.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildCount(), 3u);
    EXPECT_EQ(copy->GetSelectedPageIndex(), 0);
    EXPECT_EQ(copy->GetSelectedPage(), copy->GetChild(0));
    EXPECT_EQ(static_cast<TabPage*>(copy->GetChild(1))->GetChildCount(), 1u);
    // Writing the copy must give the identical text, which covers the properties not checked one
    // by one, such as the page's colour.
    EXPECT_EQ(WriteObjectDocument(copy), written);

    std::string old = written;
    const size_t at = old.find("BorderColor=");
    ASSERT_NE(at, std::string::npos) << written;
    // 11 is the length of "BorderColor", so the equals sign and the value stay. The older name is
    // understood when read, and writing uses the present one again.
    old.replace(at, 11, "LineColor");
    const RefCountedPtr<Object> fromOld = ReadObjectDocument(old);
    EXPECT_EQ(static_cast<TabPanel*>(fromOld.Get())->GetBorderColor(), Id(u"Red"));
    EXPECT_EQ(WriteObjectDocument(fromOld.Get()), written);
}

TEST_F(TabPanelTest, TheSavedSelectionIsShownWhenTheDrawingIsRead)
{
    AddThreePages();
    panel->SetSelectedPageIndex(1);
    const std::string written = WriteObjectDocument(panel.Get());
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = static_cast<TabPanel*>(read.Get());
    // While reading, pages arrive one after another, and the first would normally stay selected.
    // The saved index has to win over that.
    EXPECT_EQ(copy->GetSelectedPageIndex(), 1);
    EXPECT_TRUE(copy->GetChild(1)->GetVisibleInLayout());
    EXPECT_FALSE(copy->GetChild(0)->GetVisibleInLayout());
    EXPECT_EQ(WriteObjectDocument(copy), written);

    // An index beyond the pages read selects the last, as the property does.
    std::string beyond = written;
    const size_t at = beyond.find("SelectedPageIndex=\"1\"");
    ASSERT_NE(at, std::string::npos) << written;
    // 21 is the length of the text searched for above, quotes included, so exactly that attribute
    // is replaced.
    beyond.replace(at, 21, "SelectedPageIndex=\"9\"");
    const RefCountedPtr<Object> fromBeyond = ReadObjectDocument(beyond);
    EXPECT_EQ(static_cast<TabPanel*>(fromBeyond.Get())->GetSelectedPageIndex(), 2);

    // Once the panel is in a drawing, pages inserted later follow the usual rule.
    project.root->AppendChild(copy);
    // Index 3 lies behind the selected page 1, so the selection stays. The panel's reference keeps
    // the new page alive, as the temporary one ends with this statement.
    copy->GetContainerElement().InsertChild(3, MakeRefCounted<TabPage>().Get(), false);
    EXPECT_EQ(copy->GetSelectedPageIndex(), 1);
}

TEST_F(TabPanelTest, APageThatOutlivesItsPanelNoLongerCallsIt)
{
    one = AddPage(u"One");
    project.root->RemoveChildElement(panel.Get());
    // The root's reference went with the line above and this drops the fixture's, so the panel is
    // destroyed while the page lives on. The page must have forgotten its container by then, or
    // the renaming below would reach a dead panel.
    panel = nullptr;
    EXPECT_EQ(one->GetContainer(), nullptr);
    one->SetPageName(StringBuffer(u"Alone"));
    EXPECT_EQ(one->GetPageName(), StringBuffer(u"Alone"));
}

} // namespace
