#include "DrawingD2D/WindowsUserActions/SetRetainValueSDA.h"

#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Slider.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetRetainValueSDA");

namespace {

PropertyDescriptor* const table[] = {&SetRetainValueUserAction::GetRetainKeyPD(),
                                     &SetRetainValueUserAction::GetRetainValueTypePD()};

} // namespace

const Type SetRetainValueSDA::StaticType(
    u"SetRetainValueSDA", u"Set Retain Value From Slider", nullptr,
    [] { return static_cast<Object*>(new SetRetainValueSDA()); }, table, std::size(table));

// A Bool entry takes "above 0"; a Float entry the value itself (a text would keep six digits only); a String
// entry its "%g" text.
void SetRetainValueSDA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const auto* slider = dynamic_cast<Slider*>(GetOwner());
    DRAWING_ASSERT(slider != nullptr, u"slider != nullptr");
    RetainValue* entry = GetServiceEntry(application);
    const float value = slider->GetValue();
    if (auto* boolEntry = dynamic_cast<BoolRetainValue*>(entry))
        boolEntry->SetValue(value > 0);
    else if (auto* floatEntry = dynamic_cast<FloatRetainValue*>(entry))
        floatEntry->SetValue(value);
    else if (entry != nullptr)
        entry->SetValueFromText(StringBuffer::Formatted(u"%g", static_cast<double>(value)).View());
}

} // namespace Drawing::Windows
