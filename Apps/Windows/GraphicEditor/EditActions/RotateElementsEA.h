#pragma once

#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PointF.h"
#include "EditActions.h"

// Turns the elements a quarter turn clockwise about the mean of their centres; Undo gives back the values
// they had before. Every element must be able to turn by a quarter.
class RotateElements90 : public UndoRedoAction {
public:
    explicit RotateElements90(const std::vector<Drawing::Element*>& elements);
    void Redo() override;
    void Undo() override { _before.Restore(); }

private:
    void QuarterTurn();

    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    ValueSnapshot _before;
};

// Turns elements about a centre by whole degrees, clockwise on screen; Undo turns them on by the rest of a full
// turn. Every element must be able to turn freely.
class FreeRotateElements : public UndoRedoAction {
public:
    FreeRotateElements(const char16_t* displayName, Drawing::PointF centre, float angle,
                       const std::vector<Drawing::Element*>& elements);
    void Redo() override;
    void Undo() override;

private:
    void RotateAll(float degrees);

    Drawing::PointF _centre;
    float _angle;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
};
