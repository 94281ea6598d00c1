/*
 * Turns groups of elements about one shared point, with two ways of undoing. The quarter turn
 * works out its pivot from the elements at each Redo and undoes from a snapshot of values. The
 * free turn keeps a fixed centre and angle and undoes by turning further.
 */
#include "RotateElementsEA.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\RotateElementsEA");

namespace {

constexpr float fullTurn = 360;
// A free turn's report keeps the source and line it has always named.
constexpr const char16_t* freeRotationSource = u"ViewStates\\RotationVS";
constexpr int32_t freeRotationLine = 47;

} // namespace

RotateElements90::RotateElements90(const std::vector<Drawing::Element*>& elements)
    : UndoRedoAction(u"Rotate Elements 90")
{
    for (Drawing::Element* element : elements)
        _elements.emplace_back(element, Drawing::addRef);
}

void RotateElements90::QuarterTurn()
{
    // With no elements the scale below would divide by zero.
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
    // Centres (0, 0) and (10, 20) sum to (10, 20); scaled by 0.5 they give the pivot (5, 10).
    const float scale = 1.0f / static_cast<float>(_elements.size());
    x *= scale;
    y *= scale;
    for (const auto& e : _elements)
        e->Rotate90(x, y);
}

void RotateElements90::Redo()
{
    // The snapshot must come before the turn, or Undo would restore the turned values.
    _before.Take(_elements);
    QuarterTurn();
}

FreeRotateElements::FreeRotateElements(const char16_t* displayName, Drawing::PointF centre, float angle,
                                       const std::vector<Drawing::Element*>& elements)
    : UndoRedoAction(displayName), _centre(centre), _angle(angle)
{
    _elements.reserve(elements.size());
    for (Drawing::Element* element : elements)
        _elements.emplace_back(element, Drawing::addRef);
}

void FreeRotateElements::RotateAll(float degrees)
{
    for (const auto& e : _elements) {
        if (!e->CanRotate())
            Drawing::AssertFailed(u"e->CanRotate()", freeRotationSource, freeRotationLine);
        e->Rotate(_centre.x, _centre.y, degrees);
    }
}

void FreeRotateElements::Redo()
{
    RotateAll(_angle);
}

void FreeRotateElements::Undo()
{
    // After a turn of 90 this turns by 270, which completes the 360.
    RotateAll(fullTurn - _angle);
}
