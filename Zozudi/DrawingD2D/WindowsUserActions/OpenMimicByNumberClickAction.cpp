/*
 * Defines an action that asks the play window, rather than the application, to open the mimic with
 * the stored number. The number is set through the property descriptor or the setter, and Execute
 * passes it on without checking it.
 */
#include "DrawingD2D/WindowsUserActions/OpenMimicByNumberClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct OpenMimicByNumberClickActionDescriptors {
    // The property is registered as MimicNamePD although its value is a number. It passes nullopt
    // where other descriptors give their starting value, while the field itself starts at 0.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> mimicNamePD{
        u"MimicNamePD",
        u"The mimic number as used in QAX.",
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&OpenMimicByNumberClickAction::GetMimicNumber, &OpenMimicByNumberClickAction::SetMimicNumber>{}};
    static inline PropertyDescriptor* const table[] = {&mimicNamePD};
};

using D = OpenMimicByNumberClickActionDescriptors;

const Type OpenMimicByNumberClickAction::StaticType(
    u"OpenMimicByNumberClickAction", u"Open Mimic by Number", &UserAction::StaticType,
    [] { return static_cast<Object*>(new OpenMimicByNumberClickAction()); }, D::table, std::size(D::table));

void OpenMimicByNumberClickAction::SetMimicNumber(uint32_t mimicNumber)
{
    D::mimicNamePD.SetIfChanged(this, _mimicNumber, mimicNumber);
}

void OpenMimicByNumberClickAction::Execute(IDrawingApplication*, IPlayWindow* playWindow, IProject*)
{
    PlayWindowOf(playWindow).OpenMimicByNumber(_mimicNumber);
}

} // namespace Drawing::Windows
