#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/XmlWriter.h"

namespace Drawing {

class Object;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Writes any object tree by reflection, the mirror of XmlObjectReader: value properties as attributes
// (those at their default left out), then one wrapper element per object, object-collection and
// value-collection property that has content. The project and clipboard writers change the hooks.
class XmlObjectWriter : public XmlWriter {
public:
    explicit XmlObjectWriter(UTF8Encoder& encoder) : XmlWriter(encoder) { _valueText.ClearAndReserve(143); }
    virtual ~XmlObjectWriter() = default;

    // With no element name, the object's registered type name is used.
    void WriteObject(Object* object, const char16_t* elementName = nullptr);

protected:
    virtual void GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                        uint32_t index, StringBuffer& text);
    virtual void GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text);

private:
    StringBuffer _valueText; // reused for every attribute
    uint32_t _subStringCounter = 0;
};

} // namespace Drawing
