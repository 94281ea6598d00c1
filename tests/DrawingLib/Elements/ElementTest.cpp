/*
 * Exercises the behaviour shared by drawing elements: properties and flashing, draw colours,
 * pointer dispatch, repaint areas, coordinate transforms and play window notifications. A test
 * builds a small tree, usually a panel with one or two rectangles, drives it through setters or
 * events, and then compares the shared log, the counters in the test elements or the areas
 * recorded by the window. Building and placing elements can itself write to these records, so
 * tests clear them just before the step they check. The derived fixtures differ in the tree they
 * prepare and in whether the project is already attached to the window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "ElementTestFixture.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

using Lines = std::vector<std::string>;

// The one area the window was asked to repaint, as a bounding box.
Rect OnlyArea(const RecordingPlayWindow& window)
{
    // A failed EXPECT does not stop the function, so the next line still has to handle an empty
    // list: front() on an empty vector is undefined behaviour. The empty Rect then makes the
    // caller's comparison fail as well.
    EXPECT_EQ(window.areas.size(), 1u);
    return window.areas.empty() ? Rect{} : window.areas.front().Bounds();
}

// Mapped areas pass through float matrices, rotations included, so each side is compared with a
// tolerance of a thousandth instead of exactly.
void ExpectRectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

// Fixes the order of the descriptors as well as their names. The first descriptor is skipped and
// the next eleven are compared, so inserting or reordering a property in that range fails here
// even if nothing else changes.
TEST_F(ElementTest, PropertyTableAndDefaults)
{
    auto element = MakeRectangle("e");
    std::vector<PropertyDescriptor*> descriptors;
    element->GetPropertyDescriptors(descriptors);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* descriptor : descriptors)
        names.emplace_back(descriptor->GetName().View());
    const std::vector<std::u16string> elementNames{u"Visible",
                                                   u"UserActionsLocked",
                                                   u"FlashState",
                                                   u"Flash",
                                                   u"FlashSteadyOn",
                                                   u"FlashFast",
                                                   u"FlashArea",
                                                   u"FlashColor",
                                                   u"LockOverlayVisible",
                                                   u"LockOverlayColor",
                                                   u"Name"};
    // Must stop the test when it fails: the range below ends at begin() + 12, which would lie past
    // the end of a shorter list.
    ASSERT_GE(names.size(), 12u);
    EXPECT_EQ(std::vector<std::u16string>(names.begin() + 1, names.begin() + 12), elementNames);

    EXPECT_TRUE(element->GetVisible());
    EXPECT_TRUE(element->GetLockOverlayVisible());
    EXPECT_EQ(element->GetFlashArea(), FlashArea::FillOnly);
    EXPECT_EQ(ColorNames::GetColorName(element->GetFlashColor()), u"AlarmRed");
    EXPECT_EQ(ColorNames::GetColorName(element->GetLockOverlayColor()), u"LockOverlay");
    StringBuffer text;
    element->GetPropertyDescriptor(u"FlashArea")->AsValuePD()->GetValueText(element.Get(), text);
    EXPECT_EQ(text, u"FillOnly");
    EXPECT_EQ(std::u16string(element->GetPropertyDescriptor(u"FlashArea")->GetDataTypeName()), u"FlashType");
}

// FlashState has no notification of its own in the expected log: setting it shows up as changes of
// Flash and FlashSteadyOn, and reading it combines the two.
TEST_F(ElementTest, FlashStateIsDerivedFromFlashAndSteadyOn)
{
    auto element = MakeRectangle("e");
    LogPropertyNotifications(element.Get(), "e");

    // Steady-on without Flash still reads as Off. Setting the state to Off afterwards is therefore
    // not skipped as "no change": it has to clear the leftover FlashSteadyOn flag too.
    element->SetFlashSteadyOn(true);
    EXPECT_EQ(element->GetFlashState(), FlashState::Off);
    element->SetFlashState(FlashState::Off);
    EXPECT_FALSE(element->GetFlashSteadyOn());
    log.clear();

    element->SetFlashState(FlashState::SteadyOn);
    // Both flags start out false here, so both change, Flash first. Each changing/changed pair is
    // completed before the next one begins.
    EXPECT_EQ(TakeLog(), (Lines{"e changing Flash -1 -1", "e changed Flash -1 -1", "e changing FlashSteadyOn -1 -1",
                                "e changed FlashSteadyOn -1 -1"}));
    EXPECT_EQ(element->GetFlashState(), FlashState::SteadyOn);
    element->SetFlashState(FlashState::Flashing);
    EXPECT_EQ(element->GetFlashState(), FlashState::Flashing);
    log.clear();
    // A value that matches no state must leave both flags alone and send no notification, so the
    // element keeps flashing as before.
    element->SetFlashState(static_cast<FlashState>(7));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(element->GetFlashState(), FlashState::Flashing);
}

// Reading a Name attribute produces no load message and no entry for a missing property, yet the
// name is gone when the element is written again. Flash="True" on the same tag shows that the
// other attributes are still applied.
TEST_F(ElementTest, NameIsAcceptedAndDropped)
{
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> object = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestRectangle Name=\"Pump\" Flash=\"True\" />\r\n", &messages);
    auto* element = dynamic_cast<TestRectangle*>(object.Get());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(element->GetFlash());
    EXPECT_EQ(element->GetMissingPropertyDescriptors(), nullptr);
    EXPECT_EQ(WriteObjectDocument(element).find("Name="), std::string::npos);
}

// Supplies a draw context with a colour table and one rectangle whose flash colour is AlarmRed.
// The rectangle is made by a member initializer, which works because the base fixture's log is
// constructed before it and destroyed after it.
class ColorRulesTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        context.colorTable = table.Get();
        element->SetFlashColor(Element::GetPredefinedColorId(u"AlarmRed"));
    }

    ColorId Id(const char16_t* name) { return Element::GetPredefinedColorId(name); }

    RefCountedPtr<ColorTable> table = MakeRefCounted<ColorTable>();
    DrawContext context;
    RefCountedPtr<TestRectangle> element = MakeRectangle("e");
};

// Each row sets the flash flags and both phases, then lists the expected line, fill and text
// colours. Row four shows how the phase is picked: with fast flashing on, flashPhase false and
// fastFlashPhase true give a red fill. Row three has the same phases without fast flashing and
// stays white. Row five is red with both phases off, because steady-on ignores them.
TEST_F(ColorRulesTest, FlashColorReplacesTheNamedAreaInTheOnPhase)
{
    const uint32_t red = 0xFFFF0000, black = 0xFF000000, white = 0xFFFFFFFF;
    const struct {
        FlashArea area;
        bool flash, steadyOn, fast, phase, fastPhase;
        uint32_t line, fill, text;
    } cases[] = {
        {FlashArea::FillOnly, false, false, false, true, true, black, white, black},
        {FlashArea::FillOnly, true, false, false, true, false, black, red, black},
        {FlashArea::FillOnly, true, false, false, false, true, black, white, black},
        {FlashArea::FillOnly, true, false, true, false, true, black, red, black},
        {FlashArea::FillOnly, true, true, false, false, false, black, red, black},
        {FlashArea::OutlineOnly, true, false, false, true, true, red, white, black},
        {FlashArea::FillAndOutLine, true, false, false, true, true, red, red, black},
        {FlashArea::TextOnly, true, false, false, true, true, black, white, red},
    };
    for (const auto& c : cases) {
        // One element is reused for all rows, so each of the four flash properties is set every
        // time; a skipped one would carry over from the row before.
        element->SetFlashArea(c.area);
        element->SetFlash(c.flash);
        element->SetFlashSteadyOn(c.steadyOn);
        element->SetFlashFast(c.fast);
        context.flashPhase = c.phase;
        context.fastFlashPhase = c.fastPhase;
        const auto line = element->GetLineColorForDraw(context, Id(u"Foreground"), LineStyle::Dashed, 2);
        const auto fill = element->GetFillColorForDraw(context, Id(u"Background"), FillPattern::Solid, Id(u"Red"));
        const auto text = element->GetTextColorForDraw(context, Id(u"Foreground"));
        // The three results can be empty when nothing is to be drawn, and they are dereferenced
        // below, so the test has to stop here if one is missing.
        ASSERT_TRUE(line && fill && text);
        EXPECT_EQ(line->color, c.line);
        EXPECT_EQ(line->style, LineStyle::Dashed);
        EXPECT_EQ(fill->color, c.fill);
        EXPECT_EQ(fill->patternColor, 0xFFFF0000u) << "the pattern colour never flashes";
        EXPECT_EQ(*text, c.text);
    }
}

// A transparent flash colour in its on phase makes the outline vanish, and a transparent text
// colour does the same for text. While playing, both give an empty result. In design view they are
// replaced by something visible, so that the element can still be seen and edited.
TEST_F(ColorRulesTest, InvisibleOutlinesAndTextsHaveDesignViewSubstitutes)
{
    element->SetFlashArea(FlashArea::OutlineOnly);
    element->SetFlash(true);
    element->SetFlashColor(Id(u"Transparent"));
    context.flashPhase = true;

    EXPECT_FALSE(element->GetLineColorForDraw(context, Id(u"Foreground"), LineStyle::Flat, 1));
    EXPECT_FALSE(element->GetLineColorForDraw(context, Id(u"Foreground"), LineStyle::Flat, 0));
    EXPECT_FALSE(element->GetTextColorForDraw(context, Id(u"Transparent")));

    context.designView = true;
    context.faded = true;
    // The request is dashed and four wide, but the substitute is a flat line of width 1: it takes
    // over neither the style nor the width that was asked for.
    const auto line = element->GetLineColorForDraw(context, Id(u"Foreground"), LineStyle::Dashed, 4);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->color, 0x20000000u) << "the Grid colour, not faded";
    EXPECT_EQ(line->style, LineStyle::Flat);
    EXPECT_EQ(line->width, 1.0f);
    EXPECT_EQ(element->GetTextColorForDraw(context, Id(u"Transparent")), 0xFF808080u);
}

TEST_F(ColorRulesTest, FillsFollowNoFillFadingAndPatterns)
{
    // With a solid fill only the fill colour counts, so the red pattern colour does not save a
    // transparent fill. A real pattern is dropped only if both colours are transparent; one
    // visible colour is enough to get a brush.
    EXPECT_FALSE(element->GetFillColorForDraw(context, Id(u"Transparent"), FillPattern::Solid, Id(u"Red")));
    EXPECT_FALSE(
        element->GetFillColorForDraw(context, Id(u"Transparent"), FillPattern::SmallWaves, Id(u"Transparent")));
    const auto pattern = element->GetFillColorForDraw(context, Id(u"Transparent"), FillPattern::SmallWaves, Id(u"Red"));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->patternColor, 0xFFFF0000u);

    context.faded = true;
    const auto faded = element->GetFillColorForDraw(context, Id(u"Red"), FillPattern::Solid, Id(u"Red"));
    ASSERT_TRUE(faded);
    // Fading cuts the alpha to about a quarter and leaves red, green and blue alone: 0xFF becomes
    // 0x3F. The same step takes a small alpha such as 0x03 down to 0, and the colour then counts
    // as transparent.
    EXPECT_EQ(faded->color, 0x3FFF0000u);
    EXPECT_EQ(Element::FadeColor(0x03123456), 0x00123456u);
    EXPECT_TRUE(Element::IsTransparent(Element::FadeColor(0x03123456)));

    // The noFill flag wins over a visible colour and is checked here with fading still switched
    // on.
    context.noFill = true;
    EXPECT_FALSE(element->GetFillColorForDraw(context, Id(u"Red"), FillPattern::Solid, Id(u"Red")));
}

// The panel hands the tick on to its children without repainting itself. An element that is
// steadily on looks the same in both phases, so a tick must not cost it a repaint.
TEST_F(ElementTest, FlashTicksRepaintOnlyElementsThatBlink)
{
    auto panel = MakePanel("panel");
    auto blinking = MakeRectangle("blinking");
    auto steady = MakeRectangle("steady");
    panel->AppendChild(blinking.Get());
    panel->AppendChild(steady.Get());
    blinking->SetFlash(true);
    steady->SetFlashState(FlashState::SteadyOn);
    // Appending the children and changing their flash flags may already have asked for repaints;
    // resetting the counters leaves just those caused by the tick.
    blinking->invalidations = steady->invalidations = panel->invalidations = 0;

    panel->OnFlash(1);

    EXPECT_EQ(blinking->invalidations, 1);
    EXPECT_EQ(steady->invalidations, 0);
    EXPECT_EQ(panel->invalidations, 0);
}

// The area has to be repainted before the change, while the elements still count as visible, and
// again after it, hence two invalidations for the panel and two for its child. The second
// SetVisible(false) changes nothing, so the counts stay at 2 instead of 4 and the log holds one
// pair.
TEST_F(ElementTest, HidingAContainerRepaintsItAndItsChildrenBeforeAndAfter)
{
    auto panel = MakePanel("panel");
    auto child = MakeRectangle("child");
    panel->AppendChild(child.Get());
    panel->invalidations = child->invalidations = 0;
    LogPropertyNotifications(panel.Get(), "panel");
    log.clear();

    panel->SetVisible(false);
    panel->SetVisible(false);

    EXPECT_EQ(panel->invalidations, 2);
    EXPECT_EQ(child->invalidations, 2);
    EXPECT_EQ(TakeLog(), (Lines{"panel changing Visible -1 -1", "panel changed Visible -1 -1"}));
}

// Puts two rectangles of equal bounds into a panel at (100,100). The one appended last lies on
// top, so a press at (110,120) falls on both and reaches them as (10,20), with the panel's offset
// taken off.
class PointerDispatchTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        project.root->AppendChild(panel.Get());
        panel->AppendChild(bottom.Get());
        panel->AppendChild(top.Get());
        log.clear();
    }

    // Passes a fresh, empty slot for each press, since dispatch insists on one, and returns the
    // element that captured the press, or null if none did.
    RefCountedPtr<Element> Press(bool playing, float x, float y)
    {
        RefCountedPtr<Element> capturing;
        project.root->OnMouseButtonDown(&window, playing, x, y, capturing);
        return capturing;
    }

    RefCountedPtr<TestPanel> panel = MakePanel("panel", {100, 100, 200, 200});
    RefCountedPtr<TestRectangle> bottom = MakeRectangle("bottom", {0, 0, 50, 50});
    RefCountedPtr<TestRectangle> top = MakeRectangle("top", {0, 0, 50, 50});
};

// The container is told first, then its children from the last appended to the first. A child that
// captures ends the search, so in the second half bottom never hears of the press.
TEST_F(PointerDispatchTest, APressGoesDownFromTheTopmostChildUntilOneCaptures)
{
    bottom->capturesPress = true;
    const RefCountedPtr<Element> capturing = Press(true, 110, 120);
    EXPECT_EQ(TakeLog(), (Lines{"panel press (110,120)", "top press (10,20)", "bottom press (10,20)"}));
    EXPECT_EQ(capturing.Get(), bottom.Get());

    top->capturesPress = true;
    EXPECT_EQ(Press(true, 110, 120).Get(), top.Get());
    EXPECT_EQ(TakeLog(), (Lines{"panel press (110,120)", "top press (10,20)"}));
}

// Two kinds of hiding differ. An element with Visible off is passed over while playing but can
// still be pressed while editing. One that is out of the layout is passed over even while editing.
TEST_F(PointerDispatchTest, HiddenChildrenTakePressesOnlyWhileEditing)
{
    top->capturesPress = true;
    bottom->capturesPress = true;
    top->SetVisible(false);

    EXPECT_EQ(Press(true, 110, 120).Get(), bottom.Get());
    EXPECT_EQ(Press(false, 110, 120).Get(), top.Get());

    top->SetVisible(true);
    top->visibleInLayout = false;
    EXPECT_EQ(Press(false, 110, 120).Get(), bottom.Get());
}

TEST_F(PointerDispatchTest, APressNeedsAnEmptyCaptureSlot)
{
    // addRef takes an additional reference, so releasing this slot does not use up the one held by
    // the fixture's top member.
    RefCountedPtr<Element> capturing(top.Get(), addRef);
    EXPECT_BROKEN_INVARIANT(project.root->OnMouseButtonDown(&window, true, 0, 0, capturing),
                            u"capturingElementOut == nullptr");
    GestureArgs gesture;
    EXPECT_BROKEN_INVARIANT(project.root->OnGesture(&window, true, gesture, 0, 0, capturing),
                            u"capturingElementOut == nullptr");
}

// Gestures take the same path as presses, with the same offset: (130,140) becomes (30,40) inside
// the panel. Since top captures, bottom does not appear in the log.
TEST_F(PointerDispatchTest, GesturesAreDispatchedLikePresses)
{
    top->capturesPress = true;
    RefCountedPtr<Element> capturing;
    project.root->OnGesture(&window, true, GestureArgs{}, 130, 140, capturing);
    EXPECT_EQ(capturing.Get(), top.Get());
    EXPECT_EQ(TakeLog(), (Lines{"panel gesture (130,140)", "top gesture (30,40)"}));
}

// Works backwards from the answer: a point chosen in bottom's coordinates is carried to the root
// and then into the coordinates the root element expects. Dispatch has to undo the panel's 30
// degrees and the root's centred origin to arrive at the same point again.
TEST_F(PointerDispatchTest, APressReachesAChildOfARotatedContainerInItsOwnCoordinates)
{
    panel->SetRotation(30);
    project.root->GetContainerElement().SetCoordSysPlacement(CoordSysPlacement::Center);
    bottom->SetRotation(-75);
    bottom->capturesPress = true;
    top->SetVisible(false);

    const PointF inBottom{20, 30};
    const PointF inRoot = GetElementToRootTransform(bottom.Get()).TransformPoint(inBottom);
    // With centred placement the root element's own coordinates differ from root coordinates, so
    // inRoot cannot be passed to the press directly.
    const PointF viaElement = project.root->TransformPointFromRoot(inRoot.x, inRoot.y);
    EXPECT_EQ(Press(true, viaElement.x, viaElement.y).Get(), bottom.Get());
    EXPECT_NEAR(bottom->lastPress.x, inBottom.x, 1e-3);
    EXPECT_NEAR(bottom->lastPress.y, inBottom.y, 1e-3);
}

TEST_F(PointerDispatchTest, TheWheelReachesRectangularChildrenWhoseBoundsHoldThePoint)
{
    bottom->handlesWheel = true;
    // Moves top to the range 60 to 110 inside the panel, leaving a gap after bottom, which ends at
    // 50. The two wheel points fall just inside and just outside bottom without touching top.
    top->SetLocation(true, 60, 0);

    // 149 less the panel's 100 is 49, still inside a width of 50. One unit further gives 50, which
    // already counts as outside, so just the panel is told and the result is false.
    EXPECT_TRUE(project.root->OnMouseWheel(&window, true, 149, 110, 120));
    EXPECT_EQ(TakeLog(), (Lines{"panel wheel (149,110)", "bottom wheel (49,10)"}));
    // The right edge is outside.
    EXPECT_FALSE(project.root->OnMouseWheel(&window, true, 150, 110, 120));
    EXPECT_EQ(TakeLog(), (Lines{"panel wheel (150,110)"}));
}

// Puts a child at x 80 with width 50 into a panel 100 wide, so that it sticks out by 30 on the
// right. The project is attached last, after the tree is complete, and the records are cleared
// with it.
class InvalidationTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        project.root->AppendChild(panel.Get());
        panel->AppendChild(child.Get());
        AttachProject(false);
    }

    RefCountedPtr<TestPanel> panel = MakePanel("panel", {100, 100, 100, 100});
    RefCountedPtr<TestRectangle> child = MakeRectangle("child", {80, 0, 50, 10});
};

// The child's area is cut in the panel's coordinates and then moved by (100,100). In row two it
// spans 80 to 130 and is cut at 100, leaving {180, 100, 20, 10}. In the last row the child starts
// exactly at the edge; the overlap has no width, so no repaint is requested at all.
TEST_F(InvalidationTest, AClippingContainerCutsTheAreaToItsBounds)
{
    const struct {
        bool clip;
        Rect childBounds;
        bool expected;
        Rect area;
    } cases[] = {
        {false, {80, 0, 50, 10}, true, {180, 100, 50, 10}},
        {true, {80, 0, 50, 10}, true, {180, 100, 20, 10}},
        {true, {10, 10, 20, 20}, true, {110, 110, 20, 20}},
        {true, {150, 0, 50, 10}, false, {}},
        {true, {100, 0, 50, 10}, false, {}},
    };
    for (const auto& c : cases) {
        panel->GetContainerElement().SetClipToBounds(c.clip);
        Place(child.Get(), c.childBounds);
        // Clearing must come after the clip flag and the bounds are set, because those setters can
        // request repaints themselves and OnlyArea expects exactly one.
        window.Clear();
        child->Invalidate();
        EXPECT_EQ(window.AnyInvalidated(), c.expected);
        if (c.expected)
            ExpectRectNear(OnlyArea(window), c.area);
    }
}

// A margin that would cross the clip edge is merged into the area before cutting. The points span
// 0 to 10 and the margin of 3 widens that to -3 to 13; cutting at 0 leaves 13, and the line width
// is reported as 0 so that the margin is not added twice.
TEST_F(InvalidationTest, TheMarginIsClippedAwayWithTheArea)
{
    panel->GetContainerElement().SetClipToBounds(true);
    PointF points[2] = {{0, 0}, {10, 10}};
    window.Clear();
    child->InvalidatePolygon(points, 2, 3);
    ASSERT_EQ(window.areas.size(), 1u);
    EXPECT_EQ(window.areas[0].lineWidth, 0.0f);
    ExpectRectNear(window.areas[0].Bounds(), {100, 100, 13, 13});

    // Here the widened span, 7 to 23, fits inside the panel. Nothing is cut, so the polygon keeps
    // its size of 10 and the margin travels separately as the line width.
    PointF inside[2] = {{10, 10}, {20, 20}};
    window.Clear();
    child->InvalidatePolygon(inside, 2, 3);
    EXPECT_EQ(window.areas[0].lineWidth, 3.0f);
    ExpectRectNear(window.areas[0].Bounds(), {110, 110, 10, 10});
}

TEST_F(InvalidationTest, RotationAndCentredRootsMapTheArea)
{
    Place(panel.Get(), {0, 0, 100, 100});
    Place(child.Get(), {0, 0, 10, 10});
    panel->SetRotation(90);
    window.Clear();
    child->Invalidate();
    // A quarter turn about the panel's centre (50,50) takes (x, y) to (100 - y, x). The child's
    // square from 0 to 10 therefore ends up at x 90 to 100 and y 0 to 10.
    ExpectRectNear(OnlyArea(window), {90, 0, 10, 10});

    project.root->GetContainerElement().SetCoordSysPlacement(CoordSysPlacement::Center);
    window.Clear();
    child->Invalidate();
    // Centred placement adds a shift of (512, 384) to the previous result: 90 + 512 = 602 and 0 +
    // 384 = 384.
    ExpectRectNear(OnlyArea(window), {602, 384, 10, 10});
}

// Two reasons for a repaint request to go nowhere: an ancestor that is out of the layout, and
// having no parent at all. In the second case the call must simply return, without breaking an
// invariant.
TEST_F(InvalidationTest, NothingIsRepaintedOutOfLayoutOrOutsideADrawing)
{
    panel->visibleInLayout = false;
    window.Clear();
    child->Invalidate();
    EXPECT_FALSE(window.AnyInvalidated());

    auto loose = MakeRectangle("loose");
    loose->Invalidate();
    EXPECT_FALSE(window.AnyInvalidated());
}

// A lock and a hidden layout are looked up through the ancestors, so they apply downwards from the
// panel and never upwards to the root. The project is found by the same kind of walk.
TEST_F(InvalidationTest, LocksAndLayoutVisibilityReachDescendants)
{
    EXPECT_FALSE(child->AreUserActionsLocked());
    panel->SetUserActionsLocked(true);
    EXPECT_TRUE(child->AreUserActionsLocked());
    EXPECT_FALSE(project.root->AreUserActionsLocked());

    EXPECT_TRUE(child->IsVisibleInLayout());
    panel->visibleInLayout = false;
    EXPECT_FALSE(child->IsVisibleInLayout());
    EXPECT_EQ(child->TryGetProjectOrFrame(), &project);
}

TEST_F(ElementTest, FramesCarryLocksLayoutAndTransformsIntoTheDrawingTheyShow)
{
    project.AddPlayWindow(&window);
    auto frame = MakeRefCounted<TestFrame>();
    Place(frame.Get(), {100, 50, 200, 100});
    frame->shown->SetSize(false, 400, 400);
    auto inner = MakeRectangle("inner", {40, 80, 10, 10});
    frame->shown->AppendChild(inner.Get());
    project.root->AppendChild(frame.Get());
    project.Attach();

    const Matrix3x2 toRoot = GetElementToRootTransform(inner.Get());
    const PointF corner = toRoot.TransformPoint({40, 80});
    EXPECT_FLOAT_EQ(corner.x, 120);
    EXPECT_FLOAT_EQ(corner.y, 70);
    EXPECT_FLOAT_EQ(toRoot.m11, 0.5f);
    EXPECT_FLOAT_EQ(toRoot.m22, 0.25f);

    window.Clear();
    inner->Invalidate();
    ExpectRectNear(OnlyArea(window), {120, 70, 5, 2.5f});

    // Neither flag is set on inner or on the drawing that holds it, so both answers must have
    // crossed the frame's border into the drawing shown.
    frame->SetUserActionsLocked(true);
    EXPECT_TRUE(inner->AreUserActionsLocked());
    frame->visibleInLayout = false;
    EXPECT_FALSE(inner->IsVisibleInLayout());
    project.root->RemoveChildElement(frame.Get());
}

// Two routes to the root have to agree, the in-place transform and the matrix, and the way back
// must restore the starting point. The nested rotations and the reverted scaling make sure that
// the steps are undone in the right order.
TEST_F(ElementTest, PointsGoToTheRootAndBackThroughRotatedContainers)
{
    auto panel = MakePanel("panel", {30, 40, 100, 60});
    auto child = MakeRectangle("child", {10, 5, 20, 20});
    project.root->AppendChild(panel.Get());
    panel->AppendChild(child.Get());
    panel->SetRotation(45);
    child->SetRotation(90);
    child->SetRevertContainerScaling(true);

    PointF points[2] = {{15, 7}, {0, 0}};
    child->TransformPointsToRoot(points, 2);
    const Matrix3x2 toRoot = GetElementToRootTransform(child.Get());
    EXPECT_NEAR(points[0].x, toRoot.TransformPoint({15, 7}).x, 1e-3);
    EXPECT_NEAR(points[0].y, toRoot.TransformPoint({15, 7}).y, 1e-3);
    const PointF back = child->TransformPointFromRoot(points[0].x, points[0].y);
    EXPECT_NEAR(back.x, 15, 1e-3);
    EXPECT_NEAR(back.y, 7, 1e-3);

    // Vectors are turned but not moved. The 45 degrees of the panel and the 90 of the child add up
    // to 135, so (1,0) becomes (-√0.5, √0.5), whatever the positions of the two.
    PointF vector[1] = {{1, 0}};
    child->TransformVectorsToRoot(vector, 1);
    EXPECT_NEAR(vector[0].x, -std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(vector[0].y, std::sqrt(0.5f), 1e-5);
}

// Going to the root needs a parent, and a floating frame is the exception: it counts as its own
// root. Its point stays at (1,2) even though the frame is placed at (10,10). The matrix function
// fails on a different condition from the one the point function checks.
TEST_F(ElementTest, OnlyFloatingFramesMayStandOutsideAContainer)
{
    PointF point{1, 2};
    auto loose = MakeRectangle("loose");
    EXPECT_BROKEN_INVARIANT(loose->TransformPointsToRoot(&point, 1),
                            u"dynamic_cast<const FloatingFrame*>(this) != nullptr");
    auto floating = MakeRefCounted<TestFloatingFrame>();
    Place(floating.Get(), {10, 10, 50, 50});
    floating->TransformPointsToRoot(&point, 1);
    EXPECT_EQ(point, (PointF{1, 2}));
    EXPECT_BROKEN_INVARIANT(GetElementToRootTransform(loose.Get()), u"re != nullptr");
}

// Children are announced before their parent when a window arrives and after it when the window
// goes, so the two orders mirror each other. Adding a listed window again or removing an unlisted
// one breaks an invariant.
TEST_F(ElementTest, PlayWindowsHearTheTreeChildrenFirstAndLeaveParentFirst)
{
    auto panel = MakePanel("panel");
    auto child = MakeRectangle("child");
    panel->AppendChild(child.Get());
    project.root->AppendChild(panel.Get());
    log.clear();

    project.AddPlayWindow(&window);
    EXPECT_EQ(TakeLog(), (Lines{"child added to window", "panel added to window"}));
    EXPECT_BROKEN_INVARIANT(project.AddPlayWindow(&window), u"it == _pws.end()");
    project.RemovePlayWindow(&window);
    EXPECT_EQ(TakeLog(), (Lines{"panel removing from window", "child removing from window"}));
    std::vector<IPlayWindow*> windows;
    project.GetPlayWindows(windows);
    EXPECT_TRUE(windows.empty());
    EXPECT_BROKEN_INVARIANT(project.RemovePlayWindow(&window), u"it != _pws.end()");
}

// A frame's root element cannot be flipped, turned or moved. The failing condition is a plain
// false, which means that reaching these methods is already the error, even with a zero angle or
// position; CanFlip is there to be asked first.
TEST_F(ElementTest, FlippingOrRotatingAnElementThatCannotIsABrokenInvariant)
{
    auto root = MakeRefCounted<FrameRootElement>();
    EXPECT_FALSE(root->CanFlip());
    EXPECT_BROKEN_INVARIANT(root->FlipHorizontal(0), u"false");
    EXPECT_BROKEN_INVARIANT(root->FlipVertical(0), u"false");
    EXPECT_BROKEN_INVARIANT(root->Rotate90(0, 0), u"false");
    EXPECT_BROKEN_INVARIANT(root->Rotate(0, 0, 45), u"false");
    EXPECT_BROKEN_INVARIANT(root->SetLocation(1, 1), u"false");
}

// An element's setters before it joins a drawing (as while a file is read) and after: the same
// notifications, and repaints only once a window can show the element.
class DetachedElementRepaintTest : public ShapeTest {
protected:
    void SetUp() override
    {
        ShapeTest::SetUp();
        // The window is already listed before an element exists, so the one thing that keeps a
        // detached element from repainting is that it is not in the tree.
        AttachProject(false);
    }

    // The factory hands over a new object together with its first reference. adoptRef takes that
    // reference over, whereas addRef would count a second one and the object would never be freed.
    // The cast is unchecked, so the name must belong to an element type.
    static RefCountedPtr<Element> Create(const char16_t* typeName)
    {
        const Type* type = Type::FindByName(typeName);
        EXPECT_NE(type, nullptr);
        return RefCountedPtr<Element>(static_cast<Element*>(type->factory()), adoptRef);
    }

    // Empties the log and the window's record first, so that the returned lines and a later
    // AnyInvalidated() both refer to this one assignment.
    Lines SetThroughDescriptor(Element* element, const char16_t* property, const char16_t* value)
    {
        TakeLog();
        window.Clear();
        EXPECT_TRUE(element->GetPropertyDescriptor(property)->AsValuePD()->SetValueFromText(element, value));
        return TakeLog();
    }

    // The ASCII names of the cases, for failure messages.
    static std::string Ascii(const char16_t* text)
    {
        // Each UTF-16 unit is narrowed to a char, which is correct for ASCII text and garbles
        // anything else.
        return std::string(text, text + std::char_traits<char16_t>::length(text));
    }

    // Takes its own copy of the lines, so the caller's list is untouched, and keeps the order of
    // the rest. Comparing the result with the input also tells whether there were any repaint
    // lines.
    static Lines WithoutRepaints(Lines lines)
    {
        lines.erase(std::remove(lines.begin(), lines.end(), "window invalidate"), lines.end());
        return lines;
    }
};

TEST_F(DetachedElementRepaintTest, SettersNotifyAlikeAndRepaintOnlyInADrawing)
{
    const struct {
        const char16_t* type;
        const char16_t* property;
    } cases[] = {
        {u"Rectangle", u"X"}, {u"Rectangle", u"FillColor"}, {u"Ellipse", u"CenterX"}, {u"Line", u"X0"},
        {u"Polyline", u"Width"}, {u"Bitmap", u"Y"}, {u"CheckBox", u"Width"}, {u"Button", u"X"},
        {u"Button", u"Height"}, {u"Frame", u"X"},
    };
    for (const auto& c : cases) {
        const std::string label = Ascii(c.type) + "." + Ascii(c.property);
        RefCountedPtr<Element> element = Create(c.type);
        if (auto* polyLine = dynamic_cast<PolyLine*>(element.Get())) {
            // The two points give the polyline an extent of 40 by 30 before its Width is assigned.
            polyLine->AddPoint(0, 0);
            polyLine->AddPoint(40, 30);
        }
        LogPropertyNotifications(element.Get(), "e");
        const bool colour = std::u16string_view(c.property) == u"FillColor";

        // The values alternate between 17, 23 and 17, or Red, Blue and Red, so each assignment is
        // a real change. Repeating a value could give an empty log and hide a difference between
        // the stages.
        const Lines detached = SetThroughDescriptor(element.Get(), c.property, colour ? u"Red" : u"17");
        EXPECT_FALSE(detached.empty()) << label;
        EXPECT_EQ(WithoutRepaints(detached), detached) << label;
        EXPECT_FALSE(window.AnyInvalidated()) << label;

        // The element goes to the end of the root's children, which is why the removal below can
        // find it at the last index.
        project.root->AppendChild(element.Get());
        const Lines attached = SetThroughDescriptor(element.Get(), c.property, colour ? u"Blue" : u"23");
        EXPECT_EQ(WithoutRepaints(attached), detached) << label;
        EXPECT_TRUE(window.AnyInvalidated()) << label;

        // Out of the drawing again, it repaints nothing again.
        project.root->GetContainerElement().RemoveChild(project.root->GetChildCount() - 1, false);
        EXPECT_EQ(SetThroughDescriptor(element.Get(), c.property, colour ? u"Red" : u"17"), detached) << label;
        EXPECT_FALSE(window.AnyInvalidated()) << label;
    }
}

} // namespace
