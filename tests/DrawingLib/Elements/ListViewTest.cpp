/*
 * Tests the scrolling list through a subclass that makes its rows on demand and records each
 * request. SetRowCount drives the flow: it settles the first row from the scroll position, asks
 * GetRows for what fits in the view and updates the scroll bar's range. Scrolling by itself moves
 * just the bar, so tests call SetRowCount again before they look at the rows. Text layouts have
 * sizes that follow from the text and font, which lets the tests state exact coordinates and count
 * how often text is laid out. Drawing is compared as a list of renderer calls, where order
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ActionElementFixture.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/ListView.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

// Text layouts 8 wide per character and, per line, as high as their font size plus 2, so that row and
// header heights follow the fonts; counts the layouts it makes.
class FontSizedLayoutApplication : public FakeApplication {
public:
    RefCountedPtr<ITextLayout> CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth,
                                                bool multiLine) override
    {
        // Returns before the count goes up. With no layout to measure, a list made in this state
        // has a row height of 0.
        if (noLayouts)
            return nullptr;
        ++made;
        lastMaxWidth = maxWidth;
        lastMultiLine = multiLine;
        // A negative length means that the text ends at its zero character. The copy also gives
        // the layout a terminated string when a length was given.
        const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
        auto* layout = new FixedTextLayout(copy.c_str(), font);
        // Every line counts, also when a single-line layout shows only the first.
        layout->height = (font._size + 2) * static_cast<float>(1 + std::count(copy.begin(), copy.end(), u'\n'));
        // The layout was made with a plain new, so its first reference is adopted here rather than
        // a second one added.
        return RefCountedPtr<ITextLayout>(layout, adoptRef);
    }

    bool noLayouts = false;
    int made = 0;
    // These two start at values the tests do not expect to see, so a check for 50 or for false
    // shows that a layout was really requested with it.
    float lastMaxWidth = -1;
    bool lastMultiLine = true;
};

// A list whose row i holds the cells "i.0", "i.1", ...; it logs what it is asked for.
class TestList : public ListView {
public:
    // The list needs a type of its own so that it can be written to a file and created again by
    // name when the file is read.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    std::vector<std::unique_ptr<ListViewItem>> GetRows(uint32_t first, uint32_t count) override
    {
        // Requests for no rows are recorded too, which lets tests see that an empty list still
        // calls here once per SetRowCount.
        requests.emplace_back(first, count);
        std::vector<std::unique_ptr<ListViewItem>> rows;
        // Compares the distance from first instead of first + count, since that sum could wrap
        // past 32 bits. For first 3'999'999'990 and count 10 the loop makes ten rows and ends at
        // 4'000'000'000.
        for (uint32_t i = first; i - first < count; ++i) {
            // A null entry stands for a row without content. It has to be in the answer, since
            // leaving it out would move the later rows up.
            if (emptyRows.count(i) != 0) {
                rows.push_back(nullptr);
                continue;
            }
            auto row = std::make_unique<ListViewItem>(this);
            // Cells are inserted in rising order because an index may be at most the number of
            // cells already there. The text "i.c" is unique to its row and column, so a test can
            // tell which row a cell belongs to.
            for (uint32_t c = 0; c < cellsPerRow; ++c)
                row->InsertSubItem(c)->SetText(StringBuffer::Formatted(u"%u.%u", i, c), true, 0);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Writes the field directly, without the repaint that a press causes, so tests can choose a
    // starting selection unnoticed.
    void SetSelected(int32_t row) { _selectedRow = row; }

    std::vector<std::pair<uint32_t, uint32_t>> requests;
    std::set<uint32_t> emptyRows;
    // May differ from the number of columns. Cells beyond the last column exist but are not drawn.
    uint32_t cellsPerRow = 3;
};

// The factory is what allows a file reader to create the list by name. The type must also be
// registered, which SetUp does. ListView's type is the parent, so its properties are inherited.
const Type TestList::StaticType(u"TestList", nullptr, &ListView::StaticType,
                                [] { return static_cast<Object*>(new TestList()); }, nullptr, 0);

// Stands for the channel list, which the base recognises by its type name.
class TestChannelList : public TestList {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};

// The name is the part that matters, since the base class looks for it. There is no factory
// because tests create these lists directly.
const Type TestChannelList::StaticType(u"ChannelList", nullptr, &TestList::StaticType, nullptr, nullptr, 0);

// Alpha comes first and each colour has eight digits, as in the renderer's call texts, so expected
// lines can be put together from theme colours.
std::string Hex(uint32_t argb)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", argb);
    return buffer;
}

// {minimum, maximum, position, line size, page size}
std::vector<int64_t> Range(const ScrollBar& bar)
{
    return {bar.GetMinimum(), bar.GetMaximum(), bar.GetPosition(), bar.GetLineSize(), bar.GetVisibleSize()};
}

bool StartsWith(const std::string& line, const std::string& prefix)
{
    // Searching backwards from position 0 can match at the start alone, so the rest of the line is
    // not scanned.
    return line.rfind(prefix, 0) == 0;
}

// Keeps the order of the calls, so the result can be compared with an expected drawing order.
Lines WithPrefix(const Lines& calls, const std::string& prefix)
{
    Lines found;
    for (const std::string& call : calls)
        if (StartsWith(call, prefix))
            found.push_back(call);
    return found;
}

// The list at (10, 20), 300 x 222, with three columns: the band is 20 high, ten rows of 20 fit between
// y 41 and 241, and the scroll bar takes x 285 to 309.
class ListViewTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        // SetUp runs for each test while the registry of types lasts for the whole process, so a
        // static flag limits the registration to the first test.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Type::Register(TestList::StaticType);
        }
        // The scroll bar's repeating arrow presses run on this scheduler, so tests can count the
        // running timers without waiting for real time.
        fonts.scheduler = &scheduler;
        project.root->AppendChild(list.Get());
        SetBounds(list.Get(), {10, 20, 300, 222});
        AddColumns(list.Get());
    }

    static void SetBounds(ListView* view, Rect bounds)
    {
        view->SetLocation(true, bounds.x, bounds.y);
        view->SetSize(true, bounds.width, bounds.height);
    }

    static void AddColumns(ListView* view)
    {
        // Starting inside the border at x 11, the columns end at 111, 191 and 251. That leaves 34
        // of the 274 wide row area without a column. The three alignments differ so that each way
        // of placing text is covered.
        view->InsertColumn(0, std::make_unique<ListViewColumn>(view, StringBuffer(u"Name"), HorzAlignment::Left, 100));
        view->InsertColumn(1, std::make_unique<ListViewColumn>(view, StringBuffer(u"Value"), HorzAlignment::Right, 80));
        view->InsertColumn(2, std::make_unique<ListViewColumn>(view, StringBuffer(u"Unit"), HorzAlignment::Center, 60));
    }

    Lines Draw()
    {
        list->Draw(&renderer, context);
        // Taking the calls also empties the renderer's record, so each Draw returns the calls of
        // one drawing.
        return renderer.TakeCalls();
    }

    // Looked up in the colour table, so the expected texts hold whatever values the theme gives
    // the names.
    uint32_t Argb(const char16_t* name) const { return table->GetArgb(Id(name)); }
    std::string HexOf(const char16_t* name) const { return Hex(Argb(name)); }
    // How a plain solid fill in a named colour begins.
    std::string Fill(const char16_t* name) const { return "FillRectangle " + HexOf(name) + " None 0 Solid #00000000 "; }

    void Press(float x, float y, bool playing = true)
    {
        // Emptied first, so a capture left from an earlier press cannot pass for one made by this
        // press.
        capture.Reset();
        list->OnMouseButtonDown(&window, playing, x, y, capture);
    }

    void SetRange(int64_t maximum, int64_t position, int64_t page)
    {
        list->GetScrollBar().SetRange(0, maximum, position, 1, page, false);
    }

    // One change each: how many layouts it makes and whether it repaints.
    struct Step {
        const char* what;
        std::function<void()> act;
        int layoutsMade;
        bool repaints;
    };
    // Counter and window are reset before each step, so every step is judged alone. The list
    // itself is not reset: "same text" relies on the step before it having set that text.
    void RunSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            fonts.made = 0;
            window.Clear();
            step.act();
            EXPECT_EQ(fonts.made, step.layoutsMade);
            EXPECT_EQ(window.AnyInvalidated(), step.repaints);
        }
    }

    // The order of these members matters. The list makes layouts while it is constructed, so the
    // application that supplies them has to exist by then. Destruction runs in reverse, so the
    // scheduler outlives the application that points to it.
    ManualScheduler scheduler;
    FontSizedLayoutApplication fonts;
    RefCountedPtr<TestList> list = MakeRefCounted<TestList>();
    RefCountedPtr<Element> capture;
};

TEST_F(ListViewTest, ANewListHasItsDefaultsAndCannotBeCreatedByName)
{
    // Made separately, because SetUp has already given the fixture's list bounds and columns.
    const RefCountedPtr<TestList> fresh = MakeRefCounted<TestList>();
    EXPECT_TRUE(fresh->GetHeaderVisible());
    EXPECT_EQ(fresh->GetHeaderFont(), (Font{StringBuffer(u"Segoe UI"), 18, true, false, false}));
    EXPECT_EQ(fresh->GetFont(), (Font{StringBuffer(u"Segoe UI"), 18, false, false, false}));
    EXPECT_EQ(fresh->GetVertScrollBarSize(), 24.0f);
    EXPECT_EQ(fresh->GetBorderWidth(), 1.0f);
    EXPECT_EQ(fresh->GetFillColor(), Id(u"Background"));
    EXPECT_EQ(fresh->GetAlternateFillColor(), Id(u"InactivePanelFace"));
    EXPECT_EQ(fresh->GetHeaderFillColor(), Id(u"ButtonFill"));
    EXPECT_TRUE(fresh->GetColumnSepLinesVisible());
    EXPECT_EQ(fresh->GetRowHeight(), 20.0f); // "A" in Segoe UI 18
    EXPECT_EQ(fresh->GetSelectedRow(), -1);
    EXPECT_FALSE(fresh->IsInfoTextShown());
    const ScrollBar& bar = fresh->GetScrollBar();
    EXPECT_EQ(Range(bar),
              (std::vector<int64_t>{0, 0, 0, 1, 0}));
    // These bounds fit a list 100 by 100 with a border of 1: x is 100 - 1 - 24 = 75 and the height
    // is 100 - 2 = 98. A list without columns has no header band to leave room for.
    EXPECT_EQ(bar.bounds, (Rect{75, 1, 24, 98}));
    EXPECT_EQ(bar.trackColor, Id(u"InactivePanelFace"));
    EXPECT_EQ(bar.buttonColor, Id(u"ButtonFill"));
    EXPECT_EQ(bar.arrowColor, Id(u"Foreground"));

    const Type* type = Type::FindByName(u"ListView");
    ASSERT_NE(type, nullptr);
    // Without a factory the base type cannot be created from a file, and without a display name
    // there is nothing to show for it. Concrete lists bring their own type.
    EXPECT_EQ(type->factory, nullptr);
    EXPECT_EQ(type->displayName, nullptr);
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < type->descriptorCount; ++i)
        names.emplace_back(type->descriptors[i]->GetName().View());
    // The comparison covers the order as well as the names, so moving a descriptor shows up here.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"HeaderVisible", u"HeaderFillColor", u"HeaderTextColor",
                                                  u"HeaderFont", u"FillColor", u"AlternateFillColor",
                                                  u"HighlightColor", u"TextColor", u"Font", u"VertScrollBarSize",
                                                  u"BorderWidth", u"BorderColor", u"ColumnSepLinesVisible",
                                                  u"ScrollBarFillColor", u"ScrollButtonFillColor",
                                                  u"ScrollArrowFillColor"}));
}

TEST_F(ListViewTest, TheStyleQueriesAnswerBorderFillWidthAndFontOnly)
{
    EXPECT_EQ(list->GetLineColorPD(), list->GetPropertyDescriptor(u"BorderColor"));
    EXPECT_EQ(list->GetFillColorPD(), list->GetPropertyDescriptor(u"FillColor"));
    EXPECT_EQ(list->GetLineWidthPD(), list->GetPropertyDescriptor(u"BorderWidth"));
    EXPECT_EQ(list->GetFontPD(), list->GetPropertyDescriptor(u"Font"));
    // The list does have a TextColor property, but this query must not offer it.
    EXPECT_EQ(list->GetTextColorPD(), nullptr);
    EXPECT_EQ(list->GetLineStylePD(), nullptr);
    // Two older spellings lead to the current descriptors, so files that use them can still be
    // read. The match is exact: an all-lowercase name finds nothing.
    EXPECT_EQ(list->GetPropertyDescriptor(u"OutLineWidth"), list->GetLineWidthPD());
    EXPECT_EQ(list->GetPropertyDescriptor(u"OutlineColor"), list->GetLineColorPD());
    EXPECT_EQ(list->GetPropertyDescriptor(u"outlinecolor"), nullptr);
}

TEST_F(ListViewTest, TheHeaderBandAndTheScrollBarFollowColumnsHeaderAndInfoText)
{
    struct Case {
        const char* what;
        std::function<void(ListView*)> arrange;
        // The height of one line of the band. An info text adds a second line: the value stays 20
        // while the row area moves down by 40.
        float headerHeight;
        Rect rowArea;
        Rect scrollBar;
        uint32_t visibleRows;
    };
    // With border 1 and a header line of 20 the rows start at 20 + 1 + 20 = 41 and have 222 - 2 -
    // 20 = 200 left, which is ten rows of 20. Partly visible rows do not count: the taller header
    // leaves 190, so 9 rows. The bar sits inside the right border: with border 5 it starts at 310
    // - 5 - 24 = 281. An info text takes no room while the header is hidden.
    const Case cases[] = {
        {"three columns", [](ListView*) {}, 20, {11, 41, 274, 200}, {285, 41, 24, 200}, 10},
        {"no columns",
         [](ListView* v) {
             while (!v->GetColumns().empty())
                 v->RemoveColumn(0);
         },
         0, {11, 21, 274, 220}, {285, 21, 24, 220}, 11},
        {"header hidden", [](ListView* v) { v->SetHeaderVisible(false); }, 0, {11, 21, 274, 220}, {285, 21, 24, 220},
         11},
        {"info text", [](ListView* v) { v->SetInfoText(StringBuffer(u"3 alarms")); }, 20, {11, 61, 274, 180},
         {285, 61, 24, 180}, 9},
        {"info text, header hidden",
         [](ListView* v) {
             v->SetInfoText(StringBuffer(u"3 alarms"));
             v->SetHeaderVisible(false);
         },
         0, {11, 21, 274, 220}, {285, 21, 24, 220}, 11},
        {"taller header font", [](ListView* v) { v->SetHeaderFont(Font{StringBuffer(u"Arial"), 28, true}); }, 30,
         {11, 51, 274, 190}, {285, 51, 24, 190}, 9},
        {"scroll bar hidden", [](ListView* v) { v->SetVertScrollBarSize(0); }, 20, {11, 41, 298, 200},
         {309, 41, 0, 200}, 10},
        {"wider border", [](ListView* v) { v->SetBorderWidth(5); }, 20, {15, 45, 266, 192}, {281, 45, 24, 192}, 9},
        {"moved and resized", [](ListView* v) { SetBounds(v, {0, 0, 100, 40}); }, 20, {1, 21, 74, 18},
         {75, 21, 24, 18}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, so that one arrangement does not carry into the next.
        const RefCountedPtr<TestList> view = MakeRefCounted<TestList>();
        SetBounds(view.Get(), {10, 20, 300, 222});
        AddColumns(view.Get());
        c.arrange(view.Get());
        EXPECT_EQ(view->GetHeaderHeight(), c.headerHeight);
        EXPECT_EQ(view->GetRowArea(), c.rowArea);
        EXPECT_EQ(view->GetScrollBar().bounds, c.scrollBar);
        EXPECT_EQ(view->GetVisibleRowCount(), c.visibleRows);
    }
}

TEST_F(ListViewTest, ANegativeScrollBarSizeBecomesZero)
{
    // A negative size would make the row area wider than the list, so it is stored as 0, which
    // also means no scroll bar.
    list->SetVertScrollBarSize(-5);
    EXPECT_EQ(list->GetVertScrollBarSize(), 0.0f);
}

TEST_F(ListViewTest, SetRowCountChoosesTheFirstRowAndTheScrollRange)
{
    struct Case {
        const char* what;
        bool channelList;
        uint32_t count;
        int64_t position;
        bool followEnd;
        uint32_t first;
        uint32_t asked;
    };
    // Ten rows fit, so the last full screen of 100 rows starts at 90. A plain list is pulled back
    // to it from 95 and ignores followEnd. A channel list stays at 95 and gets the 5 rows that
    // remain. With followEnd it goes to 90. At 120, past the end, it keeps the position and asks
    // for no rows, so the count must not become negative.
    const Case cases[] = {
        {"position still fits", false, 100, 50, false, 50, 10},
        {"position past the last screen", false, 100, 95, false, 90, 10},
        {"followEnd plays no part", false, 100, 50, true, 50, 10},
        {"shorter than the view", false, 5, 3, false, 0, 5},
        {"empty list", false, 0, 3, false, 0, 0},
        {"channel list keeps its place", true, 100, 95, false, 95, 5},
        {"channel list follows the end", true, 100, 20, true, 90, 10},
        {"channel list shorter than the view", true, 5, 3, true, 0, 5},
        {"channel list past the end", true, 100, 120, false, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RefCountedPtr<TestList> view =
            c.channelList ? RefCountedPtr<TestList>(MakeRefCounted<TestChannelList>()) : MakeRefCounted<TestList>();
        SetBounds(view.Get(), {10, 20, 300, 222});
        AddColumns(view.Get());
        // The old maximum is 200, so that the starting positions up to 120 are accepted before
        // SetRowCount brings in the new count.
        view->GetScrollBar().SetRange(0, 200, c.position, 1, 10, false);
        view->SetRowCount(c.count, c.followEnd);
        EXPECT_EQ(view->requests, (std::vector<std::pair<uint32_t, uint32_t>>{{c.first, c.asked}}));
        EXPECT_EQ(view->GetRowsInView().size(), c.asked);
        const ScrollBar& bar = view->GetScrollBar();
        // The page size stays 10 even when fewer rows exist, because it measures the view and not
        // the list.
        EXPECT_EQ(Range(bar),
                  (std::vector<int64_t>{0, c.count, c.first, 1, 10}));
    }
}

TEST_F(ListViewTest, OnlyTheRowsInViewAreBuiltHoweverLongTheList)
{
    // The count does not fit a signed 32-bit integer, so positions and counts have to pass through
    // wider or unsigned types all the way.
    list->SetRowCount(4'000'000'000u, false);
    list->GetScrollBar().ScrollDown(3);
    list->SetRowCount(4'000'000'000u, false);
    // Places the bar at the very last row. The refill has to step back to 3'999'999'990 so that
    // ten rows fill the view.
    list->GetScrollBar().SetRange(0, 4'000'000'000, 3'999'999'999, 1, 10, false);
    list->SetRowCount(4'000'000'000u, false);
    EXPECT_EQ(list->requests,
              (std::vector<std::pair<uint32_t, uint32_t>>{{0, 10}, {3, 10}, {3'999'999'990u, 10}}));
    EXPECT_EQ(list->GetRowsInView().size(), 10u);
}

TEST_F(ListViewTest, ARectangleFarTallerThanTheListAsksOnlyForRowsThatExist)
{
    SetBounds(list.Get(), {10, 20, 300, 1e30f});
    // 1e30 / 20 is far beyond 32 bits, and converting such a float directly is undefined in C++.
    // The count is therefore held at the largest value, and the request is limited by the 7 rows
    // that exist.
    EXPECT_EQ(list->GetVisibleRowCount(), 0xFFFFFFFFu);
    list->SetRowCount(7, false);
    EXPECT_EQ(list->requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 7}}));
    EXPECT_EQ(list->GetScrollBar().GetVisibleSize(), 0xFFFFFFFF);
}

TEST_F(ListViewTest, LessThanOneRowOfHeightShowsNoRowsAndNoScrollBar)
{
    // Border and header leave 40 - 2 - 20 = 18, less than a row of 20.
    SetBounds(list.Get(), {10, 20, 300, 40});
    EXPECT_EQ(list->GetVisibleRowCount(), 0u);
    list->SetRowCount(100, false);
    EXPECT_EQ(list->requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    EXPECT_EQ(list->GetScrollBar().GetVisibleSize(), 0);
    const Lines calls = Draw();
    EXPECT_TRUE(WithPrefix(calls, "FillPolygon").empty()) << testing::PrintToString(calls); // no arrows
    EXPECT_TRUE(StartsWith(calls.back(), "DrawRectangle " + HexOf(u"Foreground") + " Flat w=1 {10,20 300x40}"));

    // Now the space left is negative, -22, and must give 0 rows rather than wrap to a huge
    // unsigned count.
    SetBounds(list.Get(), {10, 20, 300, 0});
    EXPECT_EQ(list->GetVisibleRowCount(), 0u);
}

TEST_F(ListViewTest, AFontWithoutHeightLeavesNoVisibleRows)
{
    // Set before the list is made, since the list measures its font while it is constructed.
    fonts.noLayouts = true;
    const RefCountedPtr<TestList> view = MakeRefCounted<TestList>();
    SetBounds(view.Get(), {10, 20, 300, 222});
    AddColumns(view.Get());
    EXPECT_EQ(view->GetRowHeight(), 0.0f);
    EXPECT_EQ(view->GetVisibleRowCount(), 0u);
    view->SetRowCount(50, false);
    EXPECT_EQ(view->requests, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    RefCountedPtr<Element> pressed;
    // The row under a press follows from dividing by the row height, which is 0 here. The press
    // must select nothing instead of dividing.
    view->OnMouseButtonDown(&window, true, 50, 100, pressed);
    EXPECT_EQ(view->GetSelectedRow(), -1);
    // Nothing is compared here. The call has to get through with titles and cells that have no
    // layout.
    view->Draw(&renderer, context);
}

TEST_F(ListViewTest, ClearItemsAndScrollToTopResetTheRange)
{
    AttachProject(true);
    list->SetRowCount(100, false);
    list->GetScrollBar().ScrollDown(30);
    window.Clear();
    list->ScrollToTop();
    const ScrollBar& bar = list->GetScrollBar();
    EXPECT_EQ(Range(bar),
              (std::vector<int64_t>{0, 100, 0, 1, 10}));
    ASSERT_EQ(window.areas.size(), 1u);
    // Scrolling to the top repaints just the bar. The rows in view stay the old ones until the
    // next SetRowCount, so there is nothing new to paint for them.
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{285, 41, 24, 200})); // only the scroll bar
    window.Clear();
    // The bar is at 0 already, so a second call may not cause a repaint.
    list->ScrollToTop();
    EXPECT_FALSE(window.AnyInvalidated());

    // Clearing sets maximum and page size to 0, not just the position, and the rows go too, so the
    // whole list is repainted.
    list->ClearItems();
    EXPECT_TRUE(list->GetRowsInView().empty());
    EXPECT_EQ(Range(bar),
              (std::vector<int64_t>{0, 0, 0, 1, 0}));
    EXPECT_EQ(window.areas.back().Bounds(), (Rect{10, 20, 300, 222}));
}

TEST_F(ListViewTest, DrawPaintsBackgroundHeaderRowsLinesHighlightScrollBarAndBorderInThatOrder)
{
    list->SetRowCount(3, false);
    AttachProject(true);
    // (65 - 41) / 20 is 1.2, so this selects row 1 and the highlight has something to frame.
    Press(50, 65); // row 1
    const Lines calls = Draw();
    const std::string fg = HexOf(u"Foreground");
    const std::string clear = HexOf(u"Transparent");
    // Texts stand 4 inside their column plus 1 for the border. "Value" is 5 * 8 = 40 wide and
    // right-aligned in the column ending at 191: 191 - 4 - 40 = 147. "Unit" is 32 wide and centred
    // in 60: 191 + 14 = 205. Cells follow the same rules with texts 24 wide, which gives 163 and
    // 209.
    const Lines expectedStart = {
        "IsRectDirty [(10,20) (310,20) (310,242) (10,242)] -> true",
        "FillRectangle " + HexOf(u"Background") + " None 0 Solid " + clear + " {10.93,20.93 298.14x220.14} r=0",
        Fill(u"ButtonFill") + "{10,20 300x21} r=0",
        "DrawTextLayout layout (15,20) " + fg + " [1 0 0 1 0 0] clip=null Left",
        "DrawTextLayout layout (147,20) " + fg + " [1 0 0 1 0 0] clip=null Right",
        "DrawTextLayout layout (205,20) " + fg + " [1 0 0 1 0 0] clip=null Center",
        "FillRectangle " + clear + " None 0 Solid #00000000 {11,41 100x20} r=0",
        "DrawTextLayout layout (15,41) " + fg + " [1 0 0 1 0 0] clip=null Left",
        "FillRectangle " + clear + " None 0 Solid #00000000 {111,41 80x20} r=0",
        "DrawTextLayout layout (163,41) " + fg + " [1 0 0 1 0 0] clip=null Right",
        "FillRectangle " + clear + " None 0 Solid #00000000 {191,41 60x20} r=0",
        "DrawTextLayout layout (209,41) " + fg + " [1 0 0 1 0 0] clip=null Center",
        Fill(u"InactivePanelFace") + "{11,61 274x20} r=0",
    };
    ASSERT_GT(calls.size(), expectedStart.size());
    // Compares just the start of the drawing. The checks below find the later parts by their
    // content.
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + expectedStart.size()), expectedStart);

    // The "(1" at the end limits the match to lines that start at an x of 100 to 199, where the
    // column lines are. The scroll bar starts at 285. There is no line after the last column.
    const Lines lines = WithPrefix(calls, "DrawLine " + fg + " (1");
    EXPECT_EQ(lines,
              (Lines{"DrawLine " + fg + " (111,20)-(111,242) w=1", "DrawLine " + fg + " (191,20)-(191,242) w=1"}));
    const auto highlight =
        std::find(calls.begin(), calls.end(), "DrawRectangle " + fg + " Flat w=2 {11,61 274x20} r=0");
    // The checks on the neighbours of this call prove the order: the highlight lies above the
    // column lines and below the scroll bar.
    ASSERT_NE(highlight, calls.end());
    EXPECT_TRUE(StartsWith(*(highlight - 1), "DrawLine " + fg + " (191,20)"));
    // The scroll bar comes next, the border last.
    EXPECT_TRUE(StartsWith(*(highlight + 1), Fill(u"InactivePanelFace") + "{285,41 24x200}"));
    EXPECT_EQ(calls.back(), "DrawRectangle " + fg + " Flat w=1 {10,20 300x222} r=0");
    EXPECT_EQ(WithPrefix(calls, "DrawTextLayout").size(), 3u + 9u);
}

TEST_F(ListViewTest, NothingIsDrawnOutsideTheDirtyRegion)
{
    list->SetRowCount(3, false);
    renderer.SetDirtyRect({400, 0, 500, 100});
    // The dirty check is the one call made, so a list outside the region costs nothing further.
    EXPECT_EQ(Draw(), (Lines{"IsRectDirty [(10,20) (310,20) (310,242) (10,242)] -> false"}));
}

TEST_F(ListViewTest, AListWithoutColumnsShowsOnlyItsBackgroundAndBorder)
{
    while (!list->GetColumns().empty())
        list->RemoveColumn(0);
    list->SetRowCount(50, false);
    list->SetInfoText(StringBuffer(u"info"));
    // Rows are built although no column can show them, so what is missing from the drawing is left
    // out while drawing.
    ASSERT_FALSE(list->GetRowsInView().empty());
    const Lines calls = Draw();
    // The dirty check, the background and the border. Header band, info text and scroll bar are
    // missing too.
    ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);
    EXPECT_TRUE(StartsWith(calls[1], "FillRectangle " + HexOf(u"Background")));
    EXPECT_TRUE(StartsWith(calls[2], "DrawRectangle " + HexOf(u"Foreground") + " Flat w=1 {10,20 300x222}"));
}

TEST_F(ListViewTest, AnInfoTextDoublesTheBandAndPushesTheTitlesToItsSecondLine)
{
    list->SetInfoText(StringBuffer(u"3 alarms"));
    list->SetRowCount(1, false);
    const Lines calls = Draw();
    const std::string fg = HexOf(u"Foreground");
    // The band covers the top border and two lines of 20, so 41. With one line it was 21.
    EXPECT_EQ(calls[2], Fill(u"ButtonFill") + "{10,20 300x41} r=0");
    // Padding 4 on the left, centred in the first line (border included).
    EXPECT_EQ(calls[3], "DrawTextLayout layout (14,20.5) " + fg + " [1 0 0 1 0 0] clip=null Left");
    EXPECT_EQ(calls[4], "DrawTextLayout layout (15,40) " + fg + " [1 0 0 1 0 0] clip=null Left");
    // Index 7, because the check, the background, the band, the info text and three titles come
    // before the first cell.
    EXPECT_TRUE(StartsWith(calls[7], Fill(u"Transparent") + "{11,61 100x20}"));

    // Hidden header: no band, no info text, rows right below the border.
    list->SetHeaderVisible(false);
    const Lines hidden = Draw();
    EXPECT_TRUE(WithPrefix(hidden, Fill(u"ButtonFill") + "{10,20").empty());
    EXPECT_TRUE(StartsWith(hidden[2], Fill(u"Transparent") + "{11,21 100x20}"));
}

TEST_F(ListViewTest, AnInfoTextIsLaidOutAgainOnlyWhenItsTextOrTheHeaderFontChanges)
{
    AttachProject(true);
    RunSteps({
        {"first text", [&] { list->SetInfoText(StringBuffer(u"3 alarms")); }, 1, true},
        {"same text", [&] { list->SetInfoText(StringBuffer(u"3 alarms")); }, 0, false},
        {"new text", [&] { list->SetInfoText(StringBuffer(u"4 alarms")); }, 1, true},
        {"same text, new header font",
         [&] {
             list->SetHeaderFont(Font{StringBuffer(u"Arial"), 12, true});
             // The header font lays texts out again by itself. The counter is reset inside the
             // step so that just the layout made by SetInfoText counts, although the text is
             // equal. The window is not cleared here, so the repaint may come from either call.
             fonts.made = 0;
             list->SetInfoText(StringBuffer(u"4 alarms"));
         },
         1, true},
    });
    EXPECT_EQ(list->GetInfoText()->GetText(), u"4 alarms");
    EXPECT_EQ(list->GetInfoText()->GetFont(), list->GetHeaderFont());
}

TEST_F(ListViewTest, StripesCountScreenRowsFromTheTopOfTheView)
{
    const std::string stripe = Fill(u"InactivePanelFace") + "{11,";
    // Row 1 is empty: it shows nothing, not even its stripe, but it counts.
    list->emptyRows = {1};
    // Stripes fall on the odd screen rows 1, 3, 5, 7 and 9, that is y 61, 101, 141, 181 and 221.
    // The first is missing because row 1 is empty.
    list->SetRowCount(30, false);
    EXPECT_EQ(WithPrefix(Draw(), stripe), (Lines{stripe + "101 274x20} r=0", stripe + "141 274x20} r=0",
                                                 stripe + "181 274x20} r=0", stripe + "221 274x20} r=0"}));

    // One row further the stripes move to the other rows: row 2, now second from the top, is striped.
    list->GetScrollBar().ScrollDown(1);
    list->SetRowCount(30, false);
    // The empty row 1 is now at the top, on a screen row that has no stripe, so all five stripes
    // appear.
    EXPECT_EQ(list->requests.back(), (std::pair<uint32_t, uint32_t>{1, 10}));
    EXPECT_EQ(WithPrefix(Draw(), stripe),
              (Lines{stripe + "61 274x20} r=0", stripe + "101 274x20} r=0", stripe + "141 274x20} r=0",
                     stripe + "181 274x20} r=0", stripe + "221 274x20} r=0"}));

    // A stripe in the list's own fill colour could not be seen, so no fill may be drawn for it.
    list->SetAlternateFillColor(list->GetFillColor());
    EXPECT_TRUE(WithPrefix(Draw(), Fill(u"Background") + "{11,").empty());
}

TEST_F(ListViewTest, ShiftLeavesOutTheHeaderAndStripeFillsButNotTheCells)
{
    list->SetRowCount(3, false);
    context.noFill = true;
    const Lines calls = Draw();
    EXPECT_TRUE(WithPrefix(calls, "FillRectangle " + HexOf(u"ButtonFill")).empty());
    EXPECT_TRUE(WithPrefix(calls, Fill(u"InactivePanelFace") + "{11,").empty());
    EXPECT_TRUE(WithPrefix(calls, "FillRectangle " + HexOf(u"Background")).empty());
    // Three rows of three cells. Their fills stay under noFill, while those of the background, the
    // band and the stripes are left out.
    EXPECT_EQ(WithPrefix(calls, "FillRectangle " + HexOf(u"Transparent")).size(), 9u);
}

TEST_F(ListViewTest, ColumnLinesTitlesAndCellsStopAtTheRightEdge)
{
    struct Case {
        const char* what;
        std::vector<float> widths;
        bool linesVisible;
        std::vector<float> lineXs;
        size_t titles;
        size_t cells; // of the three in the row
    };
    // In the last case the first column ends at 11 + 250 = 261 and gets a line. The second begins
    // there and runs past the row area, which ends at 285, so it is shown without a line after it.
    // The third would begin at 361, outside the list, and has neither title nor cell.
    const Case cases[] = {
        {"three columns", {100, 80, 60}, true, {111, 191}, 3, 3},
        {"lines hidden", {100, 80, 60}, false, {}, 3, 3},
        {"one column", {100}, true, {}, 1, 1},
        {"wider than the list", {250, 100, 100}, true, {261}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (!list->GetColumns().empty())
            list->RemoveColumn(0);
        for (float width : c.widths)
            list->InsertColumn(static_cast<uint32_t>(list->GetColumns().size()),
                               std::make_unique<ListViewColumn>(list.Get(), StringBuffer(u"T"), HorzAlignment::Left,
                                                                width));
        list->SetColumnSepLinesVisible(c.linesVisible);
        list->SetRowCount(1, false);
        const Lines calls = Draw();
        Lines expected;
        for (float x : c.lineXs)
            expected.push_back("DrawLine " + HexOf(u"Foreground") + " (" + std::to_string(int(x)) + ",20)-(" +
                               std::to_string(int(x)) + ",242) w=1");
        EXPECT_EQ(WithPrefix(calls, "DrawLine " + HexOf(u"Foreground") + " ("), expected);
        EXPECT_EQ(WithPrefix(calls, "DrawTextLayout").size(), c.titles + c.cells);
    }
}

TEST_F(ListViewTest, TheHighlightFollowsTheSelectedRowOnlyWhileItIsInView)
{
    const std::string frame = "DrawRectangle " + HexOf(u"Foreground") + " Flat w=2 ";
    list->SetRowCount(100, false);
    AttachProject(true);
    // (105 - 41) / 20 is 3.2, so row 3, whose frame starts at 41 + 3 * 20 = 101.
    Press(50, 105); // screen row 3
    EXPECT_EQ(list->GetSelectedRow(), 3);
    EXPECT_EQ(WithPrefix(Draw(), frame), (Lines{frame + "{11,101 274x20} r=0"}));
    // The selection stays at row 3 while the first row becomes 2, so the frame moves to screen row
    // 1 at y 61. After five more lines the view starts at row 7, and row 3 is above it.
    list->GetScrollBar().ScrollDown(2);
    list->SetRowCount(100, false);
    EXPECT_EQ(WithPrefix(Draw(), frame), (Lines{frame + "{11,61 274x20} r=0"}));
    list->GetScrollBar().ScrollDown(5);
    list->SetRowCount(100, false);
    EXPECT_TRUE(WithPrefix(Draw(), frame).empty());
}

TEST_F(ListViewTest, TheBorderFlashesButTheColumnLinesAndHighlightDoNot)
{
    list->SetRowCount(3, false);
    list->SetFlash(true);
    list->SetFlashArea(FlashArea::OutlineOnly);
    context.flashPhase = true;
    const Lines calls = Draw();
    // With the phase on, the border takes the flash colour. Column lines share the same base
    // colour but have to stay as they are.
    EXPECT_EQ(calls.back(), "DrawRectangle " + HexOf(u"AlarmRed") + " Flat w=1 {10,20 300x222} r=0");
    EXPECT_EQ(WithPrefix(calls, "DrawLine " + HexOf(u"Foreground") + " (1").size(), 2u);

    list->SetFlash(false);
    context.faded = true;
    const Lines faded = Draw();
    EXPECT_EQ(faded.back(), "DrawRectangle " + Hex(Element::FadeColor(Argb(u"Foreground"))) +
                                " Flat w=1 {10,20 300x222} r=0");
    // Fading differs from flashing in that it reaches the column lines as well.
    EXPECT_EQ(WithPrefix(faded, "DrawLine " + Hex(Element::FadeColor(Argb(u"Foreground"))) + " (1").size(), 2u);
}

TEST_F(ListViewTest, CellsShowTheirColoursInvertedWhileTheyFlash)
{
    struct Case {
        const char* what;
        std::function<void(ListViewSubItem&)> arrange;
        bool phase;
        std::string fill;
        std::string text; // empty: no text
    };
    const std::string white = HexOf(u"White");
    const std::string red = HexOf(u"Red");
    const std::string alarmRed = HexOf(u"AlarmRed");
    const std::string fg = HexOf(u"Foreground");
    // While a cell is inverted its fill becomes the flash colour and its text takes the background
    // colour. Two rules keep text readable: a transparent background is replaced by the foreground
    // for the text, and a text colour equal to the fill gives way to the foreground as well. A
    // text colour that was set to transparent is respected, and the text is left out.
    const Case cases[] = {
        {"a new cell", [](ListViewSubItem&) {}, false, HexOf(u"Transparent"), fg},
        {"background 0 is the list's fill", [](ListViewSubItem& s) { s.backgroundColor = 0; }, false,
         HexOf(u"Background"), fg},
        {"own text colour", [](ListViewSubItem& s) { s.SetColor(Id(u"Red")); }, false, HexOf(u"Transparent"), red},
        {"blinking, phase off",
         [](ListViewSubItem& s) {
             s.backgroundColor = Id(u"White");
             s.StartBlinking();
         },
         false, white, fg},
        {"blinking, phase on",
         [](ListViewSubItem& s) {
             s.backgroundColor = Id(u"White");
             s.StartBlinking();
         },
         true, alarmRed, white},
        {"inverted steadily",
         [](ListViewSubItem& s) {
             s.backgroundColor = Id(u"White");
             s.flashMode = ListViewSubItem::Inverted;
         },
         false, alarmRed, white},
        {"own flash colour",
         [](ListViewSubItem& s) {
             s.backgroundColor = Id(u"White");
             s.flashColor = Id(u"Red");
             s.StartBlinking();
         },
         true, red, white},
        {"inverted transparent background shows the foreground",
         [](ListViewSubItem& s) { s.StartBlinking(); }, true, alarmRed, fg},
        {"text colour equal to the fill",
         [](ListViewSubItem& s) {
             s.backgroundColor = Id(u"Red");
             s.SetColor(Id(u"Red"));
         },
         false, red, fg},
        {"own transparent text colour hides the text",
         [](ListViewSubItem& s) { s.SetColor(Id(u"Transparent")); }, false, HexOf(u"Transparent"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->cellsPerRow = 1;
        // Builds the row again, so each case starts with a new cell and no colours or blinking
        // left from the one before.
        list->SetRowCount(1, false);
        c.arrange(*list->GetRowsInView()[0]->GetSubItem(0));
        context.flashPhase = c.phase;
        const Lines calls = Draw();
        // Finds the fill of the first cell by its rectangle, whatever the colour. The text, if
        // there is one, must be the very next call.
        const auto at = std::find_if(calls.begin(), calls.end(), [](const std::string& line) {
            return line.find("{11,41 100x20}") != std::string::npos;
        });
        ASSERT_NE(at, calls.end());
        EXPECT_EQ(*at, "FillRectangle " + c.fill + " None 0 Solid #00000000 {11,41 100x20} r=0");
        // For a hidden text the call has to be missing altogether, not drawn in a transparent
        // colour.
        if (c.text.empty())
            EXPECT_FALSE(StartsWith(*(at + 1), "DrawTextLayout"));
        else
            EXPECT_EQ(*(at + 1), "DrawTextLayout layout (15,41) " + c.text + " [1 0 0 1 0 0] clip=null Left");
    }
}

TEST_F(ListViewTest, CellsArePlacedByTheirColumnAndOnlyCellsWithAColumnAreDrawn)
{
    list->cellsPerRow = 5; // two cells without a column
    list->SetRowCount(1, false);
    ListViewItem* row = list->GetRowsInView()[0].get();
    // Two lines in one 20 high row: 40 high, at the top or centred.
    row->GetSubItem(0)->SetText(StringBuffer(u"two\nlines"), false, 0);
    // Centred vertically, 40 in a row of 20 gives 41 + (20 - 40) / 2 = 31, so the text starts
    // above its row. The layout is 9 characters wide, the line break included: 191 - 4 - 72 = 115.
    row->GetSubItem(1)->SetText(StringBuffer(u"two\nlines"), true, 0);
    const Lines texts = WithPrefix(Draw(), "DrawTextLayout layout (");
    // Three titles and three cells. The fourth and fifth cell have no column to place them.
    ASSERT_EQ(texts.size(), 3u + 3u) << testing::PrintToString(texts);
    EXPECT_TRUE(StartsWith(texts[3], "DrawTextLayout layout (15,41)")) << texts[3];
    EXPECT_TRUE(StartsWith(texts[4], "DrawTextLayout layout (115,31)")) << texts[4]; // right, padding 4
    EXPECT_TRUE(StartsWith(texts[5], "DrawTextLayout layout (209,41)")) << texts[5]; // centred
}

TEST_F(ListViewTest, CellTextsAreLaidOutOncePerChangeInTheListFont)
{
    AttachProject(true);
    list->cellsPerRow = 1;
    list->SetRowCount(1, false);
    ListViewSubItem* cell = list->GetRowsInView()[0]->GetSubItem(0);
    EXPECT_EQ(fonts.lastMultiLine, false);
    EXPECT_EQ(cell->textLayout->GetFont(), list->GetFont());

    // The same text changes nothing, the flag included.
    RunSteps({{"same text", [&] { cell->SetText(StringBuffer(u"0.0"), false, 50); }, 0, false}});
    // The call above passed false, but an equal text returns before the flag and the width are
    // taken over.
    EXPECT_TRUE(cell->centerVertically);
    RunSteps({{"new text", [&] { cell->SetText(StringBuffer(u"1.0"), false, 50); }, 1, true}});
    EXPECT_EQ(fonts.lastMaxWidth, 50.0f);
    EXPECT_FALSE(cell->centerVertically);

    RunSteps({
        {"new text colour", [&] { cell->SetColor(Id(u"Red")); }, 0, true},
        {"same text colour", [&] { cell->SetColor(Id(u"Red")); }, 0, false},
        {"start blinking", [&] { cell->StartBlinking(); }, 0, true},
        {"blinking already", [&] { cell->StartBlinking(); }, 0, false},
    });
    EXPECT_EQ(cell->flashMode, ListViewSubItem::Blinking);
}

TEST_F(ListViewTest, RowsRebuiltForAScrollReuseTheLayoutsOfTheTextsTheyShowAgain)
{
    AttachProject(true);
    fonts.made = 0;
    list->SetRowCount(100, false);
    // Ten rows in view with three cells each, however many rows the list has.
    EXPECT_EQ(fonts.made, 30);
    // Checks the text and font of each cell, so a layout handed on to the wrong cell is noticed
    // and not just a wrong number of layouts.
    const auto expectTexts = [&](uint32_t first) {
        for (uint32_t r = 0; r < list->GetRowsInView().size(); ++r)
            for (uint32_t c = 0; c < 3; ++c) {
                const ListViewSubItem* cell = list->GetRowsInView()[r]->GetSubItem(c);
                ASSERT_TRUE(cell->textLayout);
                EXPECT_EQ(cell->textLayout->GetText(), StringBuffer::Formatted(u"%u.%u", first + r, c));
                EXPECT_EQ(cell->textLayout->GetFont(), list->GetFont());
            }
    };

    // One line down: only the row that comes into view is laid out.
    fonts.made = 0;
    list->GetScrollBar().ScrollDown(1);
    list->SetRowCount(100, false);
    // Rows 1 to 9 were in view before and take over their layouts. Row 10 is new and needs three.
    EXPECT_EQ(fonts.made, 3);
    expectTexts(1);

    // After a change of font nothing is handed on, and a page down shares no text.
    Font font = list->GetFont();
    font._size += 4;
    list->SetFont(font);
    fonts.made = 0;
    list->SetRowCount(100, false);
    // Taken from the list because the new font changes the number of rows: the header and each row
    // are now 24 high, which leaves 222 - 2 - 24 = 196, so 8 rows. Their texts are the same as
    // before, but layouts in the old font must not be used again.
    const int cells = static_cast<int>(list->GetRowsInView().size()) * 3;
    EXPECT_EQ(fonts.made, cells);
    expectTexts(1);
    fonts.made = 0;
    // Scrolls by exactly the rows in view, so no text of the old page is on the new one.
    list->GetScrollBar().ScrollDown(static_cast<int64_t>(list->GetRowsInView().size()));
    list->SetRowCount(100, false);
    EXPECT_EQ(fonts.made, cells);
    expectTexts(1 + static_cast<uint32_t>(list->GetRowsInView().size()));

    // Outside a rebuild a cell lays its text out itself, even one that another row shows.
    fonts.made = 0;
    ListViewSubItem* first = list->GetRowsInView()[0]->GetSubItem(0);
    first->SetText(StringBuffer(u"12.0"), true, 0);
    EXPECT_EQ(fonts.made, 1);
    EXPECT_NE(first->textLayout.Get(), list->GetRowsInView()[1]->GetSubItem(0)->textLayout.Get());
}

TEST_F(ListViewTest, ColumnTitlesAreTranslatedPhrasesAndOtherTextsAsGiven)
{
    // Columns look up their titles without being given a dictionary, so the one made here is
    // shared by the whole process.
    Dictionary* dictionary = CreateDictionary();
    const StringBuffer name(u"Name");
    // Enters the phrase first, so that the translation added below has an entry to belong to.
    dictionary->Translate(name, Dictionary::HashPhrase(name).hash, false);
    const uint32_t norsk = dictionary->AddLanguage(StringBuffer(u"Norsk"));
    dictionary->SetTranslation(norsk, name, StringBuffer(u"Navn"));
    dictionary->SetCurrentLanguage(norsk);

    ListViewColumn column(list.Get(), name, HorzAlignment::Left, 100);
    EXPECT_EQ(column.GetHeaderLayout()->GetText(), u"Navn");
    EXPECT_EQ(column.GetKeyPhraseHash(), Dictionary::HashPhrase(name).hash);
    ListViewColumn number(list.Get(), StringBuffer(u"#1"), HorzAlignment::Right, 30);
    EXPECT_EQ(number.GetHeaderLayout()->GetText(), u"#1");

    fonts.made = 0;
    number.SetHeaderText(StringBuffer(u"#1")); // no phrase, same hash
    column.SetHeaderText(name);              // same translation
    EXPECT_EQ(fonts.made, 0);
    column.SetHeaderText(StringBuffer(u"Value"));
    EXPECT_EQ(column.GetHeaderLayout()->GetText(), u"Value");
    EXPECT_EQ(dictionary->GetEntry(Dictionary::HashPhrase(StringBuffer(u"Value")).hash), u"Value"); // added

    // A change of language translates the titles of the list's columns again.
    list->InsertColumn(0, std::make_unique<ListViewColumn>(list.Get(), name, HorzAlignment::Left, 100));
    // Language 0 shows the phrases themselves. Changing the language does not touch existing
    // titles, so Retranslate has to follow.
    dictionary->SetCurrentLanguage(0);
    list->Retranslate();
    EXPECT_EQ(list->GetColumns()[0]->GetHeaderLayout()->GetText(), u"Name");
    // The fixture's own column, which the insertion at 0 moved to index 1.
    EXPECT_EQ(list->GetColumns()[1]->GetHeaderLayout()->GetText(), u"Name");
    dictionary->SetCurrentLanguage(norsk);
    list->Retranslate();
    EXPECT_EQ(list->GetColumns()[0]->GetHeaderLayout()->GetText(), u"Navn");
    // Leaves a new dictionary behind, so that the Norwegian titles do not carry over into other
    // tests.
    CreateDictionary();
}

TEST_F(ListViewTest, ColumnFontAndWidthChangesRepaintTheList)
{
    AttachProject(false);
    ListViewColumn* column = list->GetColumns()[0].get();
    const Font bigger{StringBuffer(u"Arial"), 30, true};
    RunSteps({
        {"new font", [&] { column->SetFont(bigger); }, 1, true},
        {"same font", [&] { column->SetFont(bigger); }, 0, false},
        {"width", [&] { column->SetWidth(120); }, 0, true},
    });
    EXPECT_EQ(column->GetHeaderLayout()->GetText(), u"Name");
    EXPECT_EQ(column->GetHeaderLayout()->GetFont(), bigger);
    EXPECT_EQ(column->GetWidth(), 120.0f);
    // The header is as high as its highest title, here 30 + 2, although the other two columns kept
    // the smaller font.
    EXPECT_EQ(list->GetHeaderHeight(), 32.0f);
}

TEST_F(ListViewTest, SettingFontMakesTheHeaderFontItsBoldTwin)
{
    AttachProject(false);
    LogPropertyNotifications(list.Get(), "list");
    list->SetFont(Font{StringBuffer(u"Arial"), 10, false, true, false});
    // One call notifies both properties, because the header font is changed along with the list's
    // font.
    EXPECT_EQ(TakeRuns(), (Lines{"list changing Font -1 -1", "list changing HeaderFont -1 -1",
                                 "list changed Font -1 -1", "list changed HeaderFont -1 -1"}));
    EXPECT_EQ(list->GetHeaderFont(), (Font{StringBuffer(u"Arial"), 10, true, true, false}));
    EXPECT_EQ(list->GetRowHeight(), 12.0f);
    EXPECT_EQ(list->GetColumns()[0]->GetHeaderLayout()->GetFont(), list->GetHeaderFont());
    // The rows' start and the bar follow the new header height of 12: y is 20 + 1 + 12 = 33 and
    // the height 222 - 2 - 12 = 208.
    EXPECT_EQ(list->GetScrollBar().bounds, (Rect{285, 33, 24, 208}));
    list->SetFont(Font{StringBuffer(u"Arial"), 10, false, true, false});
    EXPECT_EQ(TakeRuns(), Lines{});

    // The link works in one direction: setting the header font leaves the list's own font alone.
    list->SetHeaderFont(Font{StringBuffer(u"Tahoma"), 16});
    EXPECT_EQ(TakeRuns(), (Lines{"list changing HeaderFont -1 -1", "list changed HeaderFont -1 -1"}));
    EXPECT_EQ(list->GetColumns()[2]->GetHeaderLayout()->GetFont(), (Font{StringBuffer(u"Tahoma"), 16}));
    EXPECT_EQ(list->GetFont()._name, u"Arial");
    EXPECT_EQ(list->GetScrollBar().bounds, (Rect{285, 39, 24, 202}));
}

TEST_F(ListViewTest, SettersNotifyAroundTheChangeAndRepaint)
{
    AttachProject(false);
    struct Case {
        const char* property;
        std::function<void()> set;
    };
    // The cases run on one list and their values stay, so the check of the scroll bar after the
    // loop sees them together.
    const Case cases[] = {
        {"HeaderVisible", [&] { list->SetHeaderVisible(false); }},
        {"HeaderFillColor", [&] { list->SetHeaderFillColor(Id(u"Red")); }},
        {"HeaderTextColor", [&] { list->SetHeaderTextColor(Id(u"Red")); }},
        {"FillColor", [&] { list->SetFillColor(Id(u"Red")); }},
        {"AlternateFillColor", [&] { list->SetAlternateFillColor(Id(u"Red")); }},
        {"HighlightColor", [&] { list->SetHighlightColor(Id(u"Red")); }},
        {"TextColor", [&] { list->SetTextColor(Id(u"Red")); }},
        {"VertScrollBarSize", [&] { list->SetVertScrollBarSize(10); }},
        {"BorderWidth", [&] { list->SetBorderWidth(3); }},
        {"BorderColor", [&] { list->SetBorderColor(Id(u"Red")); }},
        {"ColumnSepLinesVisible", [&] { list->SetColumnSepLinesVisible(false); }},
        {"ScrollBarFillColor", [&] { list->SetScrollBarFillColor(Id(u"Red")); }},
        {"ScrollButtonFillColor", [&] { list->SetScrollButtonFillColor(Id(u"Red")); }},
        {"ScrollArrowFillColor", [&] { list->SetScrollArrowFillColor(Id(u"Red")); }},
    };
    LogPropertyNotifications(list.Get(), "list");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const std::string name = c.property;
        // Drops what was logged before the call, so the comparison sees exactly one setter.
        TakeLog();
        c.set();
        EXPECT_EQ(TakeLog(), (Lines{"list changing " + name + " -1 -1", "list changed " + name + " -1 -1",
                                    "window invalidate"}));
        // The same value a second time may neither notify nor repaint.
        c.set();
        EXPECT_EQ(TakeLog(), Lines{});
    }
    const ScrollBar& bar = list->GetScrollBar();
    EXPECT_EQ(bar.trackColor, Id(u"Red"));
    EXPECT_EQ(bar.buttonColor, Id(u"Red"));
    EXPECT_EQ(bar.arrowColor, Id(u"Red"));
    EXPECT_EQ(bar.bounds, (Rect{297, 23, 10, 216})); // header hidden, border 3, size 10
}

TEST_F(ListViewTest, ScrollBarColoursAreCopiedOnEverySet)
{
    list->GetScrollBar().trackColor = Id(u"Red");
    list->GetScrollBar().buttonColor = Id(u"Red");
    // The property already has this value, so the setter changes nothing in the list itself. It
    // must still write the colours into the bar, and all of them: the button colour comes back as
    // well.
    list->SetScrollBarFillColor(list->GetScrollBarFillColor());
    EXPECT_EQ(list->GetScrollBar().trackColor, Id(u"InactivePanelFace"));
    EXPECT_EQ(list->GetScrollBar().buttonColor, Id(u"ButtonFill"));
}

TEST_F(ListViewTest, APressSelectsTogglesOrClearsTheRow)
{
    struct Case {
        const char* what;
        PointF at;
        bool playing;
        int32_t before;
        int32_t after;
        bool captures;
        bool repaints;
    };
    // Five rows from y 41; the scroll bar's thumb fills its track.
    const Case cases[] = {
        {"a row", {50, 65}, true, -1, 1, true, true},
        {"another row", {50, 65}, true, 3, 1, true, true},
        {"the selected row", {50, 65}, true, 1, -1, true, true},
        {"the row area's top-left corner", {11, 41}, true, -1, 0, true, true},
        {"below the last row", {50, 200}, true, 1, -1, true, true},
        {"below the last row, nothing selected", {50, 200}, true, -1, -1, true, false},
        {"the header band", {50, 30}, true, 1, -1, false, true},
        {"the border", {10.5f, 100}, true, 1, -1, false, true},
        {"outside", {500, 500}, true, 1, -1, false, true},
        {"the scroll bar, which repaints itself", {297, 150}, true, 1, 1, false, true},
        {"while not playing", {50, 65}, false, 3, 3, false, false},
    };
    list->SetRowCount(5, false);
    AttachProject(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the window is cleared, and without a repaint of its own, so a repaint
        // recorded below comes from the press.
        list->SetSelected(c.before);
        window.Clear();
        Press(c.at.x, c.at.y, c.playing);
        EXPECT_EQ(list->GetSelectedRow(), c.after);
        EXPECT_EQ(capture.Get() == list.Get(), c.captures);
        EXPECT_EQ(window.AnyInvalidated(), c.repaints);
    }

    // The selection is an absolute index: it counts from the scroll position.
    list->SetRowCount(100, false);
    list->GetScrollBar().ScrollDown(20);
    list->SetRowCount(100, false);
    list->SetSelected(-1);
    Press(50, 65);
    // The view starts at row 20 and the press hits screen row 1.
    EXPECT_EQ(list->GetSelectedRow(), 21);

    // An index beyond what the selection holds selects nothing rather than a negative row.
    SetRange(4'000'000'000, 0x7FFFFFFF, 10);
    Press(50, 45);
    EXPECT_EQ(list->GetSelectedRow(), 0x7FFFFFFF);
    Press(50, 65);
    EXPECT_EQ(list->GetSelectedRow(), -1);
}

TEST_F(ListViewTest, TheScrollBarTakesPressesDragsAndReleases)
{
    list->SetRowCount(100, false);
    AttachProject(true);
    list->SetSelected(4);
    // The arrows take 24 each from the bar's 200, leaving a track of 152. Ten of 100 rows make the
    // thumb 15.2 long.
    Press(297, 70); // the thumb, 15.2 long below the up arrow
    EXPECT_EQ(capture.Get(), list.Get());
    EXPECT_EQ(list->GetScrollBar().GetPressedPart(), ScrollBar::PartThumb);
    // Not playing, so the drag is ignored, yet the thumb stays pressed and the next move still
    // counts from the place of the press.
    list->OnMouseMove(&window, false, 297, 147);
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 0);
    list->OnMouseMove(&window, true, 297, 147); // 77 of the 136.8 the thumb can travel
    // 77 / 136.8 of the 90 positions is 50.7, which is cut to 50.
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 50);
    // A release is taken even while not playing, otherwise the thumb would stay pressed.
    list->OnMouseButtonUp(&window, false, 297, 147);
    EXPECT_EQ(list->GetScrollBar().GetPressedPart(), ScrollBar::PartNone);

    Press(297, 230); // the down arrow
    EXPECT_EQ(capture.Get(), list.Get());
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 51);
    // The arrow moves one line at once and starts a timer for repeating while it is held.
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    // The release comes outside the bar and must stop the timer all the same.
    list->OnMouseButtonUp(&window, true, 0, 0);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(list->GetSelectedRow(), 4);

    Press(297, 230, false);
    EXPECT_EQ(list->GetScrollBar().GetPosition(), 51);
    // The rows follow at the subclass's next refill.
    EXPECT_EQ(list->requests.back(), (std::pair<uint32_t, uint32_t>{0, 10}));
    list->SetRowCount(100, false);
    EXPECT_EQ(list->requests.back(), (std::pair<uint32_t, uint32_t>{51, 10}));
}

TEST_F(ListViewTest, TheWheelScrollsThreeLinesWhilePlayingWithAScrollBar)
{
    struct Case {
        const char* what;
        bool playing;
        float scrollBarSize;
        int64_t position;
        int32_t delta;
        bool handled;
        int64_t after;
    };
    // Three lines of 1 per wheel event, whatever the delta's size. The ends are firm: 0 at the top
    // and 100 - 10 = 90 at the bottom, where the event still counts as handled. Without a scroll
    // bar, or while not playing, the event is left for others and the position stays.
    const Case cases[] = {
        {"up", true, 24, 10, 120, true, 7},
        {"down", true, 24, 10, -120, true, 13},
        {"zero delta goes down", true, 24, 10, 0, true, 13},
        {"at the top", true, 24, 0, 120, true, 0},
        {"at the bottom", true, 24, 90, -120, true, 90},
        {"not playing", false, 24, 10, 120, false, 10},
        {"no scroll bar", true, 0, 10, 120, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->SetVertScrollBarSize(c.scrollBarSize);
        SetRange(100, c.position, 10);
        EXPECT_EQ(list->OnMouseWheel(&window, c.playing, 50, 100, c.delta), c.handled);
        EXPECT_EQ(list->GetScrollBar().GetPosition(), c.after);
    }
}

TEST_F(ListViewTest, EveryFlashTickRepaintsTheList)
{
    AttachProject(true);
    window.Clear();
    // Counted among the flashing elements although it does not flash itself: the tick at the root reaches it.
    EXPECT_FALSE(list->GetFlash());
    EXPECT_EQ(project.root->GetFlashingCount(), 1u);
    // Cells may blink while the list itself does not flash, so the tick has to repaint the whole
    // list.
    project.root->OnFlash(1);
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{10, 20, 300, 222}));
}

TEST_F(ListViewTest, ColumnAndCellIndexesOutsideTheListsAreBrokenInvariants)
{
    // Inserting at an index equal to the number of columns is allowed and appends, so 4 is the
    // first wrong one here. For removal 3 is wrong already.
    EXPECT_BROKEN_INVARIANT(list->InsertColumn(4, std::make_unique<ListViewColumn>(list.Get(), StringBuffer(u"X"),
                                                                                 HorzAlignment::Left, 10)),
                            u"index <= _columns.size()");
    EXPECT_BROKEN_INVARIANT(list->RemoveColumn(3), u"index < _columns.size()");
    ListViewItem row(list.Get());
    // The row has no cells yet, which makes 0 the one index that can be used.
    EXPECT_BROKEN_INVARIANT(row.InsertSubItem(1), u"index <= _subItems.size()");

    // Ignored, they change nothing.
    RecordFatalErrors ignore;
    list->InsertColumn(9, std::make_unique<ListViewColumn>(list.Get(), StringBuffer(u"X"), HorzAlignment::Left, 10));
    EXPECT_EQ(list->RemoveColumn(3), nullptr);
    EXPECT_EQ(row.InsertSubItem(2), nullptr);
    EXPECT_EQ(list->GetColumns().size(), 3u);
    EXPECT_EQ(row.GetSubItemCount(), 0u);
    EXPECT_EQ(ignore.Expressions().size(), 3u);
}

TEST_F(ListViewTest, RemovingAColumnHandsItBackAndInsertingPlacesItBeforeTheIndex)
{
    // The caller becomes the owner of the removed column, layout and all, and can pass it back to
    // InsertColumn.
    std::unique_ptr<ListViewColumn> value = list->RemoveColumn(1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetHeaderLayout()->GetText(), u"Value");
    EXPECT_EQ(list->GetColumns()[1]->GetHeaderLayout()->GetText(), u"Unit");
    list->InsertColumn(0, std::move(value));
    EXPECT_EQ(list->GetColumns()[0]->GetHeaderLayout()->GetText(), u"Value");
    EXPECT_EQ(list->GetColumns()[1]->GetHeaderLayout()->GetText(), u"Name");
}

TEST_F(ListViewTest, FileRoundTripKeepsEveryPropertyAndReadsTheOldNames)
{
    list->SetHeaderVisible(false);
    list->SetFont(Font{StringBuffer(u"Arial"), 10});
    // Has to come after SetFont, which would replace it by the bold twin. Reading must keep it as
    // well, though the file also sets Font.
    list->SetHeaderFont(Font{StringBuffer(u"Tahoma"), 16, false, true, false}); // not the bold twin of Font
    list->SetVertScrollBarSize(0);
    list->SetBorderWidth(2.5f);
    list->SetBorderColor(Id(u"Red"));
    list->SetColumnSepLinesVisible(false);
    list->SetScrollArrowFillColor(Id(u"White"));
    const std::string written = WriteObjectDocument(list.Get());
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = dynamic_cast<TestList*>(read.Get());
    ASSERT_NE(copy, nullptr) << written;
    EXPECT_FALSE(copy->GetHeaderVisible());
    EXPECT_EQ(copy->GetFont(), list->GetFont());
    EXPECT_EQ(copy->GetHeaderFont(), list->GetHeaderFont());
    EXPECT_EQ(copy->GetRowHeight(), 12.0f);
    EXPECT_EQ(copy->GetVertScrollBarSize(), 0.0f);
    EXPECT_EQ(copy->GetBorderWidth(), 2.5f);
    EXPECT_EQ(copy->GetScrollBar().arrowColor, Id(u"White"));
    // The derived layout is worked out again after reading: 310 - 2.5 - 0 = 307.5 for x, and 222 -
    // 5 = 217 for the height, since the header is hidden.
    EXPECT_EQ(copy->GetScrollBar().bounds, (Rect{307.5f, 22.5f, 0, 217}));
    EXPECT_EQ(WriteObjectDocument(copy), written);

    std::string old = written;
    // Renames two attributes in the written text to the older spellings. The equals sign is part
    // of the search text, so a longer name that merely begins the same way is not matched.
    for (const auto& [now, before] : {std::pair<std::string, std::string>{"BorderWidth=", "OutLineWidth="},
                                      std::pair<std::string, std::string>{"BorderColor=", "OutlineColor="}}) {
        const size_t at = old.find(now);
        ASSERT_NE(at, std::string::npos) << written;
        old.replace(at, now.size(), before);
    }
    const RefCountedPtr<Object> fromOld = ReadObjectDocument(old);
    auto* oldCopy = dynamic_cast<TestList*>(fromOld.Get());
    ASSERT_NE(oldCopy, nullptr);
    EXPECT_EQ(oldCopy->GetBorderWidth(), 2.5f);
    EXPECT_EQ(oldCopy->GetBorderColor(), Id(u"Red"));
    // Old names are accepted when reading but not written again: the copy gives the same text as
    // the original.
    EXPECT_EQ(WriteObjectDocument(oldCopy), written);
}

} // namespace
