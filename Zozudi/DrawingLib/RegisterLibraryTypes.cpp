/*
 * Enters the library's classes in the type registry by passing the StaticType of one class after
 * another to Type::Register. The work happens on the first call, and a static flag turns later
 * calls into no-ops. The startup fonts are set before the first type is registered. From there the
 * order of the statements is the data: it runs from the general object types through elements,
 * bindings, events, conversions, symbols, variables and actions to the rectangular family and the
 * roots. A class that gets no line here is not registered by this function, even if its header is
 * included.
 */
#include "DrawingLib/ApplicationEvents/ValueChangedEvent.h"
#include "DrawingLib/ApplicationEvents/ValueCompareEvent.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Bindings/UnitConversionBinding.h"
#include "DrawingLib/Bindings/ValueCompareBinding.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToFloatConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToStringConvertParams.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "DrawingLib/ConvertParams/DoubleToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToColorConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToColorConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/FillBar.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/Elements/Map.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/Symbols/SymbolAlias.h"
#include "DrawingLib/Symbols/SymbolDefinition.h"
#include "DrawingLib/Symbols/TypedSymbol.h"
#include "DrawingLib/UserActions/ChangeLanguageUserAction.h"
#include "DrawingLib/UserActions/ClearTrailUserAction.h"
#include "DrawingLib/UserActions/CloseFrameUserAction.h"
#include "DrawingLib/UserActions/MapPZRUserAction.h"
#include "DrawingLib/UserActions/NavigateBackwardUserAction.h"
#include "DrawingLib/UserActions/NavigateForwardUserAction.h"
#include "DrawingLib/UserActions/NavigateToAddressUserAction.h"
#include "DrawingLib/UserActions/NavigateToIndexUserAction.h"
#include "DrawingLib/UserActions/NavigateToNextUserAction.h"
#include "DrawingLib/UserActions/NavigateToPreviousUserAction.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"
#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"
#include "DrawingLib/UserActions/SavedProperty.h"
#include "DrawingLib/Variables/BoolVariableSetter.h"
#include "DrawingLib/Variables/FloatVariableSetter.h"
#include "DrawingLib/Variables/StringVariableSetter.h"
#include "DrawingLib/Variables/SystemVariable.h"
#include "DrawingLib/Variables/VariableCollection.h"

namespace Drawing {

// Takes no arguments and reports nothing back, so a caller can't tell whether this call did the
// work or an earlier one had. To add a type, include its header and put its line at the position
// it should have in the lists; adding it at the end of a group also moves every later type down by
// one.
void RegisterLibraryTypes()
{
    // Registration order is the order of creatable-type lists: keep it as the system lists its classes.
    static bool registered = false;
    // A second pass would hand the same StaticType objects to Type::Register again and set the
    // startup fonts again, so repeated calls leave here.
    if (registered)
        return;
    // Set before the work rather than after it, so a nested call made while the types are being
    // registered returns at once instead of starting over. It also means that a first call cut
    // short by an exception is not repeated by the next one.
    registered = true;

    // Under the same guard as the registrations, so the fonts are set once and before any type is
    // registered by this function.
    SetStartupFonts();

    Type::Register(Object::StaticType);
    Type::Register(BindableObject::StaticType);

    // The drawing elements, one line each in the order their files register; an element still to be built
    // keeps its place as a comment, to become its registration line. Frame bases, the navigation-action base
    // and the binding base have no type name and are not registered.
    Type::Register(Element::StaticType);
    Type::Register(Bezier::StaticType);
    Type::Register(Button::StaticType);
    // RadarChartPoint has a type of its own and needs its own line; registering RadarChart does
    // not stand in for it. No include above is named after it, so its declaration arrives through
    // another header.
    Type::Register(RadarChartPoint::StaticType);
    Type::Register(RadarChart::StaticType);
    Type::Register(ChannelListInputBox::StaticType);
    Type::Register(CheckBox::StaticType);
    Type::Register(Ellipse::StaticType);
    Type::Register(FillBar::StaticType);
    Type::Register(Frame::StaticType);
    Type::Register(FrameElement::StaticType);
    Type::Register(FloatingFrame::StaticType);
    // A binding by its header's folder, but its place is here between FloatingFrame and Image.
    // Moving it down to the other bindings would change its position in the registration order.
    Type::Register(FrameBinding::StaticType);
    Type::Register(Image::StaticType);
    Type::Register(Line::StaticType);
    Type::Register(ListView::StaticType);
    Type::Register(Map::StaticType);
    Type::Register(NavFrame::StaticType);
    Type::Register(Panel::StaticType);
    // PolyLine comes before Point here, while the includes have them the other way round. The
    // include order has no effect on registration, so sorting the includes is harmless and sorting
    // these lines is not.
    Type::Register(PolyLine::StaticType);
    Type::Register(Point::StaticType);
    Type::Register(Rectangle::StaticType);
    Type::Register(Slider::StaticType);
    Type::Register(TabPage::StaticType);
    Type::Register(TabPanel::StaticType);
    // (TextBox registers with the rectangular family, below.)

    // The binding base has no type name and is not registered; its kinds name it as their base.
    Type::Register(RangeFormulaBinding::StaticType);
    Type::Register(UnitConversionBinding::StaticType);
    Type::Register(ValueCompareBinding::StaticType);
    // The SelectFirst bindings are separate classes, one for each kind of result, and each has its
    // own StaticType. A further kind needs a further line; the ones present do not cover it.
    Type::Register(SelectFirstColorBinding::StaticType);
    Type::Register(SelectFirstTextBinding::StaticType);
    Type::Register(SelectFirstFloatBinding::StaticType);
    Type::Register(SelectFirstCoordBinding::StaticType);
    Type::Register(SelectFirstBoolBinding::StaticType);
    Type::Register(SelectFirstFlashStateBinding::StaticType);
    Type::Register(SelectFirstInt32Binding::StaticType);
    Type::Register(SelectFirstUInt32Binding::StaticType);
    Type::Register(SelectFirstChannelNumberBinding::StaticType);

    // Application events; their shared base has no type name.
    Type::Register(ValueChangedEvent::StaticType);
    Type::Register(ValueCompareEvent::StaticType);

    Type::Register(ConvertParams::StaticType);
    Type::Register(BoolToColorConvertParams::StaticType);
    Type::Register(BoolToFloatConvertParams::StaticType);
    // The path, translatable and NT string variants are three registrations, although the includes
    // show a single bool-to-string header. Comparing the number of includes with the number of
    // lines therefore does not show whether a type was forgotten.
    Type::Register(BoolToPathConvertParams::StaticType);
    Type::Register(BoolToTranslatableStringConvertParams::StaticType);
    Type::Register(BoolToNTStringConvertParams::StaticType);
    Type::Register(DateTimeToStringConvertParams::StaticType);
    Type::Register(DoubleToStringConvertParams::StaticType);
    Type::Register(FloatToCoordConvertParams::StaticType);
    Type::Register(FloatToStringConvertParams::StaticType);
    // Follows FloatToStringConvertParams here, the reverse of the include order.
    Type::Register(FloatToDateTimeStringConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToColorConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToStringConvertParams::StaticType);
    Type::Register(PatrolTimerStatusToBoolConvertParams::StaticType);
    // The class name is shorter than that of its header,
    // StringToTranslatableStringConvertParams.h, so a search for the header's name does not find
    // this line.
    Type::Register(StringToTranslatableConvertParams::StaticType);
    Type::Register(UInt32ToBoolConvertParams::StaticType);
    Type::Register(UInt32ToColorConvertParams::StaticType);
    Type::Register(UInt32ToStringConvertParams::StaticType);
    // Comes from the Colors folder but closes the conversion group, ahead of the symbols.
    Type::Register(ColorTable::StaticType);

    // Symbols, variables and the library's own user actions. The user-action base, the navigate base and
    // the three typed setter bases have no type name and are not registered.
    Type::Register(Symbol::StaticType);
    Type::Register(DoubleSymbol::StaticType);
    Type::Register(SymbolAlias::StaticType);
    Type::Register(SymbolDefinition::StaticType);
    // The general variable type comes first, then the bool, float and string ones, with
    // SystemVariable and the collection after them.
    Type::Register(MimicVariable::StaticType);
    Type::Register(BoolVariable::StaticType);
    Type::Register(FloatVariable::StaticType);
    Type::Register(StringVariable::StaticType);
    Type::Register(SystemVariable::StaticType);
    Type::Register(VariableCollection::StaticType);
    // Lives with the user actions in the source tree and is registered just ahead of them.
    Type::Register(SavedProperty::StaticType);
    // The one entry here that needs a namespace qualifier; the others are found by their plain
    // names from inside Drawing.
    Type::Register(Windows::ChangeLanguageUserAction::StaticType);
    Type::Register(ClearTrailUserAction::StaticType);
    Type::Register(CloseFrameUserAction::StaticType);
    Type::Register(MapPZRUserAction::StaticType);
    Type::Register(ResetMapCameraUserAction::StaticType);
    Type::Register(ResetMapCameraRotationUserAction::StaticType);
    // The navigation actions run address, backward, forward, next, previous, index. The index
    // action is last here, although its include directly follows the address one.
    Type::Register(NavigateToAddressUserAction::StaticType);
    Type::Register(NavigateBackwardUserAction::StaticType);
    Type::Register(NavigateForwardUserAction::StaticType);
    Type::Register(NavigateToNextUserAction::StaticType);
    Type::Register(NavigateToPreviousUserAction::StaticType);
    Type::Register(NavigateToIndexUserAction::StaticType);
    Type::Register(OpenFrameUserAction::StaticType);
    // The setters run float, bool, string, while the variables above run bool, float, string. The
    // two groups are ordered independently, so do not align one with the other.
    Type::Register(FloatVariableSetter::StaticType);
    Type::Register(BoolVariableSetter::StaticType);
    Type::Register(StringVariableSetter::StaticType);

    // The rectangular family and the roots register in one group, after the elements.
    Type::Register(RectangularElement::StaticType);
    Type::Register(SizableRectangularElement::StaticType);
    Type::Register(MovableSizableRectangularElement::StaticType);
    Type::Register(RotatableRectangularElement::StaticType);
    Type::Register(RootElement::StaticType);
    Type::Register(FrameRootElement::StaticType);
    Type::Register(ProjectRootElement::StaticType);
    // Kept apart from the other elements and last of all, so a line added below it would register
    // after the whole library.
    Type::Register(TextBox::StaticType);
}

} // namespace Drawing
