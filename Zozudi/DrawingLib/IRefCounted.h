#pragma once

namespace Drawing {

// Intrusive reference counting shared by drawing objects, text layouts, images and the editor's documents.
class IRefCounted {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IRefCounted() = default;
};

} // namespace Drawing
