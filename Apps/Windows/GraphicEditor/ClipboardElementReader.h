#pragma once

#include <string_view>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Xml/XmlObjectReader.h"

namespace Drawing {
class Frame;
class ValuePropertyDescriptor;
} // namespace Drawing

// Reads the clipboard's element text back into new elements in no container. A colour definition is merged
// into the target colour table: a colour the table lacks is added with the definition's values (unless the
// table is read-only) and its id listed as added; one it holds keeps the table's own values. The text comes
// from outside the process, so every fault in it is a read error, never a broken invariant.
class ClipboardElementReader : public Drawing::XmlObjectReader {
public:
    ClipboardElementReader(std::string_view bytes, Drawing::ColorTable& colorTable)
        : Drawing::XmlObjectReader(bytes, Drawing::StringBuffer(u"Clipboard")), _colorTable(colorTable)
    {
    }

    // Throws XmlReadError on text that is not exactly the header and its Count of elements.
    void ReadElements(std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements,
                      std::vector<Drawing::ColorId>& addedColors);

protected:
    bool SetPropertyValue(Drawing::Object* object, Drawing::ValuePropertyDescriptor* descriptor,
                          std::u16string_view value) override;

private:
    Drawing::ColorTable& _colorTable;
    std::vector<Drawing::ColorId>* _addedColors = nullptr;
};

// Reads the clipboard bytes up to the first zero byte. False, with both lists empty, when there is no zero
// byte or the text is not a well-formed element list. The values the reader refused go to messages when given.
bool ReadClipboardElements(std::string_view bytes, Drawing::ColorTable& colorTable,
                           std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements,
                           std::vector<Drawing::ColorId>& addedColors,
                           std::vector<Drawing::LoadMessage>* messages = nullptr);

// The frame's exported channel-number properties that feed, inside its drawing, a frame binding whose
// target is a binding on an alarm-system channel: those the rebase dialog offers. Exported properties of
// other kinds are passed over.
std::vector<Drawing::ValuePropertyDescriptor*> CollectRebaseProperties(Drawing::Frame* frame);
