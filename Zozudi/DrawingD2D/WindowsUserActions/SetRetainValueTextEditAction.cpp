/*
 * Puts a text box's text into the service's own retain value, looked up by the key and type that
 * the base class keeps. The action holds no value itself, so the two properties serve to find the
 * entry.
 */
#include "DrawingD2D/WindowsUserActions/SetRetainValueTextEditAction.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/TextBox.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetRetainValueTextEditAction");

namespace {

PropertyDescriptor* const table[] = {&SetRetainValueUserAction::GetRetainKeyPD(),
                                     &SetRetainValueUserAction::GetRetainValueTypePD()};

} // namespace

const Type SetRetainValueTextEditAction::StaticType(
    u"SetRetainValueTextEditAction", u"Set Retain Value", nullptr,
    [] { return static_cast<Object*>(new SetRetainValueTextEditAction()); }, table, std::size(table));

// A text the entry cannot take changes nothing, and nothing is reported.
void SetRetainValueTextEditAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const auto* textBox = dynamic_cast<TextBox*>(GetOwner());
    DRAWING_ASSERT(textBox != nullptr, u"textBox != nullptr");
    // Without an entry, as when the host has no retain service, the text is dropped.
    if (RetainValue* entry = GetServiceEntry(application))
        entry->SetValueFromText(textBox->GetText().View());
}

} // namespace Drawing::Windows
