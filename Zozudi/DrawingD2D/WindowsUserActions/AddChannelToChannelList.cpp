/*
 * Takes the text of the owning input box and adds it to the nearest channel list among the
 * siblings, as a number, as names or as both. Execute first checks the owner and the list, then
 * scans the text, and finally writes the box: empty after names or a refused number, otherwise the
 * following channel number. The stored channel number follows the same steps, so it changes with
 * each run that gets past the two checks.
 */
#include "DrawingD2D/WindowsUserActions/AddChannelToChannelList.h"

#include "DrawingD2D/CChannelNum.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Elements/ChannelListInputBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct AddChannelToChannelListDescriptors {
    // No default: the number is always written.
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber",
        nullptr,
        nullptr,
        true,
        true,
        std::nullopt,
        Members<&AddChannelToChannelList::GetChannelNumber, &AddChannelToChannelList::SetChannelNumber>{}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = AddChannelToChannelListDescriptors;

const Type AddChannelToChannelList::StaticType(
    u"AddChannelToChannelList", u"Add Channel Number to the Channel List ", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AddChannelToChannelList()); }, D::table, std::size(D::table));

void AddChannelToChannelList::SetChannelNumber(uint32_t channelNumber)
{
    D::channelNumberPD.SetIfChanged(this, _channelNumber, channelNumber);
}

namespace {

bool IsChannelList(const Element* element)
{
    // The exact match on the type is what permits the static_cast on the result of
    // FindNearestSibling in Execute.
    return IsExactly(element, ChannelList::StaticType);
}

} // namespace

void AddChannelToChannelList::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // The owner may also be a button or a check box, so the cast is tested before anything is
    // changed.
    auto* box = dynamic_cast<ChannelListInputBox*>(GetOwner());
    if (box == nullptr)
        throw Exception(StringBuffer(u"Add Channel Number to the Channel List needs a ChannelListInputBox: a button or "
                                     u"a check box has no channel number to add."));
    auto* list = static_cast<ChannelList*>(FindNearestSibling(&IsChannelList));
    if (list == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a ChannelList element among the siblings of the clickaction "
                                     u"('siblings' = children of the same Panel, TabPage etc.)"));
    const StringBuffer text = box->GetText();
    // Starts at 0, which the code below takes to mean that no number was entered.
    int32_t number = 0;
    ScanInt32(text.View(), number);
    // The entered number is kept without notifications, as the next one is below.
    _channelNumber = static_cast<uint32_t>(number);
    // Zero is not offered to the list as a number: the text is tried as names alone, and the box
    // is emptied for the next entry.
    if (_channelNumber == 0) {
        list->AddChannelsByName(text);
        box->SetText(StringBuffer());
        return;
    }
    const bool added = list->AddChannelNumber(_channelNumber);
    // A numeric text may also name channels.
    list->AddChannelsByName(text);
    // When the list did not add the number, there is no next one to suggest. The box is cleared,
    // but _channelNumber keeps the entered value.
    if (!added) {
        box->SetText(StringBuffer());
        return;
    }
    CChannelNum next(99, 8, 99, _channelNumber);
    // Validity is tested on the entered number, before the increment; an invalid one gives 0
    // instead of a successor.
    _channelNumber = CChannelNum::Standard().IsValid(_channelNumber) ? next.Increment().GetCurrent() : 0;
    // Pads with zeros to five digits, so 42 is shown as 00042 and the 0 of an invalid number as
    // 00000.
    box->SetText(StringBuffer::Formatted(u"%05d", _channelNumber));
}

} // namespace Drawing::Windows
