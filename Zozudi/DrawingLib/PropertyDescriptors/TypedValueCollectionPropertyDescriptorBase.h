/*
 * Joins an owner's insert and read functions to the text conversions of T, so that files and
 * editors can handle entries without knowing their type. Text coming in is parsed by T and then
 * inserted; an entry going out is fetched by value and formatted by T, as plain bytes where
 * possible and otherwise through a StringBuffer. Either function may be null, and each method then
 * has its own quiet answer.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"

namespace Drawing {

// A value collection whose entries are values of the traits T, read and written in T's text form.
template <typename T>
class TypedValueCollectionPropertyDescriptorBase : public ValueCollectionPropertyDescriptor {
public:
    using ValueType = typename T::ValueType;
    using InsertFunction = void (*)(Object* object, uint32_t index, const ValueType& value);
    using ItemAtFunction = ValueType (*)(const Object* object, uint32_t index);

    TypedValueCollectionPropertyDescriptorBase(const char16_t* name, const char16_t* helpText,
                                               const char16_t* category, bool browsable, bool serializable,
                                               bool flag, CountFunction count, RemoveAtFunction removeAt,
                                               const char16_t* entryElementName,
                                               const char16_t* entryAttributeName, InsertFunction insert,
                                               ItemAtFunction itemAt)
        : ValueCollectionPropertyDescriptor(name, helpText, category, browsable, serializable, flag, count, removeAt,
                                            entryElementName, entryAttributeName),
          _insert(insert),
          _itemAt(itemAt)
    {
    }

    bool InsertFromText(Object* object, uint32_t index, std::u16string_view text) const override
    {
        ValueType value{};
        // Parsing comes before the insertion, so refused text leaves the collection as it was.
        // False covers both a missing insert function and text that T cannot read.
        if (_insert == nullptr || !T::FromString(text, value))
            return false;
        _insert(object, index, value);
        return true;
    }

    void GetEntryText(const Object* object, uint32_t index, StringBuffer& text) const final
    {
        if (_itemAt == nullptr) {
            text.Clear();
            return;
        }
        T::ToString(_itemAt(object, index), text);
    }

    char* GetPlainEntryText(const Object* object, uint32_t index, char* out) const final
    {
        // An unmoved end means that nothing was written, the empty text that GetEntryText also
        // gives here; null would instead mean that the entry has no plain form.
        if (_itemAt == nullptr)
            return out;
        // Decided at compile time: traits without ToPlainText still compile and answer null for
        // each entry, which sends the caller to GetEntryText.
        if constexpr (requires(const ValueType& value) { T::ToPlainText(value, out); })
            return T::ToPlainText(_itemAt(object, index), out);
        else
            return nullptr;
    }

    const char16_t* GetEntryDataTypeName() const override { return T::GetDataTypeName(); }
    // Needs both directions: a list that can insert but not remove answers false, although Insert
    // and InsertFromText still work on it.
    bool CanModify() const override { return _insert != nullptr && HasRemoveAt(); }

    void Insert(Object* object, uint32_t index, const ValueType& value) const
    {
        // Without an insert function the value is dropped silently, whereas InsertFromText reports
        // false.
        if (_insert != nullptr)
            _insert(object, index, value);
    }

    ValueType GetItem(const Object* object, uint32_t index) const
    {
        // The fallback looks the same as a stored default value, so a caller cannot tell the two
        // apart. The index is passed on unchecked.
        return _itemAt != nullptr ? _itemAt(object, index) : ValueType();
    }

private:
    InsertFunction _insert;
    ItemAtFunction _itemAt;
};

} // namespace Drawing
