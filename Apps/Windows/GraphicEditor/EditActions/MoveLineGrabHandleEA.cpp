/*
 * Moves one grab handle of an element held by reference between two stored points: Redo passes the
 * end point and Undo the start, with no difference computed.
 */
#include "EditActions/MoveLineGrabHandleEA.h"

#include "DrawingLib/Elements/Element.h"

using namespace Drawing;

UndoRedoMoveLineGrabHandle::UndoRedoMoveLineGrabHandle(Element* line, uint32_t handleIndex, PointF start, PointF end)
    : UndoRedoAction(u"Resize line."), _line(line, addRef), _handleIndex(handleIndex), _start(start), _end(end)
{
}

void UndoRedoMoveLineGrabHandle::Redo()
{
    _line->MoveGrabHandle(_handleIndex, _end.x, _end.y, 0, 0);
}

void UndoRedoMoveLineGrabHandle::Undo()
{
    _line->MoveGrabHandle(_handleIndex, _start.x, _start.y, 0, 0);
}
