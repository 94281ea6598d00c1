#pragma once

#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class ValuePropertyDescriptor;
}

// The saved values of a drawing as they stood when play started, given back when it stops: besides what
// bindings write, a drawing that plays changes its own values (text typed into a text box, an action that
// sets a property, a floating frame the operator moved), and none of that may reach the file. GUI thread only.
class DesignedValues {
public:
    // Reads every saved value of the object and of every object it holds (children, bindings, actions).
    void Read(Drawing::Object* root);
    // Writes back, through its descriptor, each value that differs now, the object's own values last; then
    // forgets them all.
    void Restore();

private:
    struct DesignedValue {
        Drawing::RefCountedPtr<Drawing::Object> object;
        Drawing::ValuePropertyDescriptor* descriptor;
        Drawing::StringBuffer text;
    };
    void ReadObject(Drawing::Object* object);

    std::vector<DesignedValue> _values;
};
