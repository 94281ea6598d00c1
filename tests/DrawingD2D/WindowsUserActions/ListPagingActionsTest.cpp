// The paging actions of the day-based history lists and the system pages of Select Page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/IEditorKEPClientPlayWindow.h"
#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/ListFixture.h"
#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsUserActions/SelectPageClickAction.h"
#include "DrawingD2D/WindowsUserActions/ShowAlarmHistoryCA.h"
#include "DrawingD2D/WindowsUserActions/ShowOperatorLogCA.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Exception.h"
#include "support/ObjectXml.h"
#include "support/TestElements.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

constexpr int64_t PlayStart = 1774864800; // 2026-03-30 10:00 UTC
// Lies 259200 seconds before PlayStart, so the rows served below leave the 28th and 29th empty and
// paging has a gap to cross.
constexpr int64_t ThreeDaysBack = 1774605600; // 2026-03-27 10:00 UTC

// The pages a runtime play window is asked for, refused as the editor refuses them while refuseLikeEditor.
class PagePlayWindow : public IEditorKEPClientPlayWindow {
public:
    IProject* GetProject() override { return project; }
    uint32_t CheckPermission(IContainer*, Element*) override { return 1; }
    void ShowMessageBox(const StringBuffer&) override {}
    void OnLinkedKeyDown(uint32_t) override {}
    void SimulateKeyPress(uint32_t) override {}
    void InvalidateArea(const PointF*, uint32_t, float) override {}
    Rect GetVisibleDrawingRect() override { return {}; }
    void AddRef() override {}
    void Release() override {}
    void OpenMimicByNumber(uint32_t mimicNumber) override
    {
        // Logged before the refusal, so a refused page is in the list as well.
        pages.push_back(std::to_string(mimicNumber));
        if (refuseLikeEditor)
            throw NotImplementedException(StringBuffer::Formatted(
                u"Trying to open mimic %u, but this is not yet implemented in KOVA.", mimicNumber));
    }
    void OpenAlarmPage() override { pages.push_back("alarm page"); }
    void OpenDefaultPage() override {}
    void SaveScreenshot(const StringBuffer&) override {}

    IProject* project = nullptr;
    bool refuseLikeEditor = false;
    std::vector<std::string> pages;
};

class ListPagingActionsTest : public ListFixture {
protected:
    ListPagingActionsTest()
    {
        host.currentTime = PlayStart;
        Serve("channel 1000 tag=PUMP\n"
              "history 1000 at=1774864800 date=2026-03-30 tag=NEW\n"
              "history 1000 at=1774605600 date=2026-03-27 tag=OLD\n");
        // One operator record on the 27th gives the log a day to page back to from the 30th.
        host.operatorLog.push_back({OperatorLogRecord(), ThreeDaysBack});
    }
    ~ListPagingActionsTest() override
    {
        // This body runs before the members and the ListFixture base are destroyed, so the actions
        // let go of their owners while the base fixture still stands.
        for (const RefCountedPtr<UserAction>& action : actions)
            action->SetOwner(nullptr);
    }

    template <typename List>
    List* AddAt(float x, float y)
    {
        List* list = Add<List>();
        list->SetLocation(x, y);
        list->SetSize(true, 100, 100);
        return list;
    }
    // Makes an action owned by the element, which is where its search for lists starts. The type
    // goes in as text through the property descriptor, so the tests also cover how names are read;
    // without one the action keeps its default.
    template <typename T>
    T* Action(Element* owner, const char16_t* actionType = nullptr)
    {
        auto action = MakeRefCounted<T>();
        action->SetOwner(owner);
        if (actionType != nullptr) {
            // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
            EXPECT_TRUE(action->GetPropertyDescriptor(u"ActionType")->AsValuePD()->SetValueFromText(action.Get(),
                                                                                                    actionType));
        }
        // Takes a second reference: the local pointer drops its own on return, and the caller gets
        // a raw pointer that must stay valid for the rest of the test.
        actions.push_back(RefCountedPtr<UserAction>(action.Get(), addRef));
        return action.Get();
    }
    // Gives the text of a Drawing exception, or an empty text when the run threw none. The
    // fixture's window is used unless the test brings its own.
    std::u16string Run(UserAction& action, IPlayWindow* playWindow = nullptr)
    {
        try {
            action.Execute(&host, playWindow != nullptr ? playWindow : &window, &project);
        } catch (const Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }

    std::vector<RefCountedPtr<UserAction>> actions;
};

TEST_F(ListPagingActionsTest, AlarmHistoryPagesTheNearestListOfExactlyThatType)
{
    Button* button = Add<Button>();
    button->SetLocation(100, 0);
    button->SetSize(true, 100, 100);
    auto* first = AddAt<AlarmHistoryList>(0, 0);
    // The button covers 100 to 200, so the lists at 0 to 100 and 200 to 300 both touch it. With
    // equal distances the list added first is paged, and the second must stay out of day mode.
    auto* second = AddAt<AlarmHistoryList>(200, 0); // as far as the first
    Play(first);
    Play(second);
    auto* previous = Action<ShowAlarmHistoryCA>(button, u"PreviousDay AlarmHistory");
    auto* next = Action<ShowAlarmHistoryCA>(button, u"nextday alarmhistory");
    // Paging back from the 30th lands on the 27th, past the two days without rows, and paging on
    // from there returns to the 30th.
    EXPECT_EQ(Run(*previous), u"");
    EXPECT_EQ(first->GetShownDay().day, 27);
    EXPECT_FALSE(second->IsDayMode());
    EXPECT_EQ(Run(*next), u"");
    EXPECT_EQ(first->GetShownDay().day, 30);
}

TEST_F(ListPagingActionsTest, OperatorLogPagesTheNearestListOfExactlyThatType)
{
    Button* button = Add<Button>();
    button->SetSize(true, 100, 100);
    auto* list = AddAt<OperatorLogList>(300, 0);
    auto* nearer = AddAt<AlarmHistoryList>(0, 0); // the other kind is passed by
    Play(list);
    Play(nearer);
    auto* previous = Action<ShowOperatorLogCA>(button, u"previous day");
    EXPECT_EQ(Run(*previous), u"");
    EXPECT_EQ(list->GetShownDay().day, 27);
    EXPECT_EQ(Run(*Action<ShowOperatorLogCA>(button, u"Next Day")), u"");
    EXPECT_EQ(list->GetShownDay().day, 30);
    EXPECT_FALSE(nearer->IsDayMode());
}

TEST_F(ListPagingActionsTest, ListsOneLevelUpAreNotFound)
{
    auto* panel = Add<TestPanel>();
    auto button = MakeRefCounted<Button>();
    // The button's only surroundings are the panel, while the lists are siblings of the panel. The
    // search does not climb to the parent's level, so both actions report that they found nothing.
    panel->AppendChild(button.Get());
    AddAt<AlarmHistoryList>(0, 0);
    AddAt<OperatorLogList>(0, 0);
    EXPECT_EQ(Run(*Action<ShowAlarmHistoryCA>(button.Get())),
              u"Couldn't find a Alarm History List among the siblings of the clickaction ");
    EXPECT_EQ(Run(*Action<ShowOperatorLogCA>(button.Get())),
              u"Couldn't find a Operator Log List among the siblings of the clickaction ");
}

TEST_F(ListPagingActionsTest, SelectPageOpensTheAlarmPageOrTheSystemPagesAsMimicNumbers)
{
    PagePlayWindow pages;
    pages.project = &project;
    const char16_t* const names[] = {u"AlarmPage",   u"GroupOverviewPage", u"GroupPage",        u"MimicOverviewPage",
                                     u"ChannelPage", u"DiagnosticPage",    u"SkipPage",         u"InhibitPage",
                                     u"ActiveInhibitPage", u"UnavailablePage"};
    std::vector<std::string> expected{"alarm page"};
    // The nine system pages travel as negative numbers in an unsigned mimic number: -6 arrives as
    // 4294967290 and -14 as 4294967282. Their order here has to match the names above.
    for (int64_t number = -6; number >= -14; --number)
        expected.push_back(std::to_string(static_cast<uint32_t>(number)));
    auto select = MakeRefCounted<SelectPageClickAction>();
    for (const char16_t* name : names) {
        ASSERT_TRUE(select->GetPropertyDescriptor(u"Page")->AsValuePD()->SetValueFromText(select.Get(), name));
        EXPECT_EQ(Run(*select, &pages), u"");
    }
    // Compared before the window starts to refuse, because the refused page would be logged too.
    EXPECT_EQ(pages.pages, expected);

    pages.refuseLikeEditor = true;
    // ChannelPage is the fourth system page, -9, which the message shows as 4294967287.
    select->SetPage(ChannelPage);
    EXPECT_EQ(Run(*select, &pages), u"Trying to open mimic 4294967287, but this is not yet implemented in KOVA.");
}

TEST_F(ListPagingActionsTest, PagingActionsReadTheirNamesInAnyCase)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    const struct {
        std::string read;
        std::string written;
    } cases[] = {
        {"<AlarmHistoryUserAction ActionType=\"previousday alarmhistory\"/>\r\n",
         "<AlarmHistoryUserAction ActionType=\"PreviousDay AlarmHistory\"/>\r\n"},
        {"<ShowOperatorLogClickAction ActionType=\"PREVIOUS DAY\"/>\r\n",
         "<ShowOperatorLogClickAction ActionType=\"Previous Day\"/>\r\n"},
        {"<SelectPageClickAction Page=\"channelpage\"/>\r\n", "<SelectPageClickAction Page=\"ChannelPage\"/>\r\n"},
    };
    // What is written has the catalogue spelling whatever the case in the file was, so a drawing
    // read and saved again ends up with uniform names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        RefCountedPtr<Object> object = ReadObjectDocument(head + c.read);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(WriteObjectDocument(object.Get()), head + c.written);
    }
}

} // namespace
