// The channel-list and trending actions: what they find beside their owner or in the whole drawing, and
// what they leave in the channel lists, the charts and the owner's text.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/ListFixture.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsElements/TestValueHistory.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToChannelList.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToTrending.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/RemoveChannelFromTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/ResetChannelList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingD2D/WindowsUserActions/ZoomTrendingClickAction.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/SizableRectangularElement.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "support/ManualScheduler.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestElements.h"
#include "support/TestPlayProject.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// 1005 is also found by the name "1000".
const char* const kChannels = "channel 999 tag=SYSTEM eng-high=100\n"
                              "channel 1000 tag=PUMP eng-high=100\n"
                              "channel 1001 tag=PUMP eng-high=100\n"
                              "channel 1003 tag=VALVE\n"
                              "channel 1005 tag=1000 eng-high=100\n"
                              "channel 1099 tag=LAST eng-high=100\n";

// Kinds registered under names of their own: exact-type searches pass them by.
class OtherChannelList : public ChannelList {
public:
    // A type object of its own, returned by GetType(), sets this class apart from ChannelList for
    // a search that compares types, while a dynamic_cast to ChannelList still succeeds.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};
const Type OtherChannelList::StaticType(u"OtherChannelList", nullptr, &ChannelList::StaticType, nullptr, nullptr, 0);

class OtherRunChart : public RunChart {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};
// The registered name differs from the C++ class name; the base type is passed as RunChart's, so
// only the name and identity of the type change.
const Type OtherRunChart::StaticType(u"OtherTrending", nullptr, &RunChart::StaticType, nullptr, nullptr, 0);

class OtherGroupChart : public GroupChart {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
};
const Type OtherGroupChart::StaticType(u"OtherTrendChart", nullptr, &GroupChart::StaticType, nullptr, nullptr, 0);

// Copies the characters into a string of its own, so the result does not depend on the buffer's
// later changes and compares directly with u"" literals.
std::u16string Text(const StringBuffer& text)
{
    return std::u16string(text.View());
}

// The drawing the actions play in: elements are placed into the root or a panel by their bounds, the
// in-process alarm server answers the channel lists, charts take test value histories.
class ChannelListTrendingActionsTest : public testing::Test {
protected:
    // The host gets raw pointers to the scheduler and the server and a function that reads the
    // fixture's histories. They are all members here, so they stay valid for the whole test body
    // and the destructor.
    ChannelListTrendingActionsTest()
    {
        host.library.scheduler = &scheduler;
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
        server = std::make_unique<IoServerSimulator>(ReadScenario(kChannels));
        host.ioServer = server.get();
        window.project = &project;
    }
    // Takes the test apart in the reverse of its set-up: the actions leave their owners, then
    // playing stops, then the charts leave the window. The window, the project and the references
    // in both vectors still exist at this point, because members are destroyed only after this
    // body.
    ~ChannelListTrendingActionsTest() override
    {
        for (const RefCountedPtr<UserAction>& action : actions)
            action->SetOwner(nullptr);
        // Several tests work without StartPlaying(), so there is not necessarily a play to stop.
        if (project.playing)
            project.StopPlaying();
        for (const RefCountedPtr<Element>& chart : charts)
            chart->OnRemovingFromPlayWindow(&window);
    }

    // Creates a T, places it and appends it as the last child of the container, or of the root
    // when none is given. The order of the calls is therefore the child order that ties and tree
    // walks depend on. The local reference ends with the call, so the returned pointer relies on
    // the container keeping its child.
    template <typename T>
    T* Add(float x, float y, float width = 100, float height = 100, IContainer* container = nullptr)
    {
        auto element = MakeRefCounted<T>();
        element->SetLocation(x, y);
        // Only sizable elements take the width and height; for others both arguments are ignored.
        if (auto* sizable = dynamic_cast<SizableRectangularElement*>(static_cast<Element*>(element.Get())))
            sizable->SetSize(true, width, height);
        (container != nullptr ? container : static_cast<IContainer*>(project.root.Get()))->AppendChild(element.Get());
        return element.Get();
    }
    // A chart shown in the window, so that it has a scroll bar once playing.
    template <typename T>
    T* AddChart(float x, float y, IContainer* container = nullptr)
    {
        T* chart = Add<T>(x, y, 400, 200, container);
        chart->OnAddedToPlayWindow(&window);
        // A chart added to a project that already plays is started here. The zoom test adds its
        // charts before StartPlaying() and skips this step.
        if (project.playing)
            chart->OnPlayStarted();
        // The extra reference keeps the chart alive for the destructor, which has to take it out
        // of the window again.
        charts.push_back(RefCountedPtr<Element>(chart, addRef));
        return chart;
    }
    // Binds a new action to its owner, the element from which a sibling search starts. The action
    // is not handed to the owner's own action property; the fixture's reference keeps it alive
    // until the destructor has unbound it.
    template <typename T>
    T* Action(Element* owner)
    {
        auto action = MakeRefCounted<T>();
        action->SetOwner(owner);
        actions.push_back(RefCountedPtr<UserAction>(action.Get(), addRef));
        return action.Get();
    }

    // The exception's text, or "" when the run threw none.
    std::u16string Run(UserAction& action)
    {
        // A refusal becomes a text to compare. Exceptions of other types are not caught here, so
        // they fail the test instead of passing as a message.
        try {
            action.Execute(&host, &window, &project);
        } catch (const Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }

    // Collects the channel numbers in the chart's own order and keeps duplicates, so a comparison
    // also shows a channel that was added twice.
    static std::vector<uint32_t> RunChannels(const RunChart& chart)
    {
        std::vector<uint32_t> channels;
        for (const auto& run : chart.GetPlayModeRuns())
            channels.push_back(run->GetChannelNumber());
        return channels;
    }
    // The log chart hands out its runs by index, and they may be of several kinds. Those that are
    // no TrendChartChannelRun are left out, so the result can be shorter than GetRunsSize().
    static std::vector<uint32_t> RunChannels(const LogChart& chart)
    {
        std::vector<uint32_t> channels;
        for (uint32_t i = 0; i < chart.GetRunsSize(); ++i)
            if (auto* run = dynamic_cast<TrendChartChannelRun*>(chart.GetRun(i)))
                channels.push_back(run->GetChannelNumber());
        return channels;
    }

    // Members are destroyed from the bottom up: the charts and actions let go of their elements
    // while the window, the project, the histories, the scheduler and the host still exist. Keep
    // that order when adding members.
    RecordingHost host;
    ManualScheduler scheduler;
    TestValueHistories histories;
    std::unique_ptr<IoServerSimulator> server;
    TestPlayProject project;
    RecordingPlayWindow window{"window"};
    std::vector<RefCountedPtr<UserAction>> actions;
    std::vector<RefCountedPtr<Element>> charts;
};

// The text speaks of the clickaction for both users of it: the reset on a button and the input
// action on a ChannelListInputBox.
const std::u16string kNoChannelList = u"Couldn't find a ChannelList element among the siblings of the clickaction "
                                      u"('siblings' = children of the same Panel, TabPage etc.)";
const std::u16string kNoTrendingBesideButton = u"Couldn't find a Trending element among the siblings of the "
                                               u"clickaction ('siblings' = children of the same Panel, TabPage etc.)";
// Differs from the button's message only in naming the TextBox as the place the search started
// from.
const std::u16string kNoTrendingBesideTextBox = u"Couldn't find a Trending element among the siblings of the TextBox "
                                                u"('siblings' = children of the same Panel, TabPage etc.)";
const std::u16string kNoTrendingInMimic = u"Couldn't find a Trending element in the mimic!";
// The limit is spelled out in the text, while the tests fill their charts up to LogChart::MaxRuns;
// the two have to agree.
const std::u16string kTooManyChannels = u"The number of channels can not exceed 12 !";

// Each row types one text and checks three results: what the list holds, what the box shows
// afterwards and which number the action remembers.
TEST_F(ChannelListTrendingActionsTest, EnteredChannelsGoToTheListAndTheNextNumberIsOffered)
{
    struct Case {
        const char* label;
        const char16_t* entered;
        std::vector<uint32_t> listed;
        std::u16string shown;
        uint32_t channelNumber;
    };
    // For "1000" the list takes channel 1000 and also 1005, whose tag is "1000"; the box then
    // offers 1000 + 1, padded to five digits as "01001", and the action holds 1001. The next
    // number is offered without being looked up: after 1099 comes 1100, which the scenario lacks.
    // When nothing is added the number stays as typed, as with 12 and with 1003, which has no
    // eng-high. "pump" matches tag PUMP in spite of its case and leaves the number at 0.
    const Case cases[] = {
        {"accepted: the next channel", u"1000", {1000, 1005}, u"01001", 1001}, // "1000" also names 1005
        {"accepted at the module's end", u"1099", {1099}, u"01100", 1100},
        {"999 is followed by 1000", u"999", {999}, u"01000", 1000},
        {"not a channel number: the box is emptied", u"12", {}, u"", 12},
        {"no range: not added", u"1003", {}, u"", 1003},
        {"a name adds its channels", u"pump", {1000, 1001}, u"", 0},
        {"blanks and sign before the number, rest ignored", u"  +1001x", {1001}, u"01002", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh panel for each row keeps the lists of earlier rows from being siblings of this
        // row's box, so every list starts empty and has no rival.
        auto* panel = Add<TestPanel>(0, 0, 800, 600);
        auto* box = Add<ChannelListInputBox>(0, 0, 100, 20, panel);
        auto* list = Add<ChannelList>(0, 30, 300, 300, panel);
        auto* action = Action<AddChannelToChannelList>(box);
        box->SetText(StringBuffer(c.entered));
        EXPECT_EQ(Run(*action), u"");
        EXPECT_EQ(list->GetChannels(), c.listed);
        EXPECT_EQ(Text(box->GetText()), c.shown);
        EXPECT_EQ(action->GetChannelNumber(), c.channelNumber);
    }
}

// Two refusals with different causes: first the owner is right but no list of the exact type is
// beside it, then a list is there but the owner is no input box.
TEST_F(ChannelListTrendingActionsTest, ChannelListInputNeedsItsBoxAndAListOfExactlyThatType)
{
    auto* box = Add<ChannelListInputBox>(0, 0, 100, 20);
    auto* button = Add<Button>(0, 0, 100, 20);
    auto* checkBox = Add<CheckBox>(0, 0, 100, 20);
    auto* onBox = Action<AddChannelToChannelList>(box);
    box->SetText(StringBuffer(u"1000"));
    // Only a list registered under another name, nearer than any other.
    auto* other = Add<OtherChannelList>(0, 0, 100, 20);
    EXPECT_EQ(Run(*onBox), kNoChannelList);
    // A refused run leaves the typed text in place, so the number is neither emptied nor moved on
    // to 1001.
    EXPECT_EQ(Text(box->GetText()), u"1000");
    EXPECT_TRUE(other->GetChannels().empty());

    const std::u16string needsBox = u"Add Channel Number to the Channel List needs a ChannelListInputBox: a button or "
                                    u"a check box has no channel number to add.";
    // With a proper list present, the next two refusals can only come from the kind of owner.
    Add<ChannelList>(0, 30, 300, 300);
    EXPECT_EQ(Run(*Action<AddChannelToChannelList>(button)), needsBox);
    EXPECT_EQ(Run(*Action<AddChannelToChannelList>(checkBox)), needsBox);
    // None of the refused runs in this test got as far as a call to the host.
    EXPECT_TRUE(host.hostCalls.empty());
}

// The elements all have the same size and the same y, so only the difference in x decides which
// list is nearest.
TEST_F(ChannelListTrendingActionsTest, TheNearestChannelListTakesTheChannelAndTheFirstWinsATie)
{
    auto* box = Add<ChannelListInputBox>(100, 100, 100, 20);
    auto* first = Add<ChannelList>(0, 100, 100, 20);  // 100 to the left
    auto* second = Add<ChannelList>(200, 100, 100, 20); // 100 to the right
    auto* action = Action<AddChannelToChannelList>(box);
    box->SetText(StringBuffer(u"1001"));
    EXPECT_EQ(Run(*action), u"");
    EXPECT_EQ(first->GetChannels(), (std::vector<uint32_t>{1001}));
    EXPECT_TRUE(second->GetChannels().empty());
    // Only 50 away from the box, so it beats both earlier lists although it is the last child:
    // child order matters only between equal distances.
    auto* nearer = Add<ChannelList>(150, 100, 100, 20);
    box->SetText(StringBuffer(u"1000"));
    EXPECT_EQ(Run(*action), u"");
    EXPECT_EQ(nearer->GetChannels(), (std::vector<uint32_t>{1000, 1005}));
}

// The two targets are chosen by different rules: the list by its distance from the button, the
// input box by its place among the children.
TEST_F(ChannelListTrendingActionsTest, ResetEmptiesTheNearestListAndTheLastInputBox)
{
    auto* button = Add<Button>(0, 0, 100, 20);
    auto* reset = Action<ResetChannelList>(button);
    // No list exists yet, so the reset refuses before it has anything to empty.
    EXPECT_EQ(Run(*reset), kNoChannelList);

    auto* list = Add<ChannelList>(0, 30, 300, 300);
    list->AddChannelNumber(1000);
    EXPECT_EQ(Run(*reset), u""); // no input box: only the list
    EXPECT_TRUE(list->GetChannels().empty());
    // The host keeps the list's channels under its state key as well. at() throws for an absent
    // key, so the entry has to be there and be empty, not merely be missing.
    EXPECT_TRUE(host.channelLists.at(list->GetStateKey()).empty());

    auto* firstBox = Add<ChannelListInputBox>(0, 0, 100, 20);
    // Far from the button but the last child. If distance decided, the first box would be emptied
    // instead.
    auto* lastBox = Add<ChannelListInputBox>(500, 500, 100, 20);
    firstBox->SetText(StringBuffer(u"01001"));
    lastBox->SetText(StringBuffer(u"01002"));
    list->AddChannelNumber(1001);
    EXPECT_EQ(Run(*reset), u"");
    EXPECT_TRUE(list->GetChannels().empty());
    EXPECT_EQ(Text(firstBox->GetText()), u"01001");
    EXPECT_EQ(Text(lastBox->GetText()), u"");
}

// The text is checked first, then the prompt is put back, and only then are the charts looked for
// and served. The rows and the full log chart below show how far a run gets before each refusal.
TEST_F(ChannelListTrendingActionsTest, TypedChannelsGoToTheChartsBesideTheTextBox)
{
    // Playing has to start before the charts are added, because AddChart() then starts each of
    // them and the runs are read from play mode.
    project.StartPlaying();
    auto* textBox = Add<TextBox>(0, 0, 100, 20);
    auto* action = Action<AddChannelToTrending>(textBox);
    struct Case {
        const char* label;
        const char16_t* entered;
        std::u16string message;
        std::u16string left;
    };
    // No chart exists while these rows run. The first three still report the text and leave it as
    // typed, so the check comes before the search. A blank is accepted before the number but not
    // after it.
    const Case cases[] = {
        {"empty", u"", u"Please enter a channel number.", u""},
        {"letters after the number", u"12a", u"12a is not a valid channel number.", u"12a"},
        {"a blank after the number", u"1204 ", u"1204  is not a valid channel number.", u"1204 "},
        {"no chart: the prompt is back first", u" 1204", kNoTrendingBesideTextBox, u"(Enter Ch#)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        textBox->SetText(StringBuffer(c.entered));
        EXPECT_EQ(Run(*action), c.message);
        EXPECT_EQ(Text(textBox->GetText()), c.left);
    }

    // One chart of each kind: a single entry serves both, in contrast to the channel list, where
    // only the nearest takes the channel.
    auto* runChart = AddChart<RunChart>(200, 0);
    auto* logChart = AddChart<LogChart>(0, 300);
    textBox->SetText(StringBuffer(u" 1204"));
    // Created after SetText(), so the notifications it holds come from the run alone.
    PropertyNotificationLog log(textBox);
    EXPECT_EQ(Run(*action), u"");
    EXPECT_FALSE(log.Take().empty()); // the prompt went through the descriptor
    EXPECT_EQ(Text(textBox->GetText()), u"(Enter Ch#)");
    // Channel 1204 is not in the scenario, yet both charts take it: the number typed does not have
    // to be known to the alarm server.
    EXPECT_EQ(RunChannels(*runChart), (std::vector<uint32_t>{1204}));
    EXPECT_EQ(RunChannels(*logChart), (std::vector<uint32_t>{1204}));
    EXPECT_EQ(Text(runChart->GetPlayModeRuns()[0]->GetTitle()), u"Ch 1204");

    // A full log chart refuses after the run chart took the channel.
    for (uint32_t channel = 1; logChart->GetRunsSize() < LogChart::MaxRuns; ++channel)
        logChart->AddChannelFromText(channel, false, false);
    // The log chart now holds LogChart::MaxRuns runs, while the run chart still has only 1204.
    textBox->SetText(StringBuffer(u"1300"));
    EXPECT_EQ(Run(*action), kTooManyChannels);
    EXPECT_EQ(Text(textBox->GetText()), u"(Enter Ch#)");
    // The refusal takes nothing back: 1300 stays in the run chart, and the text box already shows
    // its prompt again.
    EXPECT_EQ(RunChannels(*runChart), (std::vector<uint32_t>{1204, 1300}));
}

TEST_F(ChannelListTrendingActionsTest, SiblingChartsShareOneBestDistance)
{
    // A far run chart, a near log chart, then a run chart nearer than the first but farther than the log
    // chart: the first run chart stays taken.
    auto* owner = Add<TextBox>(0, 0, 100, 100);
    auto* farRun = Add<RunChart>(1000, 0, 100, 100);
    auto* log = Add<LogChart>(100, 0, 100, 100);
    Add<RunChart>(500, 0, 100, 100);
    // The shared best distance goes from 1000 for the far run chart to 100 for the log chart. The
    // last run chart, at 500, is nearer than the first but does not beat 100, so it replaces
    // nothing.
    SiblingCharts found = FindSiblingCharts(owner);
    EXPECT_EQ(found.runChart, farRun);
    EXPECT_EQ(found.logChart, log);

    // Equal distances: the earlier child; classes count, so a run chart of another type name is found.
    auto* panel = Add<TestPanel>(0, 0, 800, 600);
    auto* inPanel = Add<TextBox>(100, 0, 100, 100, panel);
    // Both run charts in the panel lie 100 from the text box at x = 100, one at 0 and one at 200,
    // so the one appended first is found.
    auto* left = Add<OtherRunChart>(0, 0, 100, 100, panel);
    Add<RunChart>(200, 0, 100, 100, panel);
    found = FindSiblingCharts(inPanel);
    EXPECT_EQ(found.runChart, left);
    // The log chart in the root is no child of this panel, so the search does not see it.
    EXPECT_EQ(found.logChart, nullptr);
}

// These actions search the whole drawing instead of the button's surroundings, so positions play
// no part here; the order of the children decides which charts are served.
TEST_F(ChannelListTrendingActionsTest, ClickActionsServeTheLastRunChartVisitedAndStopAtALogChart)
{
    project.StartPlaying();
    auto* button = Add<Button>(0, 0, 100, 20);
    auto* add = Action<AddChannelToTrendingClickAction>(button);
    auto* remove = Action<RemoveChannelFromTrendingClickAction>(button);
    add->SetChannelNumber(1203);
    remove->SetChannelNumber(1203);
    // Both directions report a drawing without charts with the same text; removing does not
    // quietly do nothing.
    EXPECT_EQ(Run(*add), kNoTrendingInMimic);
    EXPECT_EQ(Run(*remove), kNoTrendingInMimic);

    // Children are visited last to first: the first run chart is visited last.
    auto* first = AddChart<RunChart>(0, 100);
    auto* second = AddChart<RunChart>(500, 100);
    AddChart<OtherRunChart>(0, 400); // another type name: never served
    // The walk passes the chart of the other type, then meets second and then first. Each run
    // chart met replaces the one before, so first is served.
    EXPECT_EQ(Run(*add), u"");
    EXPECT_EQ(RunChannels(*first), (std::vector<uint32_t>{1203}));
    EXPECT_TRUE(RunChannels(*second).empty());

    // A log chart after the second run chart: the walk meets the log chart first and stops there.
    auto* log = AddChart<LogChart>(0, 700);
    auto* third = AddChart<RunChart>(500, 700);
    // The children are now button, first, second, the other type, log and third. From the end the
    // walk meets third, then log, and stops, so first and second are not reached and first keeps
    // the single run it had.
    EXPECT_EQ(Run(*add), u"");
    EXPECT_EQ(RunChannels(*third), (std::vector<uint32_t>{1203}));
    EXPECT_EQ(RunChannels(*log), (std::vector<uint32_t>{1203}));
    EXPECT_EQ(RunChannels(*first), (std::vector<uint32_t>{1203}));

    // Removing picks its charts by the same walk, so 1203 leaves third and log but stays in first.
    EXPECT_EQ(Run(*remove), u"");
    EXPECT_TRUE(RunChannels(*third).empty());
    EXPECT_TRUE(RunChannels(*log).empty());
    EXPECT_EQ(RunChannels(*first), (std::vector<uint32_t>{1203}));

    // The full log chart refuses; the run chart is served already.
    for (uint32_t channel = 1; log->GetRunsSize() < LogChart::MaxRuns; ++channel)
        log->AddChannelFromText(channel, false, false);
    // The removal above left third empty. Its 1203 is therefore new and was added before the log
    // chart refused.
    EXPECT_EQ(Run(*add), kTooManyChannels);
    EXPECT_EQ(RunChannels(*third), (std::vector<uint32_t>{1203}));
}

// The settings go in as texts through the property descriptors, so their names and the reading of
// their values are covered along with the run that results.
TEST_F(ChannelListTrendingActionsTest, ClickActionPassesItsRangeToTheRun)
{
    project.StartPlaying();
    auto* chart = AddChart<RunChart>(0, 100);
    auto* add = Action<AddChannelToTrendingClickAction>(Add<Button>(0, 0, 100, 20));
    // Only the first pair names its type; the braces after it take theirs from it, so the first
    // entry has to stay spelled out when the list changes.
    for (const auto& [name, value] : {std::pair{u"ChannelNumber", u"1000"}, {u"BindToRange", u"False"},
                                      {u"RangeLow", u"-5"}, {u"RangeHigh", u"25"}, {u"AutoScalePD", u"True"},
                                      {u"ShowYAxisPD", u"True"}})
        ASSERT_TRUE(add->GetPropertyDescriptor(name)->AsValuePD()->SetValueFromText(add, value));
    EXPECT_EQ(Run(*add), u"");
    // An assertion instead of an expectation, because the next line takes element 0.
    ASSERT_EQ(chart->GetPlayModeRuns().size(), 1u);
    const RunChartRun& run = *chart->GetPlayModeRuns()[0];
    EXPECT_EQ(run.GetBottomValue(), -5.0f);
    EXPECT_EQ(run.GetTopValue(), 25.0f);
    EXPECT_TRUE(run.GetAutoScale());
    EXPECT_TRUE(run.GetShowYAxisInterval());
}

// The chart hangs below the frame's own root element, not among the children of the drawing's
// root, so it is found only if the search steps into the frame. The kind that is absent comes back
// as null.
TEST_F(ChannelListTrendingActionsTest, TheDrawingWideSearchEntersFrames)
{
    auto frame = MakeRefCounted<TestFrame>();
    static_cast<IContainer*>(project.root.Get())->AppendChild(frame.Get());
    auto* inFrame = Add<LogChart>(0, 0, 100, 100, frame->GetRootElement());
    EXPECT_EQ(FindDrawingCharts(&project).logChart, inFrame);
    EXPECT_EQ(FindDrawingCharts(&project).runChart, nullptr);
}

TEST_F(ChannelListTrendingActionsTest, ZoomReachesTheNearestChartOfTheThreeTypes)
{
    auto* button = Add<Button>(0, 0, 100, 20);
    auto* zoom = Action<ZoomTrendingClickAction>(button);
    // The operation is given as text and must be read back as the enumerator, which checks the
    // descriptor's wording too.
    ASSERT_TRUE(zoom->GetPropertyDescriptor(u"TrendZoomAction")->AsValuePD()->SetValueFromText(zoom, u"zoom middle in"));
    EXPECT_EQ(zoom->GetTrendZoomAction(), TrendZoomMiddleIn);
    auto* other = AddChart<OtherGroupChart>(0, 30); // nearest, but of another type name
    EXPECT_EQ(Run(*zoom), kNoTrendingBesideButton);

    auto* group = AddChart<GroupChart>(0, 300);
    auto* runChart = AddChart<RunChart>(0, 600);
    // Fixed clocks keep the time ranges from moving between two readings, so a change of span can
    // only come from the zoom. The int64_t operand makes the multiplication 64 bits wide; the
    // product would not fit in a 32-bit int.
    group->SetClock([] { return int64_t{1700000000} * 10000000; });
    group->SetStartEndInstants(1, 1700000000);
    runChart->SetClocks([] { return int64_t{5000} * 1000000000; }, [] { return int64_t{1700000000} * 10000000; });
    project.StartPlaying();
    group->OnAnimationTick();
    runChart->OnAnimationTick();
    // The spans are read after the first tick, so nothing the tick does to them can be mistaken
    // for the zoom.
    const int64_t groupSpan = group->GetScrollBar(&window)->GetVisibleSize();
    const int64_t otherSpan = other->GetScrollBar(&window)->GetVisibleSize();
    const int64_t runSpan = runChart->GetScrollBar(&window)->GetVisibleSize();
    EXPECT_EQ(Run(*zoom), u"");
    // Zooming in shows less time, so the visible size shrinks. Of the charts allowed, the group
    // chart at y = 300 is nearer to the button than the run chart at 600; the nearer chart of the
    // other type and the run chart keep their spans.
    EXPECT_LT(group->GetScrollBar(&window)->GetVisibleSize(), groupSpan);
    EXPECT_EQ(other->GetScrollBar(&window)->GetVisibleSize(), otherSpan);
    EXPECT_EQ(runChart->GetScrollBar(&window)->GetVisibleSize(), runSpan);

    // The run chart once it is the nearest.
    button->SetLocation(0, 650);
    EXPECT_EQ(Run(*zoom), u"");
    EXPECT_LT(runChart->GetScrollBar(&window)->GetVisibleSize(), runSpan);
}

TEST_F(ChannelListTrendingActionsTest, ClonesKeepTheSettingsAndTheFilesNameThem)
{
    auto add = MakeRefCounted<AddChannelToTrendingClickAction>();
    add->SetChannelNumber(1203);
    add->SetRangeHigh(9);
    // Clone() hands over a reference that belongs to the caller; adoptRef takes it without
    // counting another.
    const RefCountedPtr<UserAction> copy(add->Clone(), adoptRef);
    EXPECT_EQ(static_cast<AddChannelToTrendingClickAction*>(copy.Get())->GetChannelNumber(), 1203u);
    EXPECT_EQ(static_cast<AddChannelToTrendingClickAction*>(copy.Get())->GetRangeHigh(), 9.0f);

    auto channelList = MakeRefCounted<AddChannelToChannelList>();
    channelList->SetChannelNumber(1001);
    const RefCountedPtr<UserAction> listCopy(channelList->Clone(), adoptRef);
    EXPECT_EQ(static_cast<AddChannelToChannelList*>(listCopy.Get())->GetChannelNumber(), 1001u);

    // The zoom operation is stored without notifications; the range setters notify, a NaN always.
    auto zoom = MakeRefCounted<ZoomTrendingClickAction>();
    PropertyNotificationLog zoomLog(zoom.Get());
    zoom->SetTrendZoomAction(TrendZoomRightOut);
    EXPECT_TRUE(zoomLog.Take().empty());
    PropertyNotificationLog addLog(add.Get());
    // The same value as before is no change, so no notification is sent.
    add->SetRangeHigh(9);
    EXPECT_TRUE(addLog.Take().empty());
    add->SetRangeLow(std::numeric_limits<float>::quiet_NaN());
    add->SetRangeLow(std::numeric_limits<float>::quiet_NaN());
    // A NaN compares unequal even to itself, so the second call counts as a change as well. Two
    // calls leave four entries, two for each.
    EXPECT_EQ(addLog.Take().size(), 4u);
}

// An element offers only actions that carry its marker interface. Each type is looked up by name,
// created through its factory and asked for the four interfaces by dynamic_cast.
TEST_F(ChannelListTrendingActionsTest, MarkersDecideWhichElementsHoldThem)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        std::string markers; // button, check box, text box, channel-list input box
    };
    // The names are compared exactly as they stand, including "Trendin" and the blank at the end
    // of the first display name, so the registrations have to keep these spellings.
    const Case cases[] = {
        {u"AddChannelToChannelList", u"Add Channel Number to the Channel List ", "BC-I"},
        {u"AddChannelToTrendinClickAction", u"Add Channel to Trending CA", "BCT-"},
        {u"AddChannelToTrending", u"Add Channel to Trending TEA", "--T-"},
        {u"RemoveChannelFromTrendingClickAction", u"Remove Channel from Trending CA", "BCT-"},
        {u"ResetChannelList", u"Reset Channel List", "B---"},
        {u"ZoomTrendingClickAction", u"Zoom Trending", "B---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.typeName).ToUtf8());
        const Type* type = Type::FindByName(c.typeName);
        // Stops the whole test, not just the row, because the lines below use the type pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetDisplayName(), std::u16string_view(c.displayName));
        RefCountedPtr<Object> object(type->factory(), adoptRef);
        std::string markers;
        // One character per interface in a fixed order, with '-' for a missing one, so "BC-I"
        // reads as button, check box and channel-list input box but no text box.
        markers += dynamic_cast<IButtonUserAction*>(object.Get()) ? 'B' : '-';
        markers += dynamic_cast<ICheckBoxUserAction*>(object.Get()) ? 'C' : '-';
        markers += dynamic_cast<ITextBoxUserAction*>(object.Get()) ? 'T' : '-';
        markers += dynamic_cast<IChannelListInputBoxUserAction*>(object.Get()) ? 'I' : '-';
        EXPECT_EQ(markers, c.markers);
    }
}

} // namespace
