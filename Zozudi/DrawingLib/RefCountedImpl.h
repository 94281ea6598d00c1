#pragma once

#include <cstdint>

namespace Drawing {

namespace RefCount {
// Checked in every build: a count that reaches 0 twice means a released object was used.
bool CheckPositive(uint32_t count);
} // namespace RefCount

// The intrusive count for shared objects that are not drawing Objects (streams, text layouts, images).
// Starts at 1, owned by the creator; the last Release deletes the object.
template <typename Interface>
class RefCountedImpl : public Interface {
public:
    void AddRef() override
    {
        if (RefCount::CheckPositive(_refCount))
            ++_refCount;
    }
    void Release() override
    {
        if (RefCount::CheckPositive(_refCount) && --_refCount == 0)
            delete this;
    }

protected:
    RefCountedImpl() = default;
    virtual ~RefCountedImpl() = default;

private:
    uint32_t _refCount = 1;
};

} // namespace Drawing
