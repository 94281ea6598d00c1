/*
 * Drives the formatting commands of a headless ribbon against real drawing elements, then checks
 * what the ribbon shows, what the elements hold and which undo step was recorded. A test adds
 * elements, selects them and sends a command through Toggle, Run or Choose, or asks for its state
 * through Enabled, Checked or Reports; Value reads the outcome back from the element's property
 * descriptor and SetValue prepares it without a command. The selection, the undo history, the
 * recorded message boxes and the ribbon's log are shared by the steps of a test, so the order of
 * those steps matters. Ribbon state is kept from the last refresh and gallery items from the last
 * OpenList, so one of these has to come before such a value is read. The later tests go below the
 * ribbon and question the handlers directly, where a kept ribbon value would hide the answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/VertAlignment.h"
#include "HeadlessRibbonFixture.h"
#include "Ribbon/Ribbon.h"
#include "RibbonCommandHandlers/ElementColorsRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;

namespace {

// The typed value of a style property of any element kind, through the element's getter.
template <typename Traits>
typename Traits::ValueType Value(Element* element, PropertyDescriptor* (Element::*getter)())
{
    // The cast yields null both when the element has no such property and when Traits does not
    // match the descriptor's type, so either mistake ends in the expectation below.
    auto* descriptor = dynamic_cast<TypedValuePropertyDescriptor<Traits>*>((element->*getter)());
    EXPECT_NE(descriptor, nullptr);
    // A function that returns a value cannot use ASSERT_NE, so after a failed expectation it goes
    // on and returns a default value rather than reading through null.
    return descriptor != nullptr ? descriptor->GetValue(element) : typename Traits::ValueType();
}

// Writes through the element's descriptor and not through a ribbon command, so a test can set up a
// starting value or imitate a change made elsewhere.
template <typename Traits>
void SetValue(Element* element, PropertyDescriptor* (Element::*getter)(), typename Traits::ValueType value)
{
    // The assertion leaves just this helper when the cast fails: the calling test is marked as
    // failed but runs on with the value unset.
    auto* descriptor = dynamic_cast<TypedValuePropertyDescriptor<Traits>*>((element->*getter)());
    ASSERT_NE(descriptor, nullptr);
    descriptor->SetValue(element, value);
}

// A colour dialog that picks a colour, or is cancelled, without a window.
class ScriptedColorDialog : public IColorDialog {
public:
    // The pointer is the one the factory is given by the code that opens the dialog. It is where
    // the answer goes, so it must stay valid until ShowModal has returned.
    ScriptedColorDialog(ColorId* colorId, ColorId answer, int result) : _colorId(colorId), _answer(answer), _result(result) {}
    int ShowModal(QWidget*) override
    {
        // A result of 1 counts as a choice made. With another result, such as the 2 used for
        // cancelling, the caller's colour stays as it was, so a caller that ignored the result
        // would apply the old colour.
        if (_result == 1)
            *_colorId = _answer;
        return _result;
    }

private:
    // Borrowed from the caller and not released here.
    ColorId* _colorId;
    ColorId _answer;
    int _result;
};

// The window's handlers bound to the headless ribbon.
class FormatCommandsTest : public TestSupport::HeadlessRibbonFixture {
protected:
    // Marks every property of the command out of date before the refresh, so the value read is a
    // fresh answer and not one the ribbon kept. A test of whether a change invalidates the command
    // by itself must read GetState instead, because this call would hide a missing invalidation.
    bool Checked(uint32_t id)
    {
        headless->InvalidateUICommand(id, InvalidationsAllProperties, PropertyKey::None);
        headless->Refresh();
        return headless->GetState(id)->booleanValue;
    }
    // Asks the checked state the way the framework asks a plain button too.
    bool Reports(uint32_t id)
    {
        // Goes to the handler directly and takes a true value only together with S_OK. A false
        // result therefore also covers a handler that gave no answer.
        PropVariant current, answer;
        const HRESULT hr = headless->GetState(id)->handler->UpdateProperty(id, PropertyKey::BooleanValue, &current,
                                                                           &answer);
        return hr == S_OK && answer.GetBool();
    }
    // Refreshes first so that the ribbon has taken in the present selection, then executes without
    // a property, as for a plain button. The handler's result is passed on for the test to check.
    HRESULT Run(uint32_t id)
    {
        headless->Refresh();
        return headless->Execute(id);
    }
    // A toggle clicked: it takes the new state, then runs.
    HRESULT Toggle(uint32_t id, bool value)
    {
        // The value is the state after the click and not a request to flip: Toggle(id, true) sent
        // twice asks for true twice. There is no refresh after the command, so a test that wants
        // the ribbon's new answers has to refresh itself.
        headless->Refresh();
        PropVariant state;
        state.SetBool(value);
        return headless->Execute(id, &PropertyKey::BooleanValue, &state);
    }
    HRESULT Choose(uint32_t galleryId, uint32_t index)
    {
        // The index is a position in the list as filled here, so the list is opened before the
        // choice is sent. In a colour gallery, index 0 is the first colour of the table and the
        // last index is the item for more colours.
        headless->Refresh();
        headless->OpenList(galleryId);
        PropVariant chosen;
        chosen.SetUInt32(index);
        return headless->Execute(galleryId, &PropertyKey::SelectedItem, &chosen);
    }
    void Select(std::initializer_list<Element*> elements)
    {
        // The order given is the order of the selection. It matters, because for several commands
        // the first element that has the property decides what is shown as checked.
        selection->SetElements(std::vector<Element*>(elements));
    }
    RefCountedPtr<Drawing::Line> AddLine(float y)
    {
        // The ends lie so that the line covers the same 50 by 20 area as the other elements:
        // AddLine(70) runs from (10, 70) to (60, 90).
        auto line = MakeRefCounted<Drawing::Line>();
        line->SetEndPoints(10, y, 60, y + 20);
        Root()->AppendChild(line.Get());
        return line;
    }
    RefCountedPtr<Drawing::Ellipse> AddEllipse(float y)
    {
        // Centre and radius are chosen to give a 50 by 20 box with its top at y: for 40 the centre
        // is (35, 50), so the ellipse spans 10 to 60 across and 40 to 60 down.
        auto ellipse = MakeRefCounted<Drawing::Ellipse>();
        ellipse->SetCenterVector({35, y + 10});
        ellipse->SetRadius({25, 10});
        Root()->AppendChild(ellipse.Get());
        return ellipse;
    }
    // An empty history gives an empty name, so a comparison fails with a readable message when a
    // command recorded nothing.
    std::string LastUndoName() { return history->Last() ? history->Last()->GetDisplayName().ToUtf8() : ""; }
    // The handler is looked up under the outline command, yet the tests use it for the fill
    // gallery and its reset too. The result is null if the table holds another handler type there.
    ColorsCommandHandler* Colors() { return dynamic_cast<ColorsCommandHandler*>(table->Find(OutlineColorCommand)); }
    // The swatch colour of a gallery item as last listed.
    uint32_t SwatchArgb(uint32_t galleryId, size_t index)
    {
        // Needs OpenList first, since it reads the items of the last listing; an index beyond them
        // makes at() throw.
        PropVariant image;
        void* object = nullptr;
        auto* item = headless->GetState(galleryId)->items.at(index).Get();
        EXPECT_EQ(item->QueryInterface(InterfaceId::SimplePropertySet, &object), S_OK);
        // QueryInterface hands out a reference of its own. Adopt takes that one over without
        // adding another, so the item's count is unchanged when this returns; the theme test
        // counts references and depends on it.
        ComPtr<IUISimplePropertySet> properties = ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
        EXPECT_EQ(properties->GetValue(PropertyKey::ItemImage, &image), S_OK);
        const QImage* bitmap = nullptr;
        static_cast<IUIImage*>(image.GetUnknown())->GetBitmap(&bitmap);
        // One corner pixel stands for the swatch, so the comparison holds as long as that corner
        // is painted in the item's colour.
        return bitmap->pixel(0, 0);
    }
    // Raises the theme change on the host as the editor's application does.
    void SwitchTheme(uint32_t theme)
    {
        // The theme is stored before the event is raised, so a listener that reads the host's
        // theme in response finds the new one.
        host.SetSelectedTheme(theme);
        RaiseEvent<SelectedThemeChangedEvent>(static_cast<IDrawingApplication*>(&host), nullptr, theme);
    }

};

} // namespace

// Selects one element of each kind in turn and compares eighteen commands with a table. Whether a
// command is enabled depends on the properties the kind has: an ellipse differs from a rectangle
// in corner rounding alone, and an image enables none of the commands listed.
TEST_F(FormatCommandsTest, EnabledStatesFollowTheElementKindsProperties)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto ellipse = AddEllipse(40);
    auto line = AddLine(70);
    auto image = Add<Drawing::Image>(Root(), {10, 100, 50, 20});
    auto text = Add<Drawing::TextBox>(Root(), {10, 130, 50, 20});
    auto button = Add<Drawing::Button>(Root(), {10, 160, 50, 20});
    auto input = Add<Drawing::ChannelListInputBox>(Root(), {10, 190, 50, 20});
    // The page is put into a tab panel rather than directly under the root, and is then selected
    // by itself, so its row tells about the page and not the panel.
    auto page = MakeRefCounted<TabPage>();
    auto panel = Add<TabPanel>(Root(), {100, 100, 200, 200});
    panel->AppendChild(page.Get());

    const uint32_t ids[] = {FormatOutlineCommand,  FormatFillCommand,   FormatTextCommand,     OutlineColorCommand,
                            FillColorCommand,      PatternColorCommand, TextColorCommand,      LineWidthGroup,
                            LineStyleGroup,        LineCapsGroup,       FillPatternGroup,      LightingStyleGroup,
                            CornerRoundingCommand, OrientationGroup,    KeepHorizontalCommand, MultiLineCommand,
                            AlignTextLeftCommand,  AlignTextTopCommand};
    // The string needs one letter for each entry of ids, in the same order, because the loop reads
    // it by position without checking its length. For the line, the tenth letter is y and belongs
    // to LineCapsGroup, the tenth id; no other row has y there.
    struct Row {
        const char* kind;
        Element* element;
        const char* enabled; // one letter per id above: y or n
    };
    const Row rows[] = {
        //                      51 73 92 53 75 90 94 55 68 63 82 77 99 96 97 98 106 110
        {"rectangle", rectangle.Get(), "yynyyynyynyyynnnnn"},
        {"ellipse", ellipse.Get(), "yynyyynyynyyn" "nnnnn"},
        {"line", line.Get(), "ynnynnnyyynnnnnnnn"},
        {"image", image.Get(), "nnnnnnnnnnnnnnnnnn"},
        {"text box", text.Get(), "yyyyyyyyynyyyyyyyy"},
        {"button", button.Get(), "yyyyyyyyynyyyyynyy"},
        {"input box", input.Get(), "yyyyyyyyynyyynnnyn"},
        {"tab page", page.Get(), "nynnynnnnnnnnnnnnn"},
    };
    // Just one element is selected at a time, so no other kind can lend its properties to the
    // answer.
    for (const Row& row : rows) {
        Select({row.element});
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(Enabled(ids[i]), row.enabled[i] == 'y') << row.kind << " id " << ids[i];
    }
}

// Separates the commands that ignore play mode from those that are switched off by it. The
// rectangle has all the properties concerned, so a disabled style command during play is due to
// playing and not to the selection.
TEST_F(FormatCommandsTest, WhilePlayingTheDropDownsAndColoursStayEnabledAndTheStylesDoNot)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    Select({rectangle.Get()});
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    // The resets are asked as well as the galleries, since each command gives its own enabled
    // answer.
    for (uint32_t id : {FormatOutlineCommand, FormatFillCommand, OutlineColorCommand, OutlineColorResetCommand,
                        FillColorCommand, FillColorResetCommand})
        EXPECT_TRUE(Enabled(id)) << id;
    // A group and one of its items are both asked: disabling the group alone would leave the item
    // answering as enabled.
    for (uint32_t id : {LineWidthGroup, LineWidthZeroCommand, LineStyleGroup, LineStyleFlatCommand, FillPatternGroup,
                        FillPatternNoneCommand, LightingStyleGroup, LightingNoneCommand, CornerRoundingCommand,
                        CornerRoundingZeroCommand})
        EXPECT_FALSE(Enabled(id)) << id;
    // Play ends before the second half, so the disabled answers that follow can come from the
    // selection alone.
    project->StopPlaying();
    // Nor with nothing or the root selected.
    for (Element* selected : std::vector<Element*>{nullptr, project->GetRootElement()}) {
        // The null entry stands for an empty selection and is turned into Clear; it is not handed
        // to SetElement.
        if (selected != nullptr)
            selection->SetElement(selected);
        else
            selection->Clear();
        for (uint32_t id :
             {LineWidthGroup, LineStyleGroup, FillPatternGroup, LightingStyleGroup, CornerRoundingCommand})
            EXPECT_FALSE(Enabled(id)) << id;
    }
}

// The line is first in the selection but has no fill pattern, so it is passed over and the
// rectangle behind it decides: small waves show as checked. The ellipse comes later and has no say
// in what is checked, but it is changed along with the rectangle.
TEST_F(FormatCommandsTest, TheFirstSelectedElementDecidesTheCheckedFillPattern)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto ellipse = AddEllipse(40);
    auto line = AddLine(70);
    rectangle->SetFillPattern(FillPattern::SmallWaves);
    Select({line.Get(), rectangle.Get(), ellipse.Get()});
    EXPECT_TRUE(Checked(SmallWavesCommand));
    EXPECT_FALSE(Checked(FillPatternNoneCommand));
    EXPECT_EQ(Toggle(SmallCheckerboardCommand, true), S_OK);
    EXPECT_EQ(rectangle->GetFillPattern(), FillPattern::SmallCheckerboard);
    EXPECT_EQ(Value<FillPatternPDTraits>(ellipse.Get(), &Element::GetFillPatternPD), FillPattern::SmallCheckerboard);
    // Two elements changed and the index is 1, so the whole change is a single undo step.
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(LastUndoName(), "Change fill style");
    // The change invalidated the toggles: the new pattern shows checked.
    headless->Refresh();
    // Read from the ribbon's state and not through Checked, which would invalidate the command
    // itself and so prove nothing about the handler doing it.
    EXPECT_TRUE(headless->GetState(SmallCheckerboardCommand)->booleanValue);
    EXPECT_FALSE(headless->GetState(SmallWavesCommand)->booleanValue);
}

// A linear gradient has no toggle among the four, so none of them may claim it. Switching to no
// lighting is then a real change, recorded under the same undo name as a change of fill pattern.
TEST_F(FormatCommandsTest, AnUnlistedLightingShowsNoToggleAndNoneIsAFillStyleChange)
{
    auto button = Add<Drawing::Button>(Root(), {10, 10, 50, 20});
    SetValue<LightingStylePDTraits>(button.Get(), &Element::GetLightingStylePD, LightingStyle::LinearGradient);
    Select({button.Get()});
    for (uint32_t id : {LightingNoneCommand, LightingHorizontalCommand, LightingVerticalCommand, LightingRadialCommand})
        EXPECT_FALSE(Checked(id)) << id;
    Toggle(LightingNoneCommand, true);
    EXPECT_EQ(Value<LightingStylePDTraits>(button.Get(), &Element::GetLightingStylePD), LightingStyle::None);
    EXPECT_EQ(LastUndoName(), "Change fill style");
}

TEST_F(FormatCommandsTest, LineWidthsAreCheckedByExactValueAndMoreOnlyTellsTheUser)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto line = AddLine(70);
    struct Case {
        float width;
        uint32_t checked;
    };
    // Zero comes last in the cases, after widths that differ from it, so its button has to become
    // checked through a change.
    for (const Case& c : {Case{2.0f, LineWidthTwoCommand}, Case{5.0f, LineWidthFiveCommand},
                          Case{2.5f, LineWidthMoreCommand}, Case{0.0f, LineWidthZeroCommand}}) {
        rectangle->SetBorderWidth(c.width);
        Select({rectangle.Get()});
        headless->Refresh();
        // Walks the ids as numbers, so it relies on the width commands being consecutive from zero
        // to more. Exactly one of them may report checked for each width.
        for (uint32_t id = LineWidthZeroCommand; id <= LineWidthMoreCommand; ++id)
            EXPECT_EQ(Reports(id), id == c.checked) << c.width << " id " << id;
    }
    // Starts from 3, a width that is neither of the two set next, so both toggles make a change
    // and record a step for the undo name to be read from.
    rectangle->SetBorderWidth(3.0f);
    Select({line.Get(), rectangle.Get()});
    Toggle(LineWidthZeroCommand, true);
    EXPECT_EQ(rectangle->GetBorderWidth(), 0.0f);
    // The line's stroke and the rectangle's border are reached through the same descriptor getter,
    // which is how one command can set both.
    EXPECT_EQ(Value<CoordPDTraits>(line.Get(), &Element::GetLineWidthPD), 0.0f);
    EXPECT_EQ(LastUndoName(), "Set line width to 0.");
    Toggle(LineWidthTwoCommand, true);
    EXPECT_EQ(LastUndoName(), "Set line width to 2.");

    // The toggles above have already recorded steps, so the index is compared with its value just
    // before and not with zero.
    const uint32_t before = history->GetCurrentIndex();
    EXPECT_EQ(Run(LineWidthMoreCommand), S_OK);
    EXPECT_EQ(history->GetCurrentIndex(), before);
    // Asserted rather than expected, because the lines below read the first entry and an empty
    // list has none.
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Use the Properties Window for setting other line widths.");
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");
}

// One command has to reach two different kinds through their line style property and still record
// a single undo step.
TEST_F(FormatCommandsTest, ALineStyleReachesBothTheStrokeOfALineAndTheBorderOfAButton)
{
    auto line = AddLine(70);
    auto button = Add<Drawing::Button>(Root(), {10, 10, 50, 20});
    Select({line.Get(), button.Get()});
    Toggle(LineStyleDashedCommand, true);
    EXPECT_EQ(Value<LineStylePDTraits>(line.Get(), &Element::GetLineStylePD), LineStyle::Dashed);
    EXPECT_EQ(Value<LineStylePDTraits>(button.Get(), &Element::GetLineStylePD), LineStyle::Dashed);
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(LastUndoName(), "Change outline style");
    // The buttons are not in the enum's order.
    EXPECT_TRUE(Checked(LineStyleDashedCommand));
    // A second style shows that the command carries its own value and does not merely switch
    // between two looks.
    Toggle(LineStyleSunkenCommand, true);
    EXPECT_EQ(Value<LineStylePDTraits>(line.Get(), &Element::GetLineStylePD), LineStyle::Sunken);
}

// The commands are enabled for a line, yet running one reports E_NOTIMPL, records no undo step and
// tells the user where to set the caps.
TEST_F(FormatCommandsTest, LineCapsAreEnabledForALineButOnlyPointAtThePropertyGrid)
{
    auto line = AddLine(70);
    Select({line.Get()});
    EXPECT_TRUE(Enabled(LineCapsGroup));
    EXPECT_FALSE(Checked(LineCapsBothArrowsCommand));
    EXPECT_EQ(Toggle(LineCapsBothArrowsCommand, true), E_NOTIMPL);
    EXPECT_FALSE(history->CanUndo());
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text,
              u"Setting the line caps from the ribbon bar is not yet implemented. Please use the Property Grid for "
              u"now.");
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");
    // Toggle sent true, as a click does. After the refresh the button must show false again, since
    // the line's caps did not change.
    headless->Refresh();
    EXPECT_FALSE(headless->GetState(LineCapsBothArrowsCommand)->booleanValue);
}

// The rectangle comes first with radius 5, so the button for five is checked although the panel's
// radius is 0. The ellipse stays out of the selection until the end, where it shows that a kind
// without corners disables the command.
TEST_F(FormatCommandsTest, CornerRoundingChecksTheFirstRadiusAndSetsAllInOneStep)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto panel = Add<Drawing::Panel>(Root(), {100, 100, 50, 50});
    auto ellipse = AddEllipse(40);
    SetValue<CoordPDTraits>(rectangle.Get(), &Element::GetCornerRadiusPD, 5.0f);
    Select({rectangle.Get(), panel.Get()});
    headless->Refresh();
    EXPECT_TRUE(Reports(CornerRoundingFiveCommand));
    EXPECT_FALSE(Reports(CornerRoundingZeroCommand));
    EXPECT_FALSE(Reports(CornerRoundingMoreCommand));
    // Both radii change to 10 in one step, so the single undo below has to bring back two
    // different values: 5 for the rectangle and 0 for the panel.
    EXPECT_EQ(Run(CornerRoundingTenCommand), S_OK);
    EXPECT_EQ(Value<CoordPDTraits>(rectangle.Get(), &Element::GetCornerRadiusPD), 10.0f);
    EXPECT_EQ(Value<CoordPDTraits>(panel.Get(), &Element::GetCornerRadiusPD), 10.0f);
    EXPECT_EQ(LastUndoName(), "Set rounding radius to 10.");
    history->Undo();
    EXPECT_EQ(Value<CoordPDTraits>(rectangle.Get(), &Element::GetCornerRadiusPD), 5.0f);
    EXPECT_EQ(Value<CoordPDTraits>(panel.Get(), &Element::GetCornerRadiusPD), 0.0f);

    // No button stands for 7.5, so the one for other values reports checked. The selection is
    // still the rectangle and the panel, and the loop relies on consecutive ids.
    SetValue<CoordPDTraits>(rectangle.Get(), &Element::GetCornerRadiusPD, 7.5f);
    headless->Refresh();
    for (uint32_t id = CornerRoundingZeroCommand; id <= CornerRoundingMoreCommand; ++id)
        EXPECT_EQ(Reports(id), id == CornerRoundingMoreCommand) << id;
    const uint32_t before = history->GetCurrentIndex();
    EXPECT_EQ(Run(CornerRoundingMoreCommand), S_OK);
    EXPECT_EQ(history->GetCurrentIndex(), before);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Use the Properties Window for setting other rounding radius.");

    // Selected alone, because together with a rectangle the command would still have an element to
    // act on.
    Select({ellipse.Get()});
    EXPECT_FALSE(Enabled(CornerRoundingCommand));
}

// The button comes first with false and outweighs the text box's true, so the toggle shows
// unchecked. Toggling then brings both elements to the value sent, whatever they held before, and
// the undo name follows that value.
TEST_F(FormatCommandsTest, KeepHorizontalIsCheckedByTheFirstElementAndNamedBySetOrClear)
{
    auto button = Add<Drawing::Button>(Root(), {10, 10, 50, 20});
    auto text = Add<Drawing::TextBox>(Root(), {10, 40, 50, 20});
    SetValue<BoolPDTraits>(button.Get(), &Element::GetKeepHorizontalPD, false);
    SetValue<BoolPDTraits>(text.Get(), &Element::GetKeepHorizontalPD, true);
    Select({button.Get(), text.Get()});
    EXPECT_FALSE(Checked(KeepHorizontalCommand));
    Toggle(KeepHorizontalCommand, true);
    EXPECT_TRUE(Value<BoolPDTraits>(button.Get(), &Element::GetKeepHorizontalPD));
    EXPECT_TRUE(Value<BoolPDTraits>(text.Get(), &Element::GetKeepHorizontalPD));
    EXPECT_EQ(LastUndoName(), "Set KeepHorizontal");
    Toggle(KeepHorizontalCommand, false);
    EXPECT_FALSE(Value<BoolPDTraits>(button.Get(), &Element::GetKeepHorizontalPD));
    EXPECT_FALSE(Value<BoolPDTraits>(text.Get(), &Element::GetKeepHorizontalPD));
    EXPECT_EQ(LastUndoName(), "Clear KeepHorizontal");
    // A button has no multi-line property, so here the text box, second in the selection, is the
    // one that changes.
    Toggle(MultiLineCommand, true);
    EXPECT_EQ(LastUndoName(), "Set MultiLine");
    EXPECT_TRUE(Value<BoolPDTraits>(text.Get(), &Element::GetMultilinePD));
}

// Unlike the fill pattern, an alignment is checked when one of the elements has it: with the text
// box left and the button right, both of those toggles are checked at once and the centre one is
// not.
TEST_F(FormatCommandsTest, AlignmentsAreCheckedByAnyElementAndCannotBeSwitchedOff)
{
    auto text = Add<Drawing::TextBox>(Root(), {10, 40, 50, 20});
    auto button = Add<Drawing::Button>(Root(), {10, 10, 50, 20});
    SetValue<HorzAlignmentPDTraits>(text.Get(), &Element::GetHorzAlignmentPD, HorzAlignment::Left);
    SetValue<HorzAlignmentPDTraits>(button.Get(), &Element::GetHorzAlignmentPD, HorzAlignment::Right);
    Select({text.Get(), button.Get()});
    EXPECT_TRUE(Checked(AlignTextLeftCommand));
    EXPECT_FALSE(Checked(CenterTextCommand));
    EXPECT_TRUE(Checked(AlignTextRightCommand));
    EXPECT_EQ(Toggle(CenterTextCommand, true), S_OK);
    EXPECT_EQ(Value<HorzAlignmentPDTraits>(text.Get(), &Element::GetHorzAlignmentPD), HorzAlignment::Center);
    EXPECT_EQ(Value<HorzAlignmentPDTraits>(button.Get(), &Element::GetHorzAlignmentPD), HorzAlignment::Center);
    EXPECT_EQ(LastUndoName(), "Center text horizontally.");
    // Clicking the checked toggle again would clear it: it shows checked and nothing is recorded.
    const uint32_t before = history->GetCurrentIndex();
    // The click is accepted with S_OK but must leave things as they were. The state is read
    // directly, so it shows what the ribbon holds after the click and not an answer the test asked
    // for again.
    EXPECT_EQ(Toggle(CenterTextCommand, false), S_OK);
    EXPECT_TRUE(headless->GetState(CenterTextCommand)->booleanValue);
    EXPECT_EQ(history->GetCurrentIndex(), before);

    // Off the centre first: centring what is centred already would record nothing.
    SetValue<VertAlignmentPDTraits>(text.Get(), &Element::GetVertAlignmentPD, VertAlignment::Top);
    Toggle(AlignTextMiddleCommand, true);
    EXPECT_EQ(Value<VertAlignmentPDTraits>(text.Get(), &Element::GetVertAlignmentPD), VertAlignment::Center);
    EXPECT_EQ(LastUndoName(), "Center text vertically.");
    Toggle(AlignTextBaselineCommand, true);
    // Compared by number: the undo cases below name the baseline alignment by the same 3.
    EXPECT_EQ(static_cast<int>(Value<VertAlignmentPDTraits>(button.Get(), &Element::GetVertAlignmentPD)), 3);
    EXPECT_EQ(LastUndoName(), "Align text to baseline.");
}

// Each action kind, on three elements that held three different values: undo gives each its own back, redo
// the new value again.
TEST_F(FormatCommandsTest, UndoAndRedoRestoreEachElementsOwnValueForEveryActionKind)
{
    // A text box between two buttons, so each case runs over two kinds in one selection.
    auto a = Add<Drawing::Button>(Root(), {10, 10, 50, 20});
    auto b = Add<Drawing::TextBox>(Root(), {10, 40, 50, 20});
    auto c = Add<Drawing::Button>(Root(), {10, 70, 50, 20});
    std::vector<Element*> elements{a.Get(), b.Get(), c.Get()};
    // One row of the table: set prepares an element, act runs the command, get reads the property
    // as text so that values of different types fit one table. An empty after means that no common
    // result is expected, as for a reset, where each element goes to its own default.
    struct Case {
        const char* name;
        std::function<void(Element*, int)> set; // gives element i a value of its own
        std::function<std::string(Element*)> get;
        std::function<void()> act;
        std::string after;
    };
    // These return an action to be run later in the loop. The id is captured by value because the
    // parameter is gone by the time the action runs.
    auto toggle = [this](uint32_t id) { return [this, id] { Toggle(id, true); }; };
    auto run = [this](uint32_t id) { return [this, id] { Run(id); }; };
    // The traits object is passed for its type alone, which the lambdas recover with decltype. The
    // elements get the enum values 0, 1 and 2.
    auto enumCase = [&](const char* name, auto traits, PropertyDescriptor* (Element::*getter)(), uint32_t id,
                        int after) {
        using Traits = decltype(traits);
        return Case{name,
                    [getter](Element* e, int i) {
                        SetValue<Traits>(e, getter, static_cast<typename Traits::ValueType>(i));
                    },
                    [getter](Element* e) { return std::to_string(static_cast<int>(Value<Traits>(e, getter))); },
                    toggle(id), std::to_string(after)};
    };
    // Gives the elements 7, 8 and 9, none of which is a target of the two cases below, so every
    // element has to change.
    auto coordCase = [&](const char* name, PropertyDescriptor* (Element::*getter)(), std::function<void()> act,
                         float after) {
        return Case{name, [getter](Element* e, int i) { SetValue<CoordPDTraits>(e, getter, 7.0f + float(i)); },
                    [getter](Element* e) { return std::to_string(Value<CoordPDTraits>(e, getter)); }, act,
                    std::to_string(after)};
    };
    // The fill case chooses index 0 of the gallery, which lists the table in order, so this is the
    // colour it must end with.
    const ColorId firstColor = project->GetColorTable()->GetColors().front();
    // An element may already hold the target: horizontal alignment starts as 0, 1, 2 and goes to
    // 2, so the third one keeps its value and must still come through undo and redo. A bool has
    // just two values, so keep horizontal starts as true, false, true and is switched off. The
    // colours start as ids 20, 21 and 22.
    const Case cases[] = {
        enumCase("fill pattern", FillPatternPDTraits(), &Element::GetFillPatternPD, LargeCheckerboardCommand, 4),
        enumCase("lighting", LightingStylePDTraits(), &Element::GetLightingStylePD, LightingRadialCommand, 3),
        enumCase("line style", LineStylePDTraits(), &Element::GetLineStylePD, LineStyleDashedCommand, 3),
        enumCase("horizontal alignment", HorzAlignmentPDTraits(), &Element::GetHorzAlignmentPD, AlignTextRightCommand,
                 2),
        enumCase("vertical alignment", VertAlignmentPDTraits(), &Element::GetVertAlignmentPD, AlignTextBaselineCommand,
                 3),
        coordCase("line width", &Element::GetLineWidthPD, toggle(LineWidthFourCommand), 4.0f),
        coordCase("corner radius", &Element::GetCornerRadiusPD, run(CornerRoundingTwentyCommand), 20.0f),
        Case{"keep horizontal",
             [](Element* e, int i) { SetValue<BoolPDTraits>(e, &Element::GetKeepHorizontalPD, i != 1); },
             [](Element* e) { return std::to_string(Value<BoolPDTraits>(e, &Element::GetKeepHorizontalPD)); },
             [this] { Toggle(KeepHorizontalCommand, false); }, "0"},
        Case{"colour", [](Element* e, int i) { SetValue<ColorPDTraits>(e, &Element::GetFillColorPD, ColorId(20 + i)); },
             [](Element* e) { return std::to_string(Value<ColorPDTraits>(e, &Element::GetFillColorPD)); },
             [this] { Choose(FillColorCommand, 0); }, std::to_string(firstColor)},
        Case{"colour reset",
             [](Element* e, int i) { SetValue<ColorPDTraits>(e, &Element::GetLineColorPD, ColorId(20 + i)); },
             [](Element* e) { return std::to_string(Value<ColorPDTraits>(e, &Element::GetLineColorPD)); },
             run(OutlineColorResetCommand), ""},
    };
    for (const Case& c : cases) {
        // Nothing is selected while the starting values are set, so the selection made afterwards
        // is taken up with those values in place.
        selection->Clear();
        std::vector<std::string> own;
        for (size_t i = 0; i < elements.size(); ++i) {
            c.set(elements[i], int(i));
            // The values are read back rather than assumed, so undo is compared with what the
            // elements really held.
            own.push_back(c.get(elements[i]));
        }
        selection->SetElements(elements);
        // Read after the preparation, so that just the step made by act is counted. Three changed
        // elements must add exactly one.
        const uint32_t before = history->GetCurrentIndex();
        c.act();
        ASSERT_EQ(history->GetCurrentIndex(), before + 1) << c.name;
        std::vector<std::string> after;
        for (Element* e : elements)
            after.push_back(c.get(e));
        if (!c.after.empty()) {
            EXPECT_EQ(after, std::vector<std::string>(3, c.after)) << c.name;
        }
        // Without this check a command that changed nothing would pass the undo and redo
        // comparisons below.
        EXPECT_NE(after, own) << c.name;
        history->Undo();
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(c.get(elements[i]), own[i]) << c.name << " element " << i;
        // Redo is compared with the values read after the command ran, which also covers the
        // reset, where the elements need not agree.
        history->Redo();
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(c.get(elements[i]), after[i]) << c.name << " redo element " << i;
    }
}

// Two steps of different kinds, a pattern change and a colour reset, both refer to the rectangle.
// Once the selection, the root and the test have let go of it, the history has to be what keeps it
// alive.
TEST_F(FormatCommandsTest, AnUndoStepKeepsItsElementsAliveAfterTheyLeaveTheDrawing)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    // A fill colour off its default, so that the reset changes it.
    SetValue<ColorPDTraits>(rectangle.Get(), &Element::GetFillColorPD, ColorId(21));
    Select({rectangle.Get()});
    Toggle(SmallCheckerboardCommand, true);
    Run(FillColorResetCommand);
    selection->Clear();
    Root()->RemoveChildElement(rectangle.Get());
    // Taken before Reset, after which the smart pointer is empty. It owns nothing, so it can be
    // used below only as long as the history holds the element.
    Element* raw = rectangle.Get();
    rectangle.Reset();
    // The steps are undone newest first: the colour reset, then the pattern. The rectangle is read
    // after both, so the undone steps must still hold it too, ready for a redo.
    history->Undo();
    history->Undo();
    // Solid is the pattern the rectangle had before the toggle, since the test sets none itself.
    EXPECT_EQ(static_cast<Drawing::Rectangle*>(raw)->GetFillPattern(), FillPattern::Solid);
}

// The position in the gallery equals the position in the colour table, with one extra item at the
// end. An item is shown as chosen only when the selected elements agree on a colour that the table
// lists.
TEST_F(FormatCommandsTest, AColourGalleryListsTheTableAndShowsTheSharedColour)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto line = AddLine(70);
    ColorTable* colors = project->GetColorTable();
    const std::vector<ColorId>& ids = colors->GetColors();
    // Guards the use of ids[2] below; a shorter table would be read out of range.
    ASSERT_GE(ids.size(), 3u);
    SetValue<ColorPDTraits>(rectangle.Get(), &Element::GetLineColorPD, ids[2]);
    SetValue<ColorPDTraits>(line.Get(), &Element::GetLineColorPD, ids[2]);
    Select({rectangle.Get(), line.Get()});
    headless->OpenList(OutlineColorCommand);
    const std::vector<std::u16string> labels = headless->GetItemLabels(OutlineColorCommand);
    ASSERT_EQ(labels.size(), ids.size() + 1);
    EXPECT_EQ(labels[2], std::u16string(ColorNames::GetColorName(ids[2]).View()));
    EXPECT_EQ(labels.back(), u"More colors...");
    headless->Refresh();
    // Both elements hold the third colour of the table, so index 2 is the choice shown.
    EXPECT_EQ(headless->GetState(OutlineColorCommand)->selectedItem, 2u);

    // One element now differs, so there is no shared colour and the gallery must drop its choice,
    // not keep that of the first element.
    SetValue<ColorPDTraits>(line.Get(), &Element::GetLineColorPD, ids[1]);
    headless->Refresh();
    EXPECT_EQ(headless->GetState(OutlineColorCommand)->selectedItem, NoItem);
    // A colour that no item lists shows no choice either.
    Select({rectangle.Get()});
    SetValue<ColorPDTraits>(rectangle.Get(), &Element::GetLineColorPD, ColorId(999));
    headless->Refresh();
    EXPECT_EQ(headless->GetState(OutlineColorCommand)->selectedItem, NoItem);
}

// An image has no fill colour, so it neither disables the command nor takes part in the change.
TEST_F(FormatCommandsTest, ChoosingAColourChangesOnlyTheElementsThatHaveTheRole)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto image = Add<Drawing::Image>(Root(), {10, 100, 50, 20});
    Select({rectangle.Get(), image.Get()});
    EXPECT_TRUE(Enabled(FillColorCommand));
    const ColorId chosen = project->GetColorTable()->GetColors()[3];
    EXPECT_EQ(Choose(FillColorCommand, 3), S_OK);
    EXPECT_EQ(Value<ColorPDTraits>(rectangle.Get(), &Element::GetFillColorPD), chosen);
    // The name counts the elements that were changed, not those selected: two are selected and the
    // number is 1.
    EXPECT_EQ(LastUndoName(),
              StringBuffer::Formatted(u"Change color on %d element(s) to %s.", 1, ColorNames::GetColorName(chosen))
                  .ToUtf8());
}

// Runs the same gallery item twice, first with a dialog that is cancelled and then with one that
// picks a colour.
TEST_F(FormatCommandsTest, MoreColorsChangesNothingWhenCancelledAndAppliesTheDialogsChoice)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    Select({rectangle.Get()});
    const ColorId before = Value<ColorPDTraits>(rectangle.Get(), &Element::GetFillColorPD);
    const ColorId other = project->GetColorTable()->GetColors()[5];
    int result = 2;
    // The result is captured by reference, so changing it later scripts the next dialog without
    // setting the factory again. A new dialog is made for each call and writes into the pointer
    // passed to that call.
    Colors()->SetColorDialogFactory([&](IEditorApplication&, IEditorProject*, ColorId* colorId) {
        return std::make_unique<ScriptedColorDialog>(colorId, other, result);
    });
    headless->OpenList(FillColorCommand);
    // The item for more colours comes last, so its index is one less than the number of labels.
    // The list has to be open before it can be counted.
    const uint32_t more = static_cast<uint32_t>(headless->GetItemLabels(FillColorCommand).size() - 1);
    // A cancelled dialog gives S_FALSE and not an error, and leaves both the element and the
    // history untouched.
    EXPECT_EQ(Choose(FillColorCommand, more), S_FALSE);
    EXPECT_EQ(Value<ColorPDTraits>(rectangle.Get(), &Element::GetFillColorPD), before);
    EXPECT_FALSE(history->CanUndo());
    result = 1;
    EXPECT_EQ(Choose(FillColorCommand, more), S_OK);
    EXPECT_EQ(Value<ColorPDTraits>(rectangle.Get(), &Element::GetFillColorPD), other);
}

// The reset button's picture stands for the default colour the reset would bring. With one
// rectangle there is one default to show; with two kinds it depends on whether their defaults
// agree.
TEST_F(FormatCommandsTest, TheResetButtonShowsTheDefaultOnlyWhenTheTargetsShareIt)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto line = AddLine(70);
    Select({rectangle.Get()});
    headless->Refresh();
    EXPECT_TRUE(headless->GetState(OutlineColorResetCommand)->smallImage);
    Select({rectangle.Get(), line.Get()});
    headless->Refresh();
    // Uses the cast result without a null check, so it may only be given elements that have a line
    // colour.
    auto defaultOf = [](Element* e) {
        return dynamic_cast<TypedValuePropertyDescriptor<ColorPDTraits>*>(e->GetLineColorPD())->GetDefaultValue();
    };
    // Checked only if the two defaults really differ; if they were equal, showing the image would
    // be right.
    if (defaultOf(rectangle.Get()) != defaultOf(line.Get())) {
        EXPECT_FALSE(headless->GetState(OutlineColorResetCommand)->smallImage);
    }
    // Two unlike colours, to show that the reset takes each element to the default of its own
    // descriptor and not to a common one.
    SetValue<ColorPDTraits>(rectangle.Get(), &Element::GetLineColorPD, ColorId(20));
    SetValue<ColorPDTraits>(line.Get(), &Element::GetLineColorPD, ColorId(21));
    Run(OutlineColorResetCommand);
    EXPECT_EQ(Value<ColorPDTraits>(rectangle.Get(), &Element::GetLineColorPD), defaultOf(rectangle.Get()));
    EXPECT_EQ(Value<ColorPDTraits>(line.Get(), &Element::GetLineColorPD), defaultOf(line.Get()));
    EXPECT_EQ(LastUndoName(), "Reset color on 2 element(s).");
}

// A run of one kind is weighed by its descriptor once: what differs after the run, or in a later element of the
// run, must still show.
TEST_F(FormatCommandsTest, TheFillGalleryAndResetWeighEveryTargetOfALongMixedSelection)
{
    // The order allows a run of rectangles, a change of kind, and a return to a rectangle after
    // the ellipse. A walk that compared just the first elements, or just one of each run, would
    // miss a difference placed later.
    auto first = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto second = Add<Drawing::Rectangle>(Root(), {10, 40, 50, 20});
    auto ellipse = AddEllipse(70);
    auto third = Add<Drawing::Rectangle>(Root(), {10, 100, 50, 20});
    auto button = Add<Drawing::Button>(Root(), {10, 130, 50, 20});
    const auto defaultOf = [](Element* e) {
        return dynamic_cast<TypedValuePropertyDescriptor<ColorPDTraits>*>(e->GetFillColorPD())->GetDefaultValue();
    };
    // The rows depend on these facts: rectangle and ellipse have different descriptors with the
    // same default, and the button has another default. If a default changes, this stops the test
    // before the rows mislead.
    ASSERT_NE(first->GetFillColorPD(), ellipse->GetFillColorPD());
    ASSERT_EQ(defaultOf(first.Get()), defaultOf(ellipse.Get()));
    ASSERT_NE(defaultOf(first.Get()), defaultOf(button.Get()));
    const std::vector<ColorId>& ids = project->GetColorTable()->GetColors();
    ASSERT_GE(ids.size(), 3u);
    // A common starting colour, the third in the table, so each row differs from agreement only by
    // what it changes itself.
    for (Element* e : std::vector<Element*>{first.Get(), second.Get(), ellipse.Get(), third.Get(), button.Get()})
        SetValue<ColorPDTraits>(e, &Element::GetFillColorPD, ids[2]);
    selection->SetElements(std::vector<Element*>{first.Get()});
    headless->OpenList(FillColorCommand);

    // The changed element, if there is one, gets another colour for that row. The two flags are
    // separate because a shared current colour and a shared default do not depend on each other.
    struct Row {
        const char* what;
        std::vector<Element*> selected;
        Element* changed;
        bool sharedColour, sharedDefault;
    };
    // In the second row all four elements have the same colour, so index 2 is chosen, but the
    // button's default differs and the reset has no image. In the third row the middle rectangle
    // differs, so there is no choice while the default is still shared.
    const Row rows[] = {
        {"one colour, one default over two kinds", {first.Get(), second.Get(), ellipse.Get(), third.Get()}, nullptr,
         true, true},
        {"a kind with another default last", {first.Get(), second.Get(), third.Get(), button.Get()}, nullptr, true,
         false},
        {"another colour inside the run", {first.Get(), second.Get(), third.Get()}, second.Get(), false, true},
        {"another colour last", {first.Get(), second.Get(), ellipse.Get(), third.Get()}, third.Get(), false, true},
    };
    for (const Row& row : rows) {
        if (row.changed != nullptr)
            SetValue<ColorPDTraits>(row.changed, &Element::GetFillColorPD, ids[1]);
        selection->SetElements(row.selected);
        // Asked of the handler itself: the ribbon keeps the image it showed when an answer carries none.
        PropVariant chosen, image;
        // Without a shared colour the handler answers S_FALSE and still fills in NoItem, so both
        // the result and the value are checked.
        EXPECT_EQ(Colors()->UpdateProperty(FillColorCommand, PropertyKey::SelectedItem, nullptr, &chosen),
                  row.sharedColour ? S_OK : S_FALSE)
            << row.what;
        EXPECT_EQ(chosen.GetUInt32(), row.sharedColour ? 2u : NoItem) << row.what;
        // S_OK alone does not mean an image came along, so the type of the answer is compared as
        // well; only both together count as a shared default.
        EXPECT_EQ(Colors()->UpdateProperty(FillColorResetCommand, PropertyKey::SmallImage, nullptr, &image) == S_OK &&
                      image.GetType() == PropertyKey::SmallImage.type,
                  row.sharedDefault)
            << row.what;
        // Puts the common colour back, so the next row does not inherit this one's difference.
        if (row.changed != nullptr)
            SetValue<ColorPDTraits>(row.changed, &Element::GetFillColorPD, ids[2]);
    }
}

// One refresh walks the selection once for the colours, the text orientation, the text alignments and the
// alignments of elements to one another: each command must answer as its own walk of the selection does.
TEST_F(FormatCommandsTest, OneRefreshAnswersTheColoursTextAndAlignmentsAsEachCommandsOwnWalk)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    auto otherFill = Add<Drawing::Rectangle>(Root(), {10, 40, 50, 20});
    auto ellipse = AddEllipse(70);
    auto line = AddLine(100);
    auto image = Add<Drawing::Image>(Root(), {10, 130, 50, 20});
    auto text = Add<Drawing::TextBox>(Root(), {10, 160, 50, 20});
    auto button = Add<Drawing::Button>(Root(), {10, 190, 50, 20});
    auto otherButton = Add<Drawing::Button>(Root(), {10, 220, 50, 20});
    auto input = Add<Drawing::ChannelListInputBox>(Root(), {10, 250, 50, 20});
    // The page belongs to the tab panel and not to the root, so one row can select it together
    // with its own panel.
    auto page = MakeRefCounted<TabPage>();
    auto tabs = Add<TabPanel>(Root(), {100, 100, 200, 200});
    tabs->AppendChild(page.Get());
    auto panel = Add<Drawing::Panel>(Root(), {400, 100, 200, 200});
    // A child of the panel, with coordinates relative to another parent than the root's elements;
    // a row selects it together with that panel.
    auto inside = Add<Drawing::TextBox>(panel.Get(), {10, 10, 50, 20});
    auto locked = Add<Drawing::Button>(Root(), {10, 280, 50, 20});
    // A locked element is included because a shared walk must treat it just as the single commands
    // do.
    locked->SetUserActionsLocked(true);
    const std::vector<ColorId>& ids = project->GetColorTable()->GetColors();
    ASSERT_GE(ids.size(), 3u);
    SetValue<ColorPDTraits>(otherFill.Get(), &Element::GetFillColorPD, ids[2]);
    const ColorId buttonText = Value<ColorPDTraits>(button.Get(), &Element::GetTextColorPD);
    // Picks a colour that surely differs from the button's: if that one is ids[1], it takes
    // ids[2]. The row with two text colours and the last part of the test need the difference.
    SetValue<ColorPDTraits>(otherButton.Get(), &Element::GetTextColorPD, buttonText == ids[1] ? ids[2] : ids[1]);
    // From here the properties are moved apart, so that the toggles and alignments give differing
    // answers and an answer taken from the wrong element would show.
    SetValue<BoolPDTraits>(text.Get(), &Element::GetMultilinePD, true);
    SetValue<BoolPDTraits>(button.Get(), &Element::GetKeepHorizontalPD, true);
    SetValue<HorzAlignmentPDTraits>(text.Get(), &Element::GetHorzAlignmentPD, HorzAlignment::Right);
    SetValue<HorzAlignmentPDTraits>(inside.Get(), &Element::GetHorzAlignmentPD, HorzAlignment::Center);
    SetValue<VertAlignmentPDTraits>(otherButton.Get(), &Element::GetVertAlignmentPD, VertAlignment::Baseline);
    SetValue<VertAlignmentPDTraits>(locked.Get(), &Element::GetVertAlignmentPD, VertAlignment::Bottom);

    // The colour galleries and resets, the orientation group and toggles, the text alignments, the alignments.
    const uint32_t commands[] = {
        OutlineColorCommand,    OutlineColorResetCommand, FillColorCommand,    FillColorResetCommand,
        PatternColorCommand,    PatternColorResetCommand, TextColorCommand,    TextColorResetCommand,
        OrientationGroup,       KeepHorizontalCommand,    MultiLineCommand,    AlignTextLeftCommand,
        CenterTextCommand,      AlignTextRightCommand,    AlignTextTopCommand, AlignTextMiddleCommand,
        AlignTextBottomCommand, AlignTextBaselineCommand, AlignLeftCommand,    AlignRightCommand,
        AlignTopCommand,        AlignBottomCommand,       AlignMiddleCommand,  AlignCenterCommand};
    // Every command is asked for every key, also for those it may not support, because the refusal
    // must match too. Twenty-four commands and four keys make 96 answers for each selection.
    const PropertyKey* keys[] = {&PropertyKey::Enabled, &PropertyKey::BooleanValue, &PropertyKey::SelectedItem,
                                 &PropertyKey::SmallImage};
    // Every answer of the commands, as text: the result, the value's type and the value.
    const auto answers = [&] {
        std::vector<std::string> all;
        for (uint32_t id : commands)
            for (const PropertyKey* key : keys) {
                PropVariant answer;
                const HRESULT hr = table->Find(id)->UpdateProperty(id, *key, nullptr, &answer);
                // The id and the key's name are part of the text, so a mismatch tells which
                // question was answered differently.
                std::string text = std::to_string(id) + " " + key->Name() + ": " +
                                   std::to_string(hr) + " type " + std::to_string(int(answer.GetType())) + " ";
                if (answer.GetType() == VarType::Bool)
                    text += answer.GetBool() ? "true" : "false";
                else if (answer.GetType() == VarType::UInt32)
                    text += std::to_string(answer.GetUInt32());
                else if (answer.GetType() == VarType::Unknown && answer.GetUnknown() != nullptr) {
                    const QImage* bitmap = nullptr;
                    // An image is compared by its corner pixel and not by its pointer, since two
                    // rounds may build separate images of the same colour.
                    static_cast<IUIImage*>(answer.GetUnknown())->GetBitmap(&bitmap);
                    text += bitmap != nullptr ? std::to_string(bitmap->pixel(0, 0)) : "no bitmap";
                }
                all.push_back(text);
            }
        return all;
    };
    struct Row {
        const char* what;
        std::vector<Element*> selected;
    };
    // Covers an empty selection, single kinds, elements that disagree, a child with its parent and
    // the root itself. Order matters in some rows: with the line first, the first element lacks
    // the fill and text properties.
    const Row rows[] = {
        {"nothing", {}},
        {"a rectangle", {rectangle.Get()}},
        {"an image", {image.Get()}},
        {"two fills", {rectangle.Get(), otherFill.Get()}},
        {"shapes of three kinds", {rectangle.Get(), ellipse.Get(), line.Get()}},
        {"a line first", {line.Get(), rectangle.Get(), button.Get()}},
        {"texts of three kinds", {text.Get(), button.Get(), input.Get()}},
        {"two text colours", {button.Get(), otherButton.Get(), text.Get()}},
        {"a text inside a panel", {inside.Get(), panel.Get(), otherButton.Get()}},
        {"a locked button", {locked.Get(), image.Get()}},
        {"a tab page and its panel", {page.Get(), tabs.Get(), text.Get()}},
        {"with the root", {button.Get(), project->GetRootElement(), rectangle.Get()}},
        {"everything",
         {rectangle.Get(), otherFill.Get(), ellipse.Get(), line.Get(), image.Get(), text.Get(), button.Get(),
          otherButton.Get(), input.Get(), tabs.Get(), panel.Get(), inside.Get(), locked.Get()}},
    };
    for (const Row& row : rows) {
        selection->SetElements(row.selected);
        // Asked outside a refresh, so each command works out its answer by itself; this is the
        // reference for the shared round.
        const std::vector<std::string> ownWalks = answers();
        // Selected anew, so that nothing a handler learnt of the selection outside the refresh is kept.
        selection->Clear();
        selection->SetElements(row.selected);
        // Everything asked between the start and the end belongs to one refresh and may share one
        // walk. The end has to follow before the next row changes the selection and asks for its
        // reference answers.
        table->OnRefreshStarting();
        const std::vector<std::string> shared = answers();
        table->OnRefreshEnded();
        // Asserted first, because the loop uses one index for both lists.
        ASSERT_EQ(shared.size(), ownWalks.size());
        for (size_t i = 0; i < shared.size(); ++i)
            EXPECT_EQ(shared[i], ownWalks[i]) << row.what;
    }

    // A selected element's change during the refresh is seen by the next question.
    Select({button.Get(), otherButton.Get()});
    table->OnRefreshStarting();
    PropVariant before, after;
    EXPECT_EQ(
        table->Find(TextColorCommand)->UpdateProperty(TextColorCommand, PropertyKey::SelectedItem, nullptr, &before),
        S_FALSE);
    // The two buttons disagreed, hence S_FALSE above. Giving the second one the first one's colour
    // within the same refresh must turn the answer into S_OK, so a shared result may not outlive a
    // change of a selected element.
    SetValue<ColorPDTraits>(otherButton.Get(), &Element::GetTextColorPD, buttonText);
    EXPECT_EQ(
        table->Find(TextColorCommand)->UpdateProperty(TextColorCommand, PropertyKey::SelectedItem, nullptr, &after),
        S_OK);
    table->OnRefreshEnded();
}

// Swatches are painted for one theme, so a theme change must make the handler drop its items and
// ask the ribbon to list them again. The reference counts show who still holds an old item in
// between.
TEST_F(FormatCommandsTest, AThemeChangeRebuildsTheSwatchesAndEachHolderKeepsOnlyItsOwnReferences)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    Select({rectangle.Get()});
    ColorTable* colors = project->GetColorTable();
    const ColorId id = colors->GetColors().front();
    SwitchTheme(1); // Day
    headless->OpenList(FillColorCommand);
    // Kept before the switch, because the table gives another value for the same id afterwards.
    const uint32_t day = colors->GetArgb(id);
    EXPECT_EQ(SwatchArgb(FillColorCommand, 0), day);
    // A borrowed pointer: it stays valid while the ribbon's list holds the item, which is the case
    // until the list is filled again.
    IUnknown* old = headless->GetState(FillColorCommand)->items.front().Get();
    // The ribbon's list and the handler: two references.
    EXPECT_EQ(old->AddRef(), 3u);
    old->Release();

    // The log is emptied so that the invalidation found below can only come from the theme change.
    headless->ClearLog();
    SwitchTheme(4); // Night
    EXPECT_NE(std::find(headless->GetLog().begin(), headless->GetLog().end(),
                        "Invalidate " + std::to_string(FillColorCommand) + " ItemsSource"),
              headless->GetLog().end());
    // The handler gave up its reference; the ribbon's list still holds its own until filled again.
    EXPECT_EQ(old->AddRef(), 2u);
    old->Release();
    headless->OpenList(FillColorCommand);
    EXPECT_EQ(SwatchArgb(FillColorCommand, 0), colors->GetArgb(id));
    // Shows that the two themes give this id different colours; otherwise the swatch check would
    // also pass with a swatch that was not rebuilt.
    EXPECT_NE(colors->GetArgb(id), day);
}

// Replaces the project's colour table through a colour table file, then raises change events on
// both tables to see which one the galleries listen to.
TEST_F(FormatCommandsTest, AfterAColourTableSwapTheGalleriesListTheNewTableAndIgnoreTheOld)
{
    auto rectangle = Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    Select({rectangle.Get()});
    // An extra reference keeps the old table alive after the swap, because events are still raised
    // on it below.
    RefCountedPtr<ColorTable> old(project->GetColorTable(), addRef);
    auto* root = static_cast<ProjectRootElement*>(project->GetRootElement());
    root->SetDorvGraphVersion(StringBuffer(u"2.0"));
    // Served from memory under the name set next. The colour in it has a name made for this test,
    // so finding it in the gallery proves that the new table is listed.
    host.library.files[u"gallery.colortable"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n"
        "\t\t<Color String=\"TestOnlyGalleryColour;Day=#FF010203\"/>\r\n\t</Colors>\r\n</ThemeCollection>\r\n";
    root->SetColorTableFile(StringBuffer(u"gallery.colortable"));
    // If the file were not taken up, the old table would still be in use and the rest of the test
    // would check nothing.
    ASSERT_NE(project->GetColorTable(), old.Get());
    headless->OpenList(FillColorCommand);
    const std::vector<std::u16string> labels = headless->GetItemLabels(FillColorCommand);
    ASSERT_EQ(labels.size(), project->GetColorTable()->GetColors().size() + 1);
    EXPECT_NE(std::find(labels.begin(), labels.end(), u"TestOnlyGalleryColour"), labels.end());

    // Edits of the old table no longer reach the galleries.
    headless->Refresh();
    // The refresh before this takes care of what the swap left pending, so whatever is logged from
    // here on comes from the events below.
    headless->ClearLog();
    // A read-only table is not edited. The event is raised by hand afterwards in either case, so
    // the check does not depend on it.
    if (!old->IsReadOnly())
        old->SetArgbAllThemes(old->GetColors().front(), 0xFF123456);
    RaiseEvent<ColorTable::ColorArgbChangedEvent>(old.Get(), old.Get(), ColorTableEventArgs{0, old->GetColors().front()});
    EXPECT_TRUE(headless->GetLog().empty());
    // Edits of the new one do.
    ColorTable* current = project->GetColorTable();
    // The counterpart to the silence above: an event raised in the same way does reach the
    // galleries when it comes from the current table.
    RaiseEvent<ColorTable::ColorArgbChangedEvent>(current, current, ColorTableEventArgs{0, current->GetColors().front()});
    EXPECT_FALSE(headless->GetLog().empty());
}

// Twenty elements change in one command, yet a toggle has to be invalidated once, not twenty
// times. Until the ribbon asks again, further invalidations of the same command would add nothing.
TEST_F(FormatCommandsTest, AChangeOfManySelectedElementsInvalidatesEachCommandOncePerRefresh)
{
    std::vector<Element*> elements;
    // Holds the references, while the other vector passes plain pointers to the selection.
    std::vector<RefCountedPtr<Drawing::Rectangle>> keep;
    for (int i = 0; i < 20; ++i) {
        keep.push_back(Add<Drawing::Rectangle>(Root(), {10.0f + i, 10, 50, 20}));
        elements.push_back(keep.back().Get());
    }
    selection->SetElements(elements);
    // The ribbon has asked for its states and the log is empty, so the counts below start from
    // zero.
    headless->Refresh();
    headless->ClearLog();
    // Compares whole log lines, so an invalidation of another property or of another command is
    // not counted.
    auto count = [this](const std::string& line) {
        return std::count(headless->GetLog().begin(), headless->GetLog().end(), line);
    };
    Toggle(LargeCheckerboardCommand, true);
    EXPECT_EQ(count("Invalidate " + std::to_string(LargeCheckerboardCommand) + " BooleanValue"), 1);
    EXPECT_TRUE(headless->GetState(LargeCheckerboardCommand)->booleanValue);
    // After the ribbon asked again, the next change invalidates again.
    headless->Refresh();
    // The log was not cleared, so 2 is the one from the toggle plus one more. The change is made
    // on the fourth rectangle, directly and without a command: a single selected element, even one
    // that is not first, is enough to invalidate the toggle.
    keep[3]->SetFillPattern(FillPattern::SmallWaves);
    EXPECT_EQ(count("Invalidate " + std::to_string(LargeCheckerboardCommand) + " BooleanValue"), 2);
}
