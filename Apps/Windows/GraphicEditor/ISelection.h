#pragma once

#include "DrawingLib/IRefCounted.h"

namespace Drawing {
class Element;
}

// The ordered set of selected elements of a project window, shared by its canvas, property grid and commands.
// Reference counted. GUI thread only.
class ISelection : public Drawing::IRefCounted {
public:
    virtual bool Contains(Drawing::Element* element) const = 0;
    // Adds a visible element that is not selected yet at the end.
    virtual void Add(Drawing::Element* element) = 0;

protected:
    ~ISelection() = default;
};
