#pragma once

#include "DrawingLib/Xml/PathAnswers.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"

namespace Drawing {

// Writes a drawing file: the root element always as "RootElement", paths relative to the drawing file
// where they can be, colours by name.
class XmlProjectWriter : public XmlObjectWriter {
public:
    XmlProjectWriter(UTF8Encoder& encoder, const StringBuffer& drawingPath)
        : XmlObjectWriter(encoder), _drawingPath(drawingPath)
    {
    }

    // The declaration and the root element. The drawing path must be absolute.
    void Write(Object* rootElement);

protected:
    void GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor, uint32_t index,
                                StringBuffer& text) override;
    void GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text) override;
    // Paths, which are made relative.
    bool ChangesValueText(const ValuePropertyDescriptor& descriptor) const override;
    bool ChangesEntryText(const ValueCollectionPropertyDescriptor& descriptor) const override;

private:
    void MakeRelative(StringBuffer& text);

    StringBuffer _drawingPath;
    PathAnswers _relativePaths; // paths and their forms relative to the drawing
};

} // namespace Drawing
