#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/PropertyDescriptors/CollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"

namespace Drawing {

// An ordered list of values. In a file it is a child element named after the property holding one entry
// element per value, the value in one attribute: for a Bézier curve's points "Point" elements with a
// "Coord" attribute. A descriptor without functions (a list that can be neither read nor written) counts 0.
class ValueCollectionPropertyDescriptor : public CollectionPropertyDescriptor {
public:
    using CountFunction = uint32_t (*)(const Object* object);
    using RemoveAtFunction = void (*)(Object* object, uint32_t index);

    ValueCollectionPropertyDescriptor(const char16_t* name, const char16_t* helpText, const char16_t* category,
                                      bool browsable, bool serializable, bool flag, CountFunction count,
                                      RemoveAtFunction removeAt, const char16_t* entryElementName,
                                      const char16_t* entryAttributeName)
        : CollectionPropertyDescriptor(StringBuffer(name), helpText, category, browsable, serializable),
          _flag(flag),
          _count(count),
          _removeAt(removeAt),
          _entryElementName(entryElementName),
          _entryAttributeName(entryAttributeName)
    {
    }

    ValueCollectionPropertyDescriptor* AsValueCollectionPD() override { return this; }

    uint32_t GetCount(const Object* object) const override { return _count != nullptr ? _count(object) : 0; }

    // Parses one entry with the entry type's text form and inserts it at the index; false when the text
    // does not parse.
    virtual bool InsertFromText(Object* object, uint32_t index, std::u16string_view text) const = 0;
    virtual void GetEntryText(const Object* object, uint32_t index, StringBuffer& text) const = 0;
    // For writers: GetEntryText's text at out (room for PlainTextRoom bytes) when it is plain (PutPlainText),
    // returning the end reached; null when the text must come from GetEntryText.
    virtual char* GetPlainEntryText(const Object* object, uint32_t index, char* out) const = 0;
    // "Path", "Vector", "SerializedColorInfo", "ThemeInfo" ...
    virtual const char16_t* GetEntryDataTypeName() const = 0;
    // Entries can be inserted and removed.
    virtual bool CanModify() const = 0;

    void RemoveAt(Object* object, uint32_t index) const
    {
        if (_removeAt != nullptr)
            _removeAt(object, index);
    }

    const char16_t* GetEntryElementName() const noexcept { return _entryElementName; }
    const char16_t* GetEntryAttributeName() const noexcept { return _entryAttributeName; }
    // Set only on the navigation frame's address list, whose code gives it its meaning.
    bool GetFlag() const noexcept { return _flag; }

protected:
    bool HasRemoveAt() const noexcept { return _removeAt != nullptr; }

private:
    bool _flag;
    CountFunction _count;
    RemoveAtFunction _removeAt;
    const char16_t* _entryElementName;
    const char16_t* _entryAttributeName;
};

} // namespace Drawing
