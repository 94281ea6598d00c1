#pragma once

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
}

// Sets the text of one element through its text property: the new text on Redo, the old one on Undo.
class UndoRedoSetText : public UndoRedoAction {
public:
    // The element must have a text property.
    UndoRedoSetText(Drawing::Element* element, Drawing::StringBuffer oldText, Drawing::StringBuffer newText);
    void Redo() override { SetText(_newText); }
    void Undo() override { SetText(_oldText); }

private:
    void SetText(const Drawing::StringBuffer& text);

    Drawing::RefCountedPtr<Drawing::Element> _element;
    Drawing::StringBuffer _oldText;
    Drawing::StringBuffer _newText;
};
