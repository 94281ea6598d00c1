/*
 * Mirrors a group of elements about one shared axis, so that they also change places with each
 * other instead of each flipping on the spot. The constructor fixes the axis, and the two
 * subclasses apply it in Flip.
 */
#include "FlipElementsEA.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\FlipElementsEA");

FlipElements::FlipElements(const char16_t* displayName, const std::vector<Drawing::Element*>& elements, Axis axis)
    : UndoRedoAction(displayName)
{
    float sum = 0;
    for (Drawing::Element* e : elements) {
        DRAWING_ASSERT(e->CanFlip(), u"e->CanFlip()");
        const Drawing::PointF center = e->GetCenter();
        // A horizontal flip changes x, so it averages the x of the centres: centres at 10 and 30
        // give the axis 20.
        sum += axis == Axis::Horizontal ? center.x : center.y;
        _elements.emplace_back(e, Drawing::addRef);
    }
    if (!elements.empty())
        _axis = sum / static_cast<float>(elements.size());
}

FlipElementsVertical::FlipElementsVertical(const std::vector<Drawing::Element*>& elements)
    : FlipElements(u"Flip Elements Vertically", elements, Axis::Vertical)
{
}

void FlipElementsVertical::Flip()
{
    for (const auto& e : _elements)
        e->FlipVertical(_axis);
}

FlipElementsHorizontal::FlipElementsHorizontal(const std::vector<Drawing::Element*>& elements)
    : FlipElements(u"Flip Elements Horizontally", elements, Axis::Horizontal)
{
}

void FlipElementsHorizontal::Flip()
{
    for (const auto& e : _elements)
        e->FlipHorizontal(_axis);
}
