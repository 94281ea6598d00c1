#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Drawing {

class StringBuffer;

// One argument of a printf-style format, captured with its type so that the formatter can check
// every conversion against what was really passed.
class FormatArg {
public:
    enum class Kind { None, Signed, Unsigned, Double, Unit, WideText, NarrowText, Pointer };

    FormatArg() = default;

    template <typename T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char16_t>)
    FormatArg(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Signed;
            _signed = value;
        } else {
            _kind = Kind::Unsigned;
            _unsigned = value;
        }
        _size = sizeof(T);
    }
    template <typename T>
        requires std::is_enum_v<T>
    FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(bool value) : _kind(Kind::Signed), _size(sizeof(int)), _signed(value ? 1 : 0) {}
    FormatArg(char16_t unit) : _kind(Kind::Unit), _size(sizeof(char16_t)), _unsigned(unit) {}
    FormatArg(float value) : _kind(Kind::Double), _double(value) {}
    FormatArg(double value) : _kind(Kind::Double), _double(value) {}
    FormatArg(const char16_t* text) : _kind(Kind::WideText), _wide(text) {}
    FormatArg(char16_t* text) : _kind(Kind::WideText), _wide(text) {}
    FormatArg(const char* text) : _kind(Kind::NarrowText), _narrow(text) {}
    FormatArg(char* text) : _kind(Kind::NarrowText), _narrow(text) {}
    FormatArg(const StringBuffer& text);
    FormatArg(const void* pointer) : _kind(Kind::Pointer), _pointer(pointer) {}
    FormatArg(void* pointer) : _kind(Kind::Pointer), _pointer(pointer) {}

    Kind GetKind() const { return _kind; }
    unsigned GetSize() const { return _size; }
    int64_t GetSigned() const { return _signed; }
    uint64_t GetUnsigned() const { return _unsigned; }
    double GetDouble() const { return _double; }
    const char16_t* GetWideText() const { return _wide; }
    const char* GetNarrowText() const { return _narrow; }
    const void* GetPointer() const { return _pointer; }

private:
    Kind _kind = Kind::None;
    unsigned _size = 0;
    union {
        int64_t _signed = 0;
        uint64_t _unsigned;
        double _double;
        const char16_t* _wide;
        const char* _narrow;
        const void* _pointer;
    };
};

// Formats with the wide printf conventions in the C locale. Returns false, leaving out as it was, when a
// conversion is unknown, lacks its argument or does not fit the argument's type.
bool FormatToString(const char16_t* format, const FormatArg* args, size_t count, std::u16string& out);

} // namespace Drawing
