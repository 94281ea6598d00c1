#pragma once

namespace Drawing {

class Object;

// Copies of elements, actions, bindings and converters: a new object of the same class holding one
// reference, owned by the caller.
class IClonable {
public:
    virtual Object* Clone() const = 0;

protected:
    ~IClonable() = default;
};

} // namespace Drawing
