#pragma once

#include <string_view>

#include "DrawingLib/Xml/PathAnswers.h"
#include "DrawingLib/Xml/XmlObjectReader.h"

namespace Drawing {

// Reads a drawing file: the object reader plus the drawing-file rules. Paths are stored relative to the
// drawing file, colours by name ("#AARRGGBB" reads as the colour "Color_AARRGGBB"), and older attribute
// names, fill styles, typed frame bindings and select-first bindings are upgraded as they are read.
class XmlProjectReader : public XmlObjectReader {
public:
    // The drawing path is absolute; it is also the reader's source name. The flag is kept for subclasses.
    XmlProjectReader(std::string_view bytes, const StringBuffer& drawingPath, Object* rootElement, uint32_t flag);

    Object* GetRootElement() const noexcept { return _rootElement; }
    uint32_t GetFlag() const noexcept { return _flag; }
    const StringBuffer& GetDrawingPath() const noexcept { return _drawingPath; }

    // The declaration, then the root element into the root object.
    void Read();

    // The elements open in the drawing reader reading now on this thread (the outer one when a drawing
    // read for a frame is read inside another), 0 when none reads.
    static uint32_t GetReadingDepth() noexcept;
    // Counts the reads that began with no other drawing read under way on this thread: the same number
    // for a drawing and every drawing read for its frames while it is read; 0 when none reads.
    static uint64_t GetOutermostReadNumber() noexcept;

protected:
    bool SetPropertyValue(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value) override;
    // Paths, colours and fill patterns; a reader that treats further descriptors in SetPropertyValue adds them.
    bool ChangesValueSetting(const ValuePropertyDescriptor& descriptor) const override;
    bool ReadCollectionEntry(Object* object, ValueCollectionPropertyDescriptor* descriptor,
                             std::u16string_view value) override;
    const Type* FindType(std::u16string_view name) override;
    bool AppendCollectionObject(Object* object, ObjectCollectionPropertyDescriptor* descriptor, Object* child,
                                const Type& childType, std::u16string_view childElementName) override;
    PropertyDescriptor* FindPropertyDescriptor(Object* object, std::u16string_view name) override;

private:
    // The absolute form of a stored path, kept with the reader; null when it cannot be formed (too long, no
    // folder).
    const StringBuffer* MakeAbsolute(std::u16string_view text);
    bool MakeAbsoluteOnce(std::u16string_view text, StringBuffer& path);
    bool SetColor(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value);
    bool SetLightingFillPattern(Object* object, std::u16string_view value);

    StringBuffer _drawingPath;
    StringBuffer _drawingFolder; // worked out on first need
    bool _drawingFolderKnown = false;
    PathAnswers _absolutePaths; // stored paths and their absolute forms
    Object* _rootElement;
    uint32_t _flag;
};

} // namespace Drawing
