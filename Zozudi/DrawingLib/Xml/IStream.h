#pragma once

namespace Drawing {

// A stream is shared through an intrusive reference count: Release destroys it when the count reaches 0.
class IStream {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IStream() = default;
};

} // namespace Drawing
