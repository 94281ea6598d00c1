// The web browser element in real play areas, with recording controls in place of a web engine: one
// control per window over the element's rectangle, following zoom, moves, play, visibility and Address.
#include <gtest/gtest.h>

#include <algorithm>

#include <QRegion>
#include <string>
#include <vector>

#include "../WindowsBindings/PlayAreaFixture.h"
#include "DrawingD2D/WindowsElements/WebBrowser.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingD2D/KeyboardInput.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "WebBrowser/PlaceholderWebBrowser.h"
#include "support/FixedTextLayout.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/RecordingPlayWindow.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingWebBrowser.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;
using Lines = std::vector<std::string>;
using ControlRect = WebBrowser::ControlRect;

namespace {

// Gives each test recording controls and up to two windows on one project. The log in browsers is
// shared by all controls, so a test that checks a single step empties it with Take() first.
class WebBrowserTest : public PlayAreaFixture {
protected:
    WebBrowserTest()
    {
        // A negative length means the text ends at its terminator; otherwise exactly length
        // characters are copied. The fixed layout is built from that copy, and adoptRef hands its
        // first reference to the returned pointer.
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return RefCountedPtr<ITextLayout>(new FixedTextLayout(copy.c_str(), font), adoptRef);
        };
        // The factory is static, so it reaches every browser element made afterwards, whichever
        // window the control is for. It has to be in place before a test puts an element and a
        // window together.
        WebBrowser::SetControlFactory(browsers.Factory());
    }
    ~WebBrowserTest() override
    {
        // The windows close their controls, which log into the browsers: they go while those live.
        if (project.playing)
            project.StopPlaying();
        // A test that closes the second window itself must set this pointer to null, or the window
        // would be released twice.
        if (second != nullptr)
            second->Release();
        if (area != nullptr)
            area->Release();
        // The pointer is inherited, and the base fixture's destructor runs after this body, so it
        // must not find a window that is already released.
        area = nullptr;
        // Without this reset the static factory would go on pointing into browsers, which is
        // destroyed right after this body.
        WebBrowser::SetControlFactory(nullptr);
    }

    // Adds a browser to the container, or to the project's root when none is given. Location and
    // size are set before the element is appended, so a control made on insertion starts at its
    // final rectangle and the log holds no intermediate moves.
    RefCountedPtr<WebBrowser> AddBrowser(const Rect& r, IContainer* container = nullptr)
    {
        auto browser = MakeRefCounted<WebBrowser>();
        browser->SetLocation(true, r.x, r.y);
        browser->SetSize(true, r.width, r.height);
        (container != nullptr ? container : static_cast<IContainer*>(project.root.Get()))->AppendChild(browser.Get());
        return browser;
    }
    // Opens a second window on the same host and project, so one element has to serve two windows
    // at once. The fixture's destructor releases it unless the test has done so and cleared the
    // pointer.
    TestPlayArea* OpenSecond()
    {
        second = new TestPlayArea(SharedGraphics(), &host, &project);
        second->resize(600, 400);
        return second;
    }

    // As a member of the derived class this dies before the base fixture is torn down, which is
    // why the destructor body closes the windows instead of leaving them to the base.
    RecordingWebBrowsers browsers;
    TestPlayArea* second = nullptr;
};

TEST_F(WebBrowserTest, EachWindowGetsItsOwnControlOverTheElementDisabledAtTheAddress)
{
    Open();
    OpenSecond();
    const auto browser = AddBrowser({10, 20, 100, 50});
    // Rectangles are logged as left, top, right, bottom: x 10 plus width 100 gives 110, y 20 plus
    // height 50 gives 70. The sequence is fixed: a control is placed, zoomed, navigated and
    // disabled before it is shown, and the first window's control is complete before the second's
    // begins.
    EXPECT_EQ(browsers.Take(),
              (Lines{"control1 create 10,20,110,70", "control1 rects 10,20,110,70", "control1 zoom 100",
                     "control1 navigate http://www.google.com", "control1 disable", "control1 show",
                     "control2 create 10,20,110,70", "control2 rects 10,20,110,70", "control2 zoom 100",
                     "control2 navigate http://www.google.com", "control2 disable", "control2 show"}));
    ASSERT_EQ(browsers.controls.size(), 2u);
    EXPECT_EQ(browsers.controls[0]->parent, static_cast<QWidget*>(area));
    EXPECT_EQ(browsers.controls[1]->parent, static_cast<QWidget*>(second));

    // Closing one window closes its control only.
    second->Release();
    // Keeps the fixture's destructor from releasing the window again.
    second = nullptr;
    EXPECT_EQ(browsers.Take(), (Lines{"control2 close"}));
    EXPECT_NE(browser->GetControl(area), nullptr);

    // Removing the element closes the rest.
    static_cast<IContainer*>(project.root.Get())->RemoveChildElement(browser.Get());
    EXPECT_EQ(browsers.Take(), (Lines{"control1 close"}));
    // The local reference keeps the element alive after its removal, so it can still be asked and
    // must have forgotten the closed control.
    EXPECT_EQ(browser->GetControl(area), nullptr);
}

TEST_F(WebBrowserTest, AWindowOpenedLaterGetsAControlAtTheCurrentZoom)
{
    const auto browser = AddBrowser({10, 20, 100, 50});
    // Controls belong to windows: an element in a project with no open window has none.
    EXPECT_TRUE(browsers.controls.empty());
    Open();
    area->SetZoomAndOrigin(false, 2.0f, 0, 0);
    browsers.Take();
    OpenSecond();
    second->SetZoomAndOrigin(false, 0.5f, 0, 0);
    // At zoom 0.5 the edges 10, 20, 110, 70 become 5, 10, 55, 35; at zoom 2 in the first window
    // they are 20, 40, 220, 140. The same element thus has a different rectangle and zoom in each
    // window.
    EXPECT_EQ(browsers.controls[1]->rect, (ControlRect{5, 10, 55, 35}));
    EXPECT_EQ(browsers.controls[1]->zoom, 50);
    EXPECT_EQ(browsers.controls[0]->rect, (ControlRect{20, 40, 220, 140})) << "the other window's zoom stays";
}

TEST_F(WebBrowserTest, ZoomPanMoveAndResizeKeepTheControlOnTheElement)
{
    Open();
    const auto browser = AddBrowser({10, 20, 100, 50});
    browsers.Take();
    area->SetZoomAndOrigin(false, 1.5f, 5, -10);
    // The origin is added after scaling: left is 10 × 1.5 + 5 = 20, top 20 × 1.5 − 10 = 20, right
    // 110 × 1.5 + 5 = 170, bottom 70 × 1.5 − 10 = 95.
    EXPECT_EQ(browsers.Take(), (Lines{"control1 rects 20,20,170,95", "control1 zoom 150"}));
    browser->SetLocation(true, 30, 40);
    // The element's new edges 30, 40, 130, 90 go through the same zoom and origin: 30 × 1.5 + 5 =
    // 50 and 90 × 1.5 − 10 = 125.
    EXPECT_EQ(browsers.controls[0]->rect, (ControlRect{50, 50, 200, 125}));
    browser->SetSize(true, 200, 50);
    EXPECT_EQ(browsers.controls[0]->rect, (ControlRect{50, 50, 350, 125}));
    // Resizing the element must not change the page's zoom: the control is now 300 pixels wide
    // over 200 units, which is still 150 percent.
    EXPECT_EQ(browsers.controls[0]->zoom, 150);
}

TEST_F(WebBrowserTest, TheWindowRectangleRoundsOutwardsAndHoldsARotatedElement)
{
    Open();
    const auto loose = AddBrowser({10.25f, 20.75f, 100.5f, 10});
    ASSERT_EQ(browsers.controls.size(), 1u);
    // Left and top round down, right and bottom round up, each edge on its own: 10.25 to 10, 20.75
    // to 20, 110.75 to 111 and 30.75 to 31. The control therefore holds the whole element.
    EXPECT_EQ(browsers.controls[0]->rect, (ControlRect{10, 20, 111, 31}));

    // In a panel turned a quarter, 50 × 20 units stand 20 wide and 50 high in the window.
    auto panel = MakeRefCounted<Panel>();
    panel->SetLocation(true, 0, 0);
    panel->SetSize(true, 200, 200);
    panel->SetRotation(90);
    project.root->AppendChild(panel.Get());
    const auto turned = AddBrowser({100, 100, 50, 20}, panel.Get());
    ASSERT_EQ(browsers.controls.size(), 2u);
    const ControlRect r = browsers.controls[1]->rect;
    // The turn is not exact in floats: a corner may fall a hair outside a whole pixel.
    EXPECT_NEAR(r.right - r.left, 20, 1);
    EXPECT_NEAR(r.bottom - r.top, 50, 1);
    // Zoom compares the width in the window with the element's own width, so 20 pixels over 50
    // units give 40 percent. One pixel more or less in the width shifts this by 2, hence the
    // tolerance.
    EXPECT_NEAR(browsers.controls[1]->zoom, 40, 2);
}

// Zoom is 100 × window width / element width, rounded to a whole percent and held between 10 and
// 1000. An element width of 0 must still give a value inside those limits.
TEST(WebBrowserZoomTest, TheWindowWidthPerHundredUnitsBetweenTenAndAThousand)
{
    struct Case {
        const char* label;
        int32_t windowWidth;
        float width;
        int32_t zoom;
    };
    // The rounding row is 1 pixel over 8 units, 12.5 percent, which becomes 13. With a width of 0,
    // no pixels give the lower limit and one pixel gives the upper one.
    const Case cases[] = {
        {"150 pixels for 100 units", 150, 100, 150},
        {"5 pixels for 100 units", 5, 100, 10},
        {"2000 pixels for 100 units", 2000, 100, 1000},
        {"half a percent rounds up", 1, 8, 13},
        {"a width of 0 over no pixels", 0, 0, 10},
        {"a width of 0 over one pixel", 1, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the rectangle's width varies between the rows; its height stays at 10 and has no
        // part in the expected zoom.
        EXPECT_EQ(WebBrowser::GetOpticalZoom({0, 0, c.windowWidth, 10}, c.width), c.zoom);
    }
}

TEST_F(WebBrowserTest, PlayEnablesTheControlsAndStoppingSendsThemBackToTheAddress)
{
    Open();
    OpenSecond();
    const auto browser = AddBrowser({10, 20, 100, 50});
    browsers.Take();
    project.StartPlaying();
    Lines start = browsers.Take();
    // Sorting makes the comparison independent of which window is told first. The lists are still
    // compared whole, so an extra rectangle or zoom call at the start of play would fail the test.
    std::sort(start.begin(), start.end());
    EXPECT_EQ(start, (Lines{"control1 enable", "control2 enable"}));
    project.StopPlaying();
    Lines stop = browsers.Take();
    // The sort also drops the order of disabling and navigating within one control; what counts is
    // that each control gets both exactly once.
    std::sort(stop.begin(), stop.end());
    EXPECT_EQ(stop, (Lines{"control1 disable", "control1 navigate http://www.google.com", "control2 disable",
                           "control2 navigate http://www.google.com"}));
}

TEST_F(WebBrowserTest, AnElementAddedWhilePlayingTakesInputAtOnce)
{
    Open();
    project.StartPlaying();
    AddBrowser({10, 20, 100, 50});
    ASSERT_EQ(browsers.controls.size(), 1u);
    // Play began before the element existed, so the control has to take its enabled state from the
    // running project when it is made, not from the start of play.
    EXPECT_TRUE(browsers.controls[0]->enabled);
}

TEST_F(WebBrowserTest, ANewAddressSendsEveryControlThereBetweenTheNotifications)
{
    Open();
    OpenSecond();
    const auto browser = AddBrowser({10, 20, 100, 50});
    browsers.Take();
    // Attached after the element is in place, so the log holds only what the address changes below
    // cause.
    PropertyNotificationLog notifications(browser.Get());
    browser->SetAddress(StringBuffer(u"https://example.org/page"));
    EXPECT_EQ(notifications.Take(), (Lines{"changing Address -1 -1", "changed Address -1 -1"}));
    Lines navigations = browsers.Take();
    std::sort(navigations.begin(), navigations.end());
    EXPECT_EQ(navigations,
              (Lines{"control1 navigate https://example.org/page", "control2 navigate https://example.org/page"}));

    // Setting the address it already has is no change: no notification, and no navigation that
    // would reload the page in the controls.
    browser->SetAddress(StringBuffer(u"https://example.org/page"));
    EXPECT_TRUE(notifications.Take().empty());
    EXPECT_TRUE(browsers.Take().empty());

    // The property grid and the file reader go through the same setter.
    browser->GetPropertyDescriptor(u"Address")->AsValuePD()->SetValueFromText(browser.Get(), u"http://127.0.0.1:8080/");
    EXPECT_EQ(browsers.controls[0]->address, u"http://127.0.0.1:8080/");
    EXPECT_EQ(browsers.controls[1]->address, u"http://127.0.0.1:8080/");
}

TEST_F(WebBrowserTest, AnAddressADrawingMayNotOpenShowsTheBlankPage)
{
    Open();
    const auto browser = AddBrowser({10, 20, 100, 50});
    browser->SetAddress(StringBuffer(u"file:///etc/passwd"));
    EXPECT_EQ(browsers.controls[0]->address, u"about:blank");
    // The property and the control differ on purpose here: the refused address is replaced only on
    // its way to the control, so the element's own value is not lost.
    EXPECT_EQ(PropertyText(browser.Get(), u"Address"), "file:///etc/passwd") << "the drawing keeps what it says";
    // Stopping play sends the controls to the address again, so the check for refused addresses
    // has to hold on that path as well as in the setter.
    project.StartPlaying();
    project.StopPlaying();
    EXPECT_EQ(browsers.controls[0]->address, u"about:blank");
}

TEST(WebBrowserAddressTest, OnlyWebAddressesAndTheBlankPageAreOpened)
{
    struct Case {
        const char16_t* address;
        bool navigable;
    };
    const Case cases[] = {
        {u"http://www.example.org", true},
        {u"HTTPS://www.example.org/a?b=c", true},
        {u"about:blank", true},
        {u"About:Blank", true},
        {u"about:config", false},
        {u"file:///etc/passwd", false},
        {u"FILE:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"data:text/html,<b>x</b>", false},
        {u"ftp://example.org", false},
        {u" file:///etc/passwd", false},
        {u"fi\tle:///etc/passwd", false},
        {u"ht\ttp://example.org", false},
        {u"C:\\Windows\\win.ini", false},
        {u"/etc/passwd", false},
        {u"www.example.org", false},
        {u"", false},
        {u":", false},
    };
    for (const Case& c : cases) {
        // The address itself names the failing row; it is converted to UTF-8 because the trace
        // message takes narrow text.
        SCOPED_TRACE(StringBuffer(c.address).ToUtf8());
        EXPECT_EQ(WebBrowser::IsNavigableAddress(c.address), c.navigable);
    }
}

TEST_F(WebBrowserTest, HidingTheElementOrItsTabPageHidesTheControls)
{
    Open();
    auto panel = MakeRefCounted<TabPanel>();
    auto one = MakeRefCounted<TabPage>();
    auto two = MakeRefCounted<TabPage>();
    project.root->AppendChild(panel.Get());
    panel->AppendChild(one.Get());
    panel->AppendChild(two.Get());
    // Page one is selected before the browser goes into it, so its control starts out shown.
    panel->SetSelectedPageIndex(0);
    const auto browser = AddBrowser({0, 0, 50, 20}, one.Get());
    ASSERT_EQ(browsers.controls.size(), 1u);
    EXPECT_TRUE(browsers.controls[0]->shown);

    panel->SetSelectedPageIndex(1);
    // Changing pages hides the control and does not close it: the same entry of the list is shown
    // again when the page returns.
    EXPECT_FALSE(browsers.controls[0]->shown);
    panel->SetSelectedPageIndex(0);
    EXPECT_TRUE(browsers.controls[0]->shown);

    browser->SetVisible(false);
    EXPECT_FALSE(browsers.controls[0]->shown);
    browser->SetVisible(true);
    EXPECT_TRUE(browsers.controls[0]->shown);

    // An element placed in a hidden panel starts hidden.
    auto hidden = MakeRefCounted<Panel>();
    hidden->SetVisible(false);
    project.root->AppendChild(hidden.Get());
    AddBrowser({0, 0, 50, 20}, hidden.Get());
    // A count of exactly two also proves that the switching and hiding above made no further
    // controls.
    ASSERT_EQ(browsers.controls.size(), 2u);
    EXPECT_FALSE(browsers.controls[1]->shown);
}

TEST_F(WebBrowserTest, WithoutAControlFromTheFactoryThePlaceholderShowsTheAddress)
{
    // Set before the window opens, so the factory already refuses when the element asks for its
    // first control.
    browsers.refuse = true;
    Open();
    const auto browser = AddBrowser({10, 20, 100, 50});
    const auto panels = area->findChildren<Platform::WebBrowser::PlaceholderPanel*>();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0]->GetAddress(), QString("http://www.google.com"));
    // QRect takes x, y, width and height, unlike ControlRect with its four edges, so this is the
    // same area as 10, 20, 110, 70.
    EXPECT_EQ(panels[0]->geometry(), QRect(10, 20, 100, 50));
    EXPECT_FALSE(panels[0]->isEnabled());
    static_cast<IContainer*>(project.root.Get())->RemoveChildElement(browser.Get());
    // The panel must be gone from the window's children when the removal returns; one that was
    // only hidden would still be found.
    EXPECT_TRUE(area->findChildren<Platform::WebBrowser::PlaceholderPanel*>().empty());
}

// The browser's control stays above everything the window paints, so it leaves out what every kind of pop-up
// painted over the drawing covers (a floating frame, the on-screen keypad), follows a pop-up that moves, and
// shows whole again once the pop-up has gone; both kinds of control, the recording one and the placeholder
// panel, whose mask is what the window shows of it.
TEST_F(WebBrowserTest, PopUpsOverTheBrowserShowAndTheControlLeavesOutWhatTheyCover)
{
    const char16_t* const popUpPath = u"C:\\Mimics\\Popup.dorv";
    // The file exists only in the host's library. Both kinds of pop-up load this one document,
    // which makes the frame 200 × 100.
    host.library.files[popUpPath] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" "
                                    "Height=\"100\">\r\n<Children>\r\n</Children>\r\n</RootElement>\r\n";
    const struct {
        const char* label;
        bool placeholder;
    } controls[] = {{"recording control", false}, {"placeholder panel", true}};
    enum class PopUp { FloatingFrame, Keypad };
    // Every kind of control meets every kind of pop-up. The project and the host outlive the
    // rounds, so each round opens its own window and has to undo its changes at the end.
    for (const auto& control : controls)
    for (const PopUp kind : {PopUp::FloatingFrame, PopUp::Keypad}) {
        SCOPED_TRACE(testing::Message() << control.label << ", "
                                        << (kind == PopUp::FloatingFrame ? "floating frame" : "keypad"));
        browsers.refuse = control.placeholder;
        OpenAndPlay();
        const auto browser = AddBrowser({300, 150, 300, 200});
        const ControlRect rect{300, 150, 600, 350};
        auto opener = MakeRefCounted<TextBox>();
        // The text box lies inside the browser's rectangle, so a pop-up opened for it comes to lie
        // over the browser; the assertions on expected below confirm that.
        opener->SetLocation(true, 400, 300);
        opener->SetSize(true, 100, 30);
        project.root->AppendChild(opener.Get());
        // What the window shows of the control: the recording control's covered parts, or the panel's mask.
        const auto covered = [&]() -> std::vector<ControlRect> {
            // Each round adds one browser to one window, so the newest control is the one of this
            // round.
            if (!control.placeholder)
                return browsers.controls.back()->covered;
            const auto panels = area->findChildren<Platform::WebBrowser::PlaceholderPanel*>();
            EXPECT_EQ(panels.size(), 1);
            // Qt reports an empty mask for a widget that has none, which means the whole panel is
            // visible and nothing is covered.
            if (panels.size() != 1 || panels[0]->mask().isEmpty())
                return {};
            // The mask holds what stays visible, so the covered part is the rest of the panel, in
            // the panel's own coordinates.
            const QRegion hidden = QRegion(panels[0]->rect()) - panels[0]->mask();
            std::vector<ControlRect> rects;
            // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the
            // edge, and the browser's corner turns panel coordinates into window ones. A covered
            // part at 200, 150 sized 100 × 50 has right() 299 and becomes 500, 300, 600, 350.
            for (const QRect& r : hidden)
                rects.push_back({r.left() + rect.left, r.top() + rect.top, r.right() + 1 + rect.left,
                                 r.bottom() + 1 + rect.top});
            return rects;
        };
        EXPECT_TRUE(covered().empty());

        RefCountedPtr<FloatingFrame> frame;
        if (kind == PopUp::FloatingFrame) {
            frame = MakeRefCounted<FloatingFrame>();
            frame->SetPath(StringBuffer(popUpPath));
            area->ShowFloatingFrame(frame.Get(), opener.Get(), 0, 0, 0, 0);
        } else {
            project.root->SetOnScreenNumpadFramePath(StringBuffer(popUpPath));
            area->GetKeyboardInput()->BeginInput(opener.Get(), opener.Get(), true, KeyboardInput::FreeText, 0,
                                                 opener->GetTextEnteredCallback());
            // The keypad's movement to its place.
            Paint();
            // The clock is moved on by the full length of the animation between two paints, so the
            // paint below finds the keypad at rest. Without this step its rectangle would be taken
            // in mid-movement.
            host.library.animationTime += KeyboardInput::KeyboardAnimationMs;
        }
        Paint();
        ASSERT_EQ(area->GetPopUpWindowRects().size(), 1u);
        const Rect popUp = area->GetPopUpWindowRects().front();
        // The expected part is where pop-up and browser overlap: the larger of the left and top
        // edges, the smaller of the right and bottom ones. Parts of the pop-up beyond the browser
        // must not be reported.
        const ControlRect expected{std::max(rect.left, int32_t(popUp.x)), std::max(rect.top, int32_t(popUp.y)),
                                   std::min(rect.right, int32_t(popUp.x + popUp.width)),
                                   std::min(rect.bottom, int32_t(popUp.y + popUp.height))};
        // Guards the comparison that follows: were the pop-up beside the browser, the overlap
        // would be an inverted or empty rectangle and say nothing about covering.
        ASSERT_LT(expected.left, expected.right) << "the pop-up lies over the browser";
        ASSERT_LT(expected.top, expected.bottom);
        EXPECT_EQ(covered(), std::vector<ControlRect>{expected});

        if (frame) {
            // Dragged to the browser's lower right corner, then off it.
            frame->SetLocation(true, 500, 300);
            Paint();
            // The 200 × 100 frame now reaches to 700, 400, so its covered part is cut off at the
            // browser's edges 600 and 350.
            EXPECT_EQ(covered(), (std::vector<ControlRect>{{500, 300, 600, 350}}));
            frame->SetLocation(true, 0, 0);
            Paint();
            // At the origin the frame ends at 200, 100, clear of the browser, which begins at 300,
            // 150. The part it covered before must be given back although the pop-up is still
            // open.
            EXPECT_TRUE(covered().empty());
            area->CloseFloatingFrame(frame.Get());
        } else {
            area->GetKeyboardInput()->RemoveKeyboardFrame();
        }
        Paint();
        EXPECT_TRUE(area->GetPopUpWindowRects().empty());
        EXPECT_TRUE(covered().empty()) << "shown whole again";

        project.StopPlaying();
        area->Release();
        // The window is released here, so the pointer must not reach the next round or the
        // fixture's destructor.
        area = nullptr;
        // Drops the lines logged while this round's control was made, used and closed.
        browsers.Take();
        project.root->RemoveChildElement(browser.Get());
        project.root->RemoveChildElement(opener.Get());
        project.root->SetOnScreenNumpadFramePath(StringBuffer());
    }
}

// Windows that are no zoomable window of the application get no control; the element still draws and
// repaints there.
class WebBrowserDrawingTest : public ::testing::Test {
protected:
    WebBrowserDrawingTest()
    {
        host.textLayouts = [](const char16_t* text, int32_t length, const Font& font, float, bool) {
            const std::u16string copy = length < 0 ? std::u16string(text) : std::u16string(text, length);
            return RefCountedPtr<ITextLayout>(new FixedTextLayout(copy.c_str(), font), adoptRef);
        };
        WebBrowser::SetControlFactory(browsers.Factory());
        // The window and the project are tied together by hand, and both are members of this
        // fixture. The destructor unregisters the window so that the project does not keep a
        // pointer to it while the members are destroyed.
        window.project = &project;
        project.AddPlayWindow(&window);
        // Made after the host's layouts are set: the notice is laid out once, at construction.
        browser = MakeRefCounted<WebBrowser>();
        browser->SetLocation(true, 10, 40);
        browser->SetSize(true, 100, 50);
        project.root->AppendChild(browser.Get());
    }
    ~WebBrowserDrawingTest() override
    {
        if (project.playing)
            project.StopPlaying();
        project.RemovePlayWindow(&window);
        WebBrowser::SetControlFactory(nullptr);
    }

    // Draws the element straight into the recording renderer and returns only the calls of this
    // one draw; calls left from before are thrown away first.
    Lines Paint()
    {
        DrawContext context;
        context.colorTable = project.GetColorTable();
        context.project = &project;
        context.playWindow = &window;
        renderer.TakeCalls();
        browser->Draw(&renderer, context);
        return renderer.TakeCalls();
    }
    std::string Half(const char16_t* color) const
    {
        // The mask clears the top bit of the alpha byte and leaves the colour alone: an opaque FF
        // becomes 7F, about half.
        return ColorText(project.GetColorTable()->GetArgb(Element::GetPredefinedColorId(color)) & 0x7FFFFFFFu);
    }

    // Members are destroyed from last to first, so the order matters: the browser reference goes
    // first, while the window, the project, the recorded controls and the host still exist.
    RecordingHost host;
    RecordingWebBrowsers browsers;
    TestPlayProject project;
    RecordingPlayWindow window;
    RecordingRenderer renderer;
    RefCountedPtr<WebBrowser> browser;
};

TEST_F(WebBrowserDrawingTest, TheNoticeTabStandsOnTheTopEdgeUntilPlayStarts)
{
    EXPECT_TRUE(browsers.controls.empty());
    // 29 characters 8 wide, 20 high: a tab 236 × 22 whose bottom is 2 above the top edge.
    EXPECT_EQ(browser->GetNoticeRect(), (Rect{10, 18, 236, 22}));
    const std::string bg = Half(u"Background");
    const std::string fg = Half(u"Foreground");
    // One-wide lines are centred on half pixels to fill whole ones: the right side is at 10 + 236
    // − 0.5 = 245.5. The top line runs from 11 to 245, between the sides, so no corner is painted
    // twice with the half-transparent colour. There is no bottom line where the tab meets the
    // element.
    EXPECT_EQ(Paint(), (Lines{"FillRectangle " + bg + " None 0 Solid #00000000 {10,18 236x22} r=0",
                              "DrawLine " + fg + " (10.5,18)-(10.5,40) w=1",
                              "DrawLine " + fg + " (245.5,18)-(245.5,40) w=1",
                              "DrawLine " + fg + " (11,18.5)-(245,18.5) w=1",
                              "DrawTextLayout layout (12,20) " + fg + " [1 0 0 1 0 0] clip=null Center"}));
    project.StartPlaying();
    // The notice is all this element draws here, so during play the list of calls is empty.
    EXPECT_TRUE(Paint().empty());
}

TEST_F(WebBrowserDrawingTest, TheRepaintedAreaHoldsTheNoticeOnlyWhileNotPlaying)
{
    window.Clear();
    browser->Invalidate();
    ASSERT_EQ(window.areas.size(), 1u);
    // The area is the union of the tab, 10, 18 to 246, 40, and the element, 10, 40 to 110, 90. If
    // the tab were left out, its pixels would stay behind after a change.
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{10, 18, 236, 72}));
    project.StartPlaying();
    // Starting play may report areas of its own; they are dropped so that only the call below is
    // measured.
    window.Clear();
    browser->Invalidate();
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].Bounds(), (Rect{10, 40, 100, 50}));
}

TEST(WebBrowserTypeTest, RegistersAsWebBrowserBetweenTheCameraFeedAndTheChatList)
{
    const Type* type = Type::FindByName(u"WebBrowser");
    ASSERT_EQ(type, &WebBrowser::StaticType);
    StringBuffer display(type->GetDisplayName());
    EXPECT_EQ(display, u"Web Browser");
    std::vector<std::u16string> order;
    // Only these four names are collected, so the test fixes their order among each other and
    // still passes when further types are registered between them.
    for (const Type* registered : Type::GetRegisteredTypes()) {
        const std::u16string name(registered->GetTypeName());
        if (name == u"Trending" || name == u"CameraFeed" || name == u"WebBrowser" || name == u"ChatMessageList")
            order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Trending", u"CameraFeed", u"WebBrowser", u"ChatMessageList"}));
}

TEST(WebBrowserTypeTest, OnlyAnAddressOtherThanTheDefaultIsWritten)
{
    RecordingHost host;
    auto browser = MakeRefCounted<WebBrowser>();
    const std::string plain = WriteObjectDocument(browser.Get());
    // The default address is left out of the document, so an element without the attribute has to
    // read back with that default.
    EXPECT_EQ(plain.find("Address"), std::string::npos) << plain;
    browser->SetAddress(StringBuffer(u"https://example.org/?a=1&b=2"));
    const std::string written = WriteObjectDocument(browser.Get());
    // The ampersand has to be escaped in the XML attribute and come back as a plain one, which the
    // reading below checks.
    EXPECT_NE(written.find("Address=\"https://example.org/?a=1&amp;b=2\""), std::string::npos) << written;
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    // Stops the test if the reader made another type or nothing, so the static_cast below is
    // valid.
    ASSERT_NE(dynamic_cast<WebBrowser*>(read.Get()), nullptr);
    EXPECT_EQ(static_cast<WebBrowser*>(read.Get())->GetAddress(), u"https://example.org/?a=1&b=2");
}

// The sample users open in the editor reads with its browser and saves unchanged.
TEST(WebBrowserSampleTest, LoadsTheBrowserAtTheDefaultAddressAndSavesUnchanged)
{
    RecordingHost host;
    // The path is relative to the working directory, so the test depends on where it is started;
    // the next check stops it when nothing was read.
    const std::string bytes = ReadFileBytes("../samples/webbrowser.dorv");
    ASSERT_FALSE(bytes.empty());
    const StringBuffer path(u"C:\\Mimics\\webbrowser.dorv");
    auto root = ReadProjectDocument(bytes, path);
    ASSERT_NE(root, nullptr);
    auto* container = static_cast<IContainer*>(root.Get());
    // The browser is the second of the root's two children; the count is checked first so that
    // index 1 exists.
    ASSERT_EQ(container->GetChildCount(), 2u);
    auto* browser = dynamic_cast<WebBrowser*>(container->GetChild(1));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetAddress(), u"http://www.google.com");
    EXPECT_EQ(browser->GetBounds(), (Rect{20, 70, 780, 480}));
    // The comparison is byte for byte, so the order of attributes, the line ends and the omitted
    // defaults all have to match the sample.
    EXPECT_EQ(WriteProjectDocument(root.Get(), path), bytes);
}

} // namespace
