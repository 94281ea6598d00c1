#pragma once

#include <unordered_map>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"

// Writes elements as the clipboard carries them: the declaration, an empty "ClipboardElements" header whose
// "Count" gives their number, then each element at the top level as the drawing file writes it, except that
// a colour carries its definition from the source colour table (name and ARGB per theme) and paths stay as
// the element holds them.
class ClipboardElementWriter : public Drawing::XmlObjectWriter {
public:
    ClipboardElementWriter(Drawing::UTF8Encoder& encoder, const Drawing::ColorTable& colorTable)
        : Drawing::XmlObjectWriter(encoder), _colorTable(colorTable)
    {
    }

    void WriteElements(const std::vector<Drawing::Element*>& elements);

protected:
    void GetValueText(const Drawing::Object* object, Drawing::ValuePropertyDescriptor* descriptor,
                      Drawing::StringBuffer& text) override;
    // Colours, which carry their definition.
    bool ChangesValueText(const Drawing::ValuePropertyDescriptor& descriptor) const override;

private:
    const Drawing::ColorTable& _colorTable;
    // Each colour's text, made once per write: a large cut repeats a few colours tens of thousands of times.
    std::unordered_map<Drawing::ColorId, Drawing::StringBuffer> _colorTexts;
};

// The UTF-8 bytes of the clipboard text for the elements, without the terminating zero byte.
std::string WriteClipboardElements(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements);
// The same text written into the buffer, for a caller that hands the bytes on without another copy.
void WriteClipboardElements(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements,
                            Drawing::WriteBuffer& buffer);
