/*
 * Writes a typed date or time, handed over as a number, into a local retain value. The key is the
 * property this class adds. WriteValue looks the entry up by that key at each write, so a changed
 * key takes effect with the next one, and it does nothing when the service or the entry is absent.
 */
#include "DrawingD2D/WindowsUserActions/SetDateTimeToRetainValueTEA.h"

#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingD2D/WindowsUserActions/RetainValue.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

namespace {

// The "VAR" given here is also the initial value of _retainKey in the header; change the two
// together.
struct Descriptors {
    // Written, never shown: the grid offers the action no more.
    static inline StaticValuePropertyDescriptor<StringPDTraits> retainKeyPD{
        u"RetainKey", u"The key of the retain value.", nullptr, false, true, StringBuffer(u"VAR"),
        Members<&SetDateTimeToRetainValueTEA::GetRetainKey, &SetDateTimeToRetainValueTEA::SetRetainKey>{}};
    static inline PropertyDescriptor* const table[] = {&retainKeyPD};
};

using D = Descriptors;

} // namespace

const Type SetDateTimeToRetainValueTEA::StaticType(
    u"SetDateTimeToRetainValueTEA", u"Set Date/Time to Retain value (Obsolete)", &SetDateTimeTEABase::StaticType,
    [] { return static_cast<Object*>(new SetDateTimeToRetainValueTEA()); }, D::table, std::size(D::table));

void SetDateTimeToRetainValueTEA::SetRetainKey(const StringBuffer& key)
{
    D::retainKeyPD.SetIfChanged(this, _retainKey, key);
}

// A Float value always takes a decimal number.
void SetDateTimeToRetainValueTEA::WriteValue(IDrawingApplication* application, uint32_t value)
{
    ILocalRetainService* service = HostOf(application).GetLocalRetainService();
    if (service == nullptr)
        return;
    // The entry is set from text, so the number goes in as decimal digits: 1500 becomes "1500".
    if (RetainValue* entry = service->GetRetainValue(_retainKey, FloatRetainValueType))
        entry->SetValueFromText(StringBuffer::Formatted(u"%d", static_cast<int32_t>(value)).View());
}

} // namespace Drawing::Windows
