#pragma once

#include <cstddef>
#include <utility>

namespace Drawing {

// Tags that say whether a pointer's existing reference is taken over or a new one is added.
struct AdoptRefTag {};
struct AddRefTag {};
inline constexpr AdoptRefTag adoptRef{};
inline constexpr AddRefTag addRef{};

// The one smart pointer for intrusively counted objects.
template <typename T>
class RefCountedPtr {
public:
    RefCountedPtr() noexcept = default;
    RefCountedPtr(std::nullptr_t) noexcept {}
    RefCountedPtr(T* p, AdoptRefTag) noexcept : _p(p) {}
    RefCountedPtr(T* p, AddRefTag) noexcept : _p(p)
    {
        if (_p)
            _p->AddRef();
    }
    RefCountedPtr(const RefCountedPtr& other) noexcept : RefCountedPtr(other._p, addRef) {}
    RefCountedPtr(RefCountedPtr&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
    template <typename U>
    RefCountedPtr(const RefCountedPtr<U>& other) noexcept : RefCountedPtr(other.Get(), addRef)
    {
    }
    template <typename U>
    RefCountedPtr(RefCountedPtr<U>&& other) noexcept : _p(other.Detach())
    {
    }
    ~RefCountedPtr()
    {
        if (_p)
            _p->Release();
    }

    RefCountedPtr& operator=(RefCountedPtr other) noexcept
    {
        std::swap(_p, other._p);
        return *this;
    }

    T* Get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }

    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(_p, nullptr); }
    void Reset() noexcept { RefCountedPtr().Swap(*this); }
    void Swap(RefCountedPtr& other) noexcept { std::swap(_p, other._p); }

    friend bool operator==(const RefCountedPtr& a, const RefCountedPtr& b) noexcept { return a._p == b._p; }

private:
    T* _p = nullptr;
};

// Creates a counted object and adopts the creator's first reference.
template <typename T, typename... Args>
RefCountedPtr<T> MakeRefCounted(Args&&... args)
{
    return RefCountedPtr<T>(new T(std::forward<Args>(args)...), adoptRef);
}

} // namespace Drawing
