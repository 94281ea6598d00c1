#pragma once

#include <string_view>

#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

struct EnumNameValuePair;

// The source the descriptor templates report broken invariants under.
inline constexpr char16_t PropertyDescriptorsHeaderSource[] = u"Zozudi/DrawingLib/PropertyDescriptors.h";

// A property whose value is an attribute in the file: read and written as text, compared with a default.
class ValuePropertyDescriptor : public PropertyDescriptor {
public:
    ValuePropertyDescriptor(StringBuffer name, const char16_t* helpText, const char16_t* category, bool browsable,
                            bool serializable, bool hasDefaultValue)
        : PropertyDescriptor(std::move(name), helpText, category, browsable, serializable),
          _hasDefaultValue(hasDefaultValue)
    {
    }

    ValuePropertyDescriptor* AsValuePD() override { return this; }

    // The names the property grid offers; null unless the value is an enum.
    virtual const EnumNameValuePair* GetEnumNameValuePairs() const { return nullptr; }

    // Both require a default (test HasDefaultValue first): whether the object's value differs from it, and
    // setting it.
    virtual bool IsNonDefault(const Object* object) const = 0;
    virtual void ResetToDefault(Object* object) const = 0;

    // Parses and sets; false, with the property unchanged, when the text does not parse.
    virtual bool SetValueFromText(Object* object, std::u16string_view text) const = 0;
    virtual void GetValueText(const Object* object, StringBuffer& text) const = 0;

    // For writers, one look at the value: AtDefault where HasDefaultValue and not IsNonDefault; Written when
    // GetValueText's text is plain (PutPlainText), put at out (room for PlainTextRoom bytes) with end after
    // it; otherwise NotPlain. Numbers, names and flags are plain, so most values never become UTF-16 text.
    virtual PlainValue GetPlainValueText(const Object* object, char* out, char*& end) const
    {
        (void)out;
        (void)end;
        return HasDefaultValue() && !IsNonDefault(object) ? PlainValue::AtDefault : PlainValue::NotPlain;
    }

    // For writers, which ask every property of every object: a plain function answering whether the object's
    // value is at the default, as !IsNonDefault does, from the two places the descriptor names; no function
    // where the descriptor has no default or no such test (then ask GetPlainValueText).
    struct AtDefaultTest {
        bool (*test)(const void* first, const void* second, const Object* object) = nullptr;
        const void* first = nullptr;
        const void* second = nullptr;

        explicit operator bool() const noexcept { return test != nullptr; }
        bool operator()(const Object* object) const { return test(first, second, object); }
    };
    virtual AtDefaultTest GetAtDefaultTest() const { return {}; }
    // With the default test passed: the value's plain text at out (room for PlainTextRoom bytes), as
    // GetPlainValueText writes it, returning its end, or null where the text is not plain. Null where the
    // descriptor has no such function.
    using PlainTextPut = char* (*)(const ValuePropertyDescriptor& descriptor, const Object* object, char* out);
    virtual PlainTextPut GetPlainTextPut() const { return nullptr; }

    // A new descriptor of the same value type for a property that a frame exports under the given name.
    // The owner (the frame) deletes it.
    virtual ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view name, Object* owner) const = 0;

    bool HasDefaultValue() const noexcept { return _hasDefaultValue; }

    // A secret (a password): the property grid shows the value masked.
    virtual bool IsSecret() const { return false; }

protected:
    // The notifications of a plain value change, {this, -1, -1}.
    void RaiseValueChanging(Object* object) const;
    void RaiseValueChanged(Object* object) const;

    bool _hasDefaultValue;
};

} // namespace Drawing
