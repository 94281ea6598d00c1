/*
 * Switches one element's text between two strings that the caller supplies. Redo and Undo share
 * SetText, which asks the element for its text property at each call instead of keeping the
 * descriptor.
 */
#include "EditActions/SetTextEA.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

using namespace Drawing;

namespace {

// The report keeps the source and line it has always named, whichever file the action lives in.
constexpr const char16_t* reportedSource = u"ViewStates\\EditTextVS";
constexpr int32_t reportedLine = 42;

} // namespace

UndoRedoSetText::UndoRedoSetText(Element* element, StringBuffer oldText, StringBuffer newText)
    : UndoRedoAction(u"Edit text"),
      _element(element, addRef),
      _oldText(std::move(oldText)),
      _newText(std::move(newText))
{
    if (element->GetTextPD() == nullptr)
        AssertFailed(u"element->GetTextPD() != nullptr", reportedSource, reportedLine);
}

void UndoRedoSetText::SetText(const StringBuffer& text)
{
    PropertyDescriptor* descriptor = _element->GetTextPD();
    // Nothing is written when the element has no text property or AsValuePD gives null.
    if (ValuePropertyDescriptor* value = descriptor != nullptr ? descriptor->AsValuePD() : nullptr)
        value->SetValueFromText(_element.Get(), text.View());
}
