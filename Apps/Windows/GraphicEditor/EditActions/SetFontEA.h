#pragma once

#include <vector>

#include "DrawingLib/Font.h"
#include "DrawingLib/PropertyDescriptors/FontPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
}

// The typed Font descriptor of an element; null for an element without a font.
Drawing::TypedValuePropertyDescriptor<Drawing::FontPDTraits>* GetFontDescriptor(Drawing::Element* element);

// "Set font": each element gets its own new font on Redo and its own old font on Undo, so a change of one
// part (the size, say) of several different fonts undoes to each element's own font. The elements are held
// by reference: one may leave the drawing (a frame reload, a window closing on a shared project) while the
// action stays in the history.
class UndoRedoSetFont : public UndoRedoAction {
public:
    // Three lists of equal length in one order; every element must have a font.
    UndoRedoSetFont(std::vector<Drawing::RefCountedPtr<Drawing::Element>> elements,
                    std::vector<Drawing::Font> oldFonts, std::vector<Drawing::Font> newFonts);

    void Redo() override { Apply(_newFonts); }
    void Undo() override { Apply(_oldFonts); }

private:
    void Apply(const std::vector<Drawing::Font>& fonts);

    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    std::vector<Drawing::Font> _oldFonts;
    std::vector<Drawing::Font> _newFonts;
};
