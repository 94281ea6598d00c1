/*
 * Writes a separate font to each element through its font descriptor. Redo and Undo share Apply
 * and differ only in the list they pass.
 */
#include "EditActions/SetFontEA.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\SetFontEA");

using namespace Drawing;

TypedValuePropertyDescriptor<FontPDTraits>* GetFontDescriptor(Element* element)
{
    if (element == nullptr)
        return nullptr;
    // The cast also gives null for a descriptor of another type, so callers need only one null
    // test.
    return dynamic_cast<TypedValuePropertyDescriptor<FontPDTraits>*>(element->GetFontPD());
}

UndoRedoSetFont::UndoRedoSetFont(std::vector<RefCountedPtr<Element>> elements, std::vector<Font> oldFonts,
                                 std::vector<Font> newFonts)
    : UndoRedoAction(u"Set font"),
      _elements(std::move(elements)),
      _oldFonts(std::move(oldFonts)),
      _newFonts(std::move(newFonts))
{
    // Apply uses one index for all three lists, so their lengths must match.
    DRAWING_ASSERT(_oldFonts.size() == _elements.size(), u"_oldFonts.size() == _elements.size()");
    DRAWING_ASSERT(_newFonts.size() == _elements.size(), u"_newFonts.size() == _elements.size()");
    for (const RefCountedPtr<Element>& element : _elements)
        DRAWING_ASSERT(GetFontDescriptor(element.Get()) != nullptr, u"_elements[i]->GetFontPD() != nullptr");
}

void UndoRedoSetFont::Apply(const std::vector<Font>& fonts)
{
    // An element whose descriptor lookup gives null is skipped, and the others still get their
    // fonts.
    for (size_t i = 0; i < _elements.size(); ++i)
        if (auto* descriptor = GetFontDescriptor(_elements[i].Get()))
            descriptor->SetValue(_elements[i].Get(), fonts[i]);
}
