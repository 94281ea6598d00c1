#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "DrawingLib/Object.h"

namespace Drawing {

namespace ValueAccessorDetail {

template <typename M>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
    using Class = C;
};

template <typename F>
struct FirstParameterOf;
template <typename R, typename P, typename... Rest, bool NoExcept>
struct FirstParameterOf<R (*)(P, Rest...) noexcept(NoExcept)> {
    using Class = std::remove_cv_t<std::remove_pointer_t<P>>;
};

} // namespace ValueAccessorDetail

// A getter and a setter given as constants, so that the accessor calls them directly and the writers' test of
// the default reads an inline getter's field without a call: Members<&Rectangle::GetWidth, &Rectangle::SetWidth>{}.
template <auto Getter, auto Setter>
    requires std::is_member_function_pointer_v<decltype(Getter)> && std::is_member_function_pointer_v<decltype(Setter)>
struct Members {};

// How a static descriptor reaches its value in an object of its class, over the value type V:
//   kind 0, member functions:  Members<&Rectangle::GetWidth, &Rectangle::SetWidth>{}
//   kind 1, free functions taking the object:  {&GetWidth, &SetWidth}  with  float GetWidth(const Rectangle*)
//   kind 2, a field, named by a member pointer:  {&Rectangle::_width}
// The class must derive from Object (not virtually). Getters may return V or const V&; setters may take V
// or const V&. Free functions are kept as bytes and copied back into their own type before every call, so
// that one descriptor type serves every class.
template <typename V>
class ValueAccessor {
public:
    enum class Kind : uint8_t { MemberFunctions = 0, FreeFunctions = 1, Field = 2 };

    template <auto Getter, auto Setter>
    ValueAccessor(Members<Getter, Setter>)
        : _kind(Kind::MemberFunctions),
          // The getter's place is free in this kind: it keeps the peek, so that the descriptors keep their size.
          _getter(Erase(PeekThrough<Getter>())),
          _get(&CallConstantGetter<Getter>),
          _set(&CallConstantSetter<Setter>),
          _equals(EqualsThrough<&CallConstantGetter<Getter>>())
    {
    }

    template <typename Getter, typename Setter>
        requires std::is_pointer_v<Getter> && std::is_function_v<std::remove_pointer_t<Getter>> &&
                 std::is_pointer_v<Setter> && std::is_function_v<std::remove_pointer_t<Setter>>
    ValueAccessor(Getter getter, Setter setter)
        : _kind(Kind::FreeFunctions),
          _getter(Erase(getter)),
          _setter(Erase(setter)),
          _get(&CallFreeGetter<Getter>),
          _set(&CallFreeSetter<Setter>),
          _equals(EqualsThrough<&CallFreeGetter<Getter>>())
    {
    }

    template <typename C>
    ValueAccessor(V C::*field) : _kind(Kind::Field), _field(static_cast<V Object::*>(field))
    {
    }

    Kind GetKind() const noexcept { return _kind; }

    // Kinds 0 and 1.
    V Get(const Object* object) const { return _get(*this, object); }
    void Set(Object* object, const V& value) const { _set(*this, object, value); }
    // Kinds 0 and 1, for numbers, flags and enumerations: whether the value read equals *value, given this
    // accessor as self, in one call that reads through the getter itself. Null for other value types.
    using EqualsTest = bool (*)(const void* self, const void* value, const Object* object);
    EqualsTest GetEqualsTest() const noexcept { return _equals; }
    // Kind 0 where the getter returns const V&: the value where it is kept, without a copy (a text read for the
    // writers' test of the default is copied otherwise). Null for other getters.
    using Peek = const V* (*)(const Object* object);
    Peek GetPeek() const noexcept { return _kind == Kind::MemberFunctions ? Restore<Peek>(_getter) : nullptr; }

    // Kind 2.
    V Object::*GetField() const noexcept { return _field; }

private:
    // Two words, though a function pointer takes one: smaller, it moves the fields of the descriptors that the
    // writers read for every property onto other cache lines, and reading and writing back a drawing measured
    // about 3 % slower.
    struct ErasedPointer {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };

    template <typename Pointer>
    static ErasedPointer Erase(Pointer pointer)
    {
        static_assert(std::is_trivially_copyable_v<Pointer> && sizeof(Pointer) <= sizeof(ErasedPointer::bytes));
        ErasedPointer erased;
        std::memcpy(erased.bytes, &pointer, sizeof(Pointer));
        return erased;
    }

    template <typename Pointer>
    static Pointer Restore(const ErasedPointer& erased)
    {
        Pointer pointer;
        std::memcpy(&pointer, erased.bytes, sizeof(Pointer));
        return pointer;
    }

    template <V (*Get)(const ValueAccessor&, const Object*)>
    static EqualsTest EqualsThrough()
    {
        if constexpr (!std::is_scalar_v<V>)
            return nullptr;
        else
            return &GetterEquals<Get>;
    }

    template <auto Getter>
    static Peek PeekThrough()
    {
        using C = typename ValueAccessorDetail::MemberOf<decltype(Getter)>::Class;
        if constexpr (std::is_same_v<decltype((std::declval<const C*>()->*Getter)()), const V&>)
            return &PeekConstantGetter<Getter>;
        else
            return nullptr;
    }

    template <auto Getter>
    static const V* PeekConstantGetter(const Object* object)
    {
        using C = typename ValueAccessorDetail::MemberOf<decltype(Getter)>::Class;
        return &(static_cast<const C*>(object)->*Getter)();
    }

    template <auto Getter>
    static V CallConstantGetter(const ValueAccessor&, const Object* object)
    {
        using C = typename ValueAccessorDetail::MemberOf<decltype(Getter)>::Class;
        return (static_cast<const C*>(object)->*Getter)();
    }

    template <auto Setter>
    static void CallConstantSetter(const ValueAccessor&, Object* object, const V& value)
    {
        using C = typename ValueAccessorDetail::MemberOf<decltype(Setter)>::Class;
        (static_cast<C*>(object)->*Setter)(value);
    }

    template <V (*Get)(const ValueAccessor&, const Object*)>
    static bool GetterEquals(const void* self, const void* value, const Object* object)
    {
        return Get(*static_cast<const ValueAccessor*>(self), object) == *static_cast<const V*>(value);
    }

    template <typename Getter>
    static V CallFreeGetter(const ValueAccessor& self, const Object* object)
    {
        using C = typename ValueAccessorDetail::FirstParameterOf<Getter>::Class;
        return Restore<Getter>(self._getter)(static_cast<const C*>(object));
    }

    template <typename Setter>
    static void CallFreeSetter(const ValueAccessor& self, Object* object, const V& value)
    {
        using C = typename ValueAccessorDetail::FirstParameterOf<Setter>::Class;
        Restore<Setter>(self._setter)(static_cast<C*>(object), value);
    }

    Kind _kind;
    ErasedPointer _getter;
    ErasedPointer _setter;
    V Object::*_field = nullptr;
    V (*_get)(const ValueAccessor&, const Object*) = nullptr;
    void (*_set)(const ValueAccessor&, Object*, const V&) = nullptr;
    EqualsTest _equals = nullptr;
};

} // namespace Drawing
