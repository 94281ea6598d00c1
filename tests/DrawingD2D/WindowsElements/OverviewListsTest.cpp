// The group and mimic overviews and the EAS panel list, and a drawing with one list of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsElements/OverviewLists.h"
#include "DrawingD2D/WindowsElements/VKPEASPanelList.h"
#include "DrawingLib/Elements/ListViewItem.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ListFixture.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Row counts from the top of the view, not from the start of the list. A row out of view, an empty
// slot or a cell without a text layout gives empty text, so a test fails on the comparison instead
// of crashing.
std::u16string Text(const ListView& list, size_t row, uint32_t cell)
{
    const auto& rows = list.GetRowsInView();
    if (row >= rows.size() || !rows[row] || !rows[row]->GetSubItem(cell)->textLayout)
        return u"";
    return std::u16string(rows[row]->GetSubItem(cell)->textLayout->GetText().View());
}

class OverviewListsTest : public TestSupport::ListFixture {};

TEST_F(OverviewListsTest, GroupOverviewHas256NumberedRowsAndAsksAboutOnceASecond)
{
    // With a debugger reported, the first two cells of a row read its index from 0 and its number
    // from 1, as the checks below expect.
    host.library.debuggerPresent = true;
    GroupOverviewList* list = Add<GroupOverviewList>();
    Play(list);
    EXPECT_EQ(list->GetScrollBar().GetMaximum(), 256);
    EXPECT_EQ(Text(*list, 0, 0), u"0");
    EXPECT_EQ(Text(*list, 0, 1), u"1");
    // A position of 256 minus the visible rows brings the end of the list into view, so the bottom
    // row must be index 255, number 256.
    list->GetScrollBar().SetRange(0, 256, 256 - list->GetVisibleRowCount(), 1, list->GetVisibleRowCount(), false);
    Tick();
    // The count stands at 2 after the tick that follows the scroll. The next ten ticks add nothing
    // and the eleventh brings the third call.
    EXPECT_EQ(Calls("GetGroupOverviewData"), 2);
    const size_t last = list->GetRowsInView().size() - 1;
    EXPECT_EQ(Text(*list, last, 0), u"255");
    EXPECT_EQ(Text(*list, last, 1), u"256");
    Tick(10);
    EXPECT_EQ(Calls("GetGroupOverviewData"), 2);
    Tick();
    EXPECT_EQ(Calls("GetGroupOverviewData"), 3);
}

TEST_F(OverviewListsTest, HidingPosSharesTheWidthsAgain)
{
    GroupOverviewList* list = Add<GroupOverviewList>();
    list->SetShowIndex(true);
    list->SetShowPos(false);
    ASSERT_EQ(list->GetColumns().size(), 4u);
    EXPECT_EQ(list->GetColumnId(1), GroupOverviewList::GroupColumn);
    // Without Pos the weights of the four remaining columns add up to 305; the first has 15 and
    // the last 200. A hidden column must leave the sum, or the rest would not fill the width.
    const float available = list->GetWidth() - 2 * list->GetBorderWidth() - list->GetVertScrollBarSize();
    EXPECT_FLOAT_EQ(list->GetColumns()[0]->GetWidth(), available * 15 / 305);
    EXPECT_FLOAT_EQ(list->GetColumns()[3]->GetWidth(), available * 200 / 305);
}

// The group overview holds a press on a shown row for itself only while its Log and Description columns show; the
// press still selects as in every list. A press the window does not pass as playing shows the list's own rule alone.
TEST_F(OverviewListsTest, GroupOverviewCapturesAPressOnARowWhileLogAndDescriptionShow)
{
    GroupOverviewList* list = Add<GroupOverviewList>();
    Play(list);
    const Rect rows = list->GetRowArea();
    const float onRow = rows.y + list->GetRowHeight() / 2;
    RefCountedPtr<Element> capture;
    // The second argument says whether the window is playing. With false the press is captured but
    // selects nothing, which separates the capture rule from the selection rule.
    list->OnMouseButtonDown(&window, false, rows.x + 5, onRow, capture);
    EXPECT_EQ(capture.Get(), list);
    EXPECT_EQ(list->GetSelectedRow(), -1);

    for (void (GroupOverviewList::*hide)(bool) : {&GroupOverviewList::SetShowLog, &GroupOverviewList::SetShowDescription}) {
        // Both columns are shown again before one is hidden, so each round tests the absence of a
        // single column and not what the round before left behind.
        list->SetShowLog(true);
        list->SetShowDescription(true);
        (list->*hide)(false);
        // A new pointer for each press, because one still set by an earlier press would look like
        // a capture.
        RefCountedPtr<Element> none;
        list->OnMouseButtonDown(&window, false, rows.x + 5, onRow, none);
        EXPECT_EQ(none.Get(), nullptr);
    }

    list->SetShowLog(true);
    list->SetShowDescription(true);
    RefCountedPtr<Element> outside;
    // Two units above the row area is no row, so even with both columns shown nothing is captured.
    list->OnMouseButtonDown(&window, false, rows.x + 5, rows.y - 2, outside);
    EXPECT_EQ(outside.Get(), nullptr);
    RefCountedPtr<Element> playing;
    list->OnMouseButtonDown(&window, true, rows.x + 5, onRow, playing);
    EXPECT_EQ(playing.Get(), list);
    EXPECT_EQ(list->GetSelectedRow(), 0);
}

TEST_F(OverviewListsTest, MimicOverviewHas640RowsAndAPressInTheDescriptionSelectsNothing)
{
    MimicOverviewList* list = Add<MimicOverviewList>();
    Play(list);
    EXPECT_EQ(list->GetScrollBar().GetMaximum(), 640);
    const Rect rows = list->GetRowArea();
    RefCountedPtr<Element> capture;
    // The Description column is the last: its left part.
    const float inDescription = rows.x + rows.width - 20;
    // The press is captured but leaves the selection at -1. The second press, near the left edge
    // of the same row, shows that the row itself can be selected and that only the column made the
    // difference.
    list->OnMouseButtonDown(&window, true, inDescription, rows.y + 5, capture);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(capture.Get(), list);
    // The release ends the first press, so that the next one starts afresh.
    list->OnMouseButtonUp(&window, true, inDescription, rows.y + 5);
    list->OnMouseButtonDown(&window, true, rows.x + 5, rows.y + 5, capture);
    EXPECT_EQ(list->GetSelectedRow(), 0);
}

TEST_F(OverviewListsTest, AListTooLowForOneRowNeverAsks)
{
    GroupOverviewList* list = Add<GroupOverviewList>();
    // A height of 20 leaves no room for a whole row. Thirty ticks are well past the eleven after
    // which a list with rows asks again.
    list->SetSize(true, 768, 20);
    Play(list);
    Tick(30);
    EXPECT_EQ(Calls("GetGroupOverviewData"), 0);
}

TEST_F(OverviewListsTest, EASPanelsShowTheirStatusBlinkingWhileFlagged)
{
    // Only one of the two panels is flagged, so the check shows that blinking follows each record
    // and is not set for the whole column.
    EASPanelRecord calling, quiet;
    calling.SetDescription(u"Cabin 12");
    calling.SetStatus(u"CALL");
    calling.SetFlashing(true);
    quiet.SetDescription(u"Cabin 13");
    quiet.SetStatus(u"OK");
    host.easPanels = {calling, quiet};
    VKPEASPanelList* list = Add<VKPEASPanelList>();
    Play(list);
    ASSERT_EQ(list->GetRowsInView().size(), 2u);
    EXPECT_EQ(Text(*list, 0, 0), u"Cabin 12");
    // Cell 1 holds the status, and it is this cell that blinks.
    EXPECT_EQ(list->GetRowsInView()[0]->GetSubItem(1)->flashMode, ListViewSubItem::Blinking);
    EXPECT_EQ(list->GetRowsInView()[1]->GetSubItem(1)->flashMode, ListViewSubItem::NotFlashing);
    host.easPanels.clear();
    // The rows must follow the host's list when it shrinks, down to none; eleven ticks give the
    // list time to ask again.
    Tick(11);
    EXPECT_TRUE(list->GetRowsInView().empty());
}

// The editor offers the lists in the order they register.
TEST(ListRegistrationTest, TheListsRegisterInTheSystemsOrder)
{
    const std::vector<std::u16string> expected = {u"AlarmList",         u"AlarmHistoryList", u"ChannelList",
                                                  u"GroupList",         u"GroupOverviewList", u"MimicOverviewList",
                                                  u"VKPEASPanelList",   u"OperatorLogList"};
    std::vector<std::u16string> registered;
    // Other types are registered as well, so only the expected names are kept and their order
    // among themselves is compared. A list that is missing or registered twice also fails, because
    // the lengths then differ.
    for (const Type* type : Type::GetRegisteredTypes()) {
        const std::u16string name(type->typeName);
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            registered.push_back(name);
    }
    EXPECT_EQ(registered, expected);
}

// A new list shows exactly the columns its visibility properties give as defaults, so that a list read without
// them is the list the editor made.
TEST_F(OverviewListsTest, ANewListsColumnPropertiesStandAtTheirDefaults)
{
    const std::vector<RefCountedPtr<CatalogueListView>> lists = {
        MakeRefCounted<AlarmList>(),        MakeRefCounted<AlarmHistoryList>(),  MakeRefCounted<ChannelList>(),
        MakeRefCounted<GroupList>(),        MakeRefCounted<GroupOverviewList>(), MakeRefCounted<MimicOverviewList>(),
        MakeRefCounted<VKPEASPanelList>(), MakeRefCounted<OperatorLogList>()};
    for (const auto& list : lists) {
        const Type& type = list->GetType();
        int checked = 0;
        for (uint32_t i = 0; i < type.descriptorCount; ++i) {
            // The cast gives null for descriptors that hold no plain value, and these are skipped.
            // Of the rest, only names that begin with Show are column switches to check.
            const auto* descriptor = dynamic_cast<const ValuePropertyDescriptor*>(type.descriptors[i]);
            if (descriptor == nullptr || descriptor->GetName().View().substr(0, 4) != u"Show" ||
                descriptor->GetName() == StringBuffer(u"ShowGroupDescription"))
                continue;
            EXPECT_FALSE(descriptor->IsNonDefault(list.Get()))
                << descriptor->GetName().ToUtf8() << " of " << StringBuffer(type.typeName).ToUtf8();
            ++checked;
        }
        // Guards against a loop that checks nothing: if the properties were renamed, the prefix
        // test would skip them all and the test would otherwise pass.
        EXPECT_GE(checked, 3) << StringBuffer(type.typeName).ToUtf8();
    }
}

TEST_F(OverviewListsTest, ADrawingWithOneListOfEachKindLoadsAndSavesUnchanged)
{
    const std::string fixture = TestSupport::ReadFileBytes(KOVA_FIXTURES_DIR "/drawings/lists.dorv");
    // Stops here when the fixture has no content, before an empty text reaches the reader.
    ASSERT_FALSE(fixture.empty());
    const StringBuffer path(u"C:\\Mimics\\lists.dorv");
    const auto root = TestSupport::ReadProjectDocument(fixture, path);
    ASSERT_TRUE(root);
    // The comparison is of the whole text, so attribute order, line ends and the leaving out of
    // default values must all match the fixture.
    EXPECT_EQ(TestSupport::WriteProjectDocument(root.Get(), path), fixture);
}

} // namespace
