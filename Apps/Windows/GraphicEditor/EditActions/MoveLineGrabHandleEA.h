#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "UndoRedo.h"

namespace Drawing {
class Element;
}

// "Resize line.": one handle of an element from one point to another.
class UndoRedoMoveLineGrabHandle : public UndoRedoAction {
public:
    UndoRedoMoveLineGrabHandle(Drawing::Element* line, uint32_t handleIndex, Drawing::PointF start,
                               Drawing::PointF end);

    void Redo() override;
    void Undo() override;

private:
    Drawing::RefCountedPtr<Drawing::Element> _line;
    uint32_t _handleIndex;
    Drawing::PointF _start;
    Drawing::PointF _end;
};
