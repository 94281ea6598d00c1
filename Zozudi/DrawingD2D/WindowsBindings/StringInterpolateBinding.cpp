/*
 * Joins a list of sub-strings into one text and writes it to the target property. The list is a
 * collection object whose changed event leads to Recompute, which rebuilds the whole text. Two
 * links to the list are kept in step: its data provider follows the binding's own attachment, and
 * its event subscription lasts from Start to Stop. Replacing the list moves both links to the new
 * one.
 */
#include "DrawingD2D/WindowsBindings/StringInterpolateBinding.h"

#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct StringInterpolateBindingDescriptors {
    // The setter takes the general collection interface; SetSubStringList does the narrowing to
    // the string collection.
    static inline TypedObjectPropertyDescriptor<IPropertyCollectionObject> subStringListPD{
        u"SubStringList", nullptr, nullptr, true, true, nullptr,
        [](const Object* object) { return static_cast<const StringInterpolateBinding*>(object)->GetSubStringList(); },
        [](Object* object, IPropertyCollectionObject* list) {
            static_cast<StringInterpolateBinding*>(object)->SetSubStringList(list);
        }};

    static inline PropertyDescriptor* const table[] = {&subStringListPD};
};

using D = StringInterpolateBindingDescriptors;

} // namespace

const Type StringInterpolateBinding::StaticType(
    u"StringInterpolateBinding", u"String Interpolate Binding", &Binding::StaticType,
    [] { return static_cast<Object*>(new StringInterpolateBinding()); }, D::table, std::size(D::table));

StringInterpolateBinding::StringInterpolateBinding() : _subStrings(MakeRefCounted<StringPropertyCollectionObject>())
{
}

// A shared collection would be attached twice when both bindings are in a drawing, and an edit of the copy
// (the bind dialog's working copy) would reach the original.
StringInterpolateBinding::StringInterpolateBinding(const StringInterpolateBinding& other)
    : TypedBinding(other), IFormulaBinding(other)
{
    // The new collection already counts one reference, which adoptRef takes over; adding another
    // would leak it.
    if (other._subStrings)
        _subStrings = RefCountedPtr<StringPropertyCollectionObject>(
            new StringPropertyCollectionObject(*other._subStrings), adoptRef);
}

// The event holds a raw this pointer, so a binding destroyed while started has to unsubscribe
// first.
StringInterpolateBinding::~StringInterpolateBinding()
{
    if (_subscribed != nullptr)
        UnsubscribeEvent<PropertyChangedEvent>(_subscribed, &OnSubStringChanged, this);
}

void StringInterpolateBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"String Interpolate");
}

const char16_t* StringInterpolateBinding::GetDescription() const
{
    return u"Binds property to String Interpolate which is a method of concatenating, formatting and manipulating "
           u"strings.";
}

void StringInterpolateBinding::AttachDataProvider(IDataProvider* newDP)
{
    // The sub-strings are attached before the binding itself, and DetachDataProvider keeps the
    // same order.
    if (_subStrings)
        _subStrings->AttachDataProvider(newDP);
    Binding::AttachDataProvider(newDP);
}

void StringInterpolateBinding::DetachDataProvider(IDataProvider* oldDP)
{
    if (_subStrings)
        _subStrings->DetachDataProvider(oldDP);
    Binding::DetachDataProvider(oldDP);
}

void StringInterpolateBinding::Start()
{
    // A repeated Start does not subscribe twice but still writes the text again.
    if (_subscribed == nullptr && _subStrings) {
        _subscribed = _subStrings.Get();
        SubscribeEvent<PropertyChangedEvent>(_subscribed, &OnSubStringChanged, this);
    }
    Recompute();
}

void StringInterpolateBinding::Stop()
{
    if (_subscribed == nullptr)
        return;
    UnsubscribeEvent<PropertyChangedEvent>(_subscribed, &OnSubStringChanged, this);
    _subscribed = nullptr;
}

void StringInterpolateBinding::SetSubStringList(IPropertyCollectionObject* list)
{
    // A collection of another class becomes null here and clears the list, just as passing null
    // does. The binding adds its own reference and leaves the caller's alone.
    RefCountedPtr<StringPropertyCollectionObject> next(dynamic_cast<StringPropertyCollectionObject*>(list), addRef);
    if (next == _subStrings)
        return;
    // _subscribed is a plain pointer to the old list, which may be freed by the assignment below,
    // so the subscription has to end before that.
    const bool started = _subscribed != nullptr;
    if (started)
        Stop();
    // The sub-strings' bindings follow the binding's attachment.
    if (IDataProvider* dp = GetDataProvider()) {
        if (_subStrings)
            _subStrings->DetachDataProvider(dp);
        if (next)
            next->AttachDataProvider(dp);
    }
    // Handlers of the first event still see the old list, handlers of the second the new one.
    const EventArgs args{&D::subStringListPD, -1, -1};
    OnPropertyChanging(args);
    _subStrings = std::move(next);
    OnPropertyChanged(args);
    // Start subscribes to the new list and writes its text at once.
    if (started)
        Start();
}

void StringInterpolateBinding::OnSubStringChanged(void* context, Object*, const EventArgs&)
{
    static_cast<StringInterpolateBinding*>(context)->Recompute();
}

void StringInterpolateBinding::Recompute()
{
    // Plain concatenation: no character of a sub-string is interpreted.
    StringBuffer text;
    // Sub-strings "A", "" and "B" give "AB"; without a list the text is empty, and that is written
    // too.
    if (_subStrings) {
        for (uint32_t i = 0; i < _subStrings->GetCount(); ++i)
            text.Append(_subStrings->GetValueAt(i));
    }
    SetValue(text);
}

} // namespace Drawing::Windows
