#pragma once

#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "EditActions.h"

// Mirrors the elements about the mean of their centres, taken when the action is made. Undo gives back the
// values they had before: flipping again restores them only up to float rounding. Every element must be able
// to flip.
class FlipElements : public UndoRedoAction {
public:
    void Redo() override
    {
        _before.Take(_elements);
        Flip();
    }
    void Undo() override { _before.Restore(); }
    virtual void Flip() = 0;

protected:
    enum class Axis { Vertical, Horizontal };
    FlipElements(const char16_t* displayName, const std::vector<Drawing::Element*>& elements, Axis axis);

    float _axis = 0;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    ValueSnapshot _before;
};

// About a horizontal line at the mean y.
class FlipElementsVertical : public FlipElements {
public:
    explicit FlipElementsVertical(const std::vector<Drawing::Element*>& elements);
    void Flip() override;
};

// About a vertical line at the mean x.
class FlipElementsHorizontal : public FlipElements {
public:
    explicit FlipElementsHorizontal(const std::vector<Drawing::Element*>& elements);
    void Flip() override;
};
