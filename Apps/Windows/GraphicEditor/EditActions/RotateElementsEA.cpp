#include "RotateElementsEA.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"Apps/Windows/GraphicEditor/EditActions/RotateElementsEA");

RotateElements90::RotateElements90(const std::vector<Drawing::Element*>& elements)
    : UndoRedoAction(u"Rotate Elements 90")
{
    for (Drawing::Element* element : elements)
        _elements.emplace_back(element, Drawing::addRef);
}

void RotateElements90::QuarterTurn()
{
    if (_elements.empty())
        return;
    float x = 0;
    float y = 0;
    for (const auto& e : _elements) {
        DRAWING_ASSERT(e->CanRotate90(), u"e->CanRotate90()");
        const Drawing::PointF center = e->GetCenter();
        x += center.x;
        y += center.y;
    }
    const float scale = 1.0f / static_cast<float>(_elements.size());
    x *= scale;
    y *= scale;
    for (const auto& e : _elements)
        e->Rotate90(x, y);
}

void RotateElements90::Redo()
{
    _before.Take(_elements);
    QuarterTurn();
}
