/*
 * Expands a printf-style format into UTF-16 text from typed arguments. FormatToString walks the
 * format once, parses each conversion into a Spec, takes the next argument in order and hands both
 * to the formatter of that conversion group, which checks the argument's kind and appends to a
 * local result. Finite numbers go through snprintf with a narrow format rebuilt from the Spec,
 * while text, units, pointers and non-finite values are padded here. The locale scope has to
 * outlive the snprintf calls, and the caller's string changes only after the whole format has
 * succeeded.
 */
#include "DrawingLib/FormatArg.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

#include "DrawingLib/Utf.h"

namespace Drawing {

namespace {

// Numbers are always written as the C locale writes them, whatever the process locale is.
class CLocaleScope {
public:
    // uselocale switches the calling thread alone, so other threads keep their locale; the handle
    // it returns is put back by the destructor on every return path.
    CLocaleScope() : _previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Created on first use and kept for the life of the process, since every scope shares it.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t _previous;
};

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0; snprintf also takes a negative `*`
    // precision as omitted.
    int precision = -1;
    enum class Size { Default, Short, Char, Long, LongLong, Narrow, Wide } size = Size::Default;
    char conversion = 0;
};

// Widens byte by byte; the unsigned cast keeps a byte above 0x7F from being sign-extended into a
// wrong UTF-16 unit.
void AppendAscii(std::u16string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
}

// The width is a minimum: a longer body is written whole. Padding is always spaces, so the zero
// flag has no effect here. Body "ab" at width 5 gets three spaces, in front or, with left set,
// behind.
void AppendPadded(std::u16string& out, std::u16string_view body, const Spec& spec)
{
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = body.size() < width ? width - body.size() : 0;
    if (!spec.left)
        out.append(pad, u' ');
    out.append(body);
    if (spec.left)
        out.append(pad, u' ');
}

// Width and precision stay as `*` so the caller passes them as ints: "%08.3f" becomes "%0*.*f"
// with 8 and 3.
std::string NarrowSpec(const Spec& spec, const char* length, char conversion)
{
    std::string s = "%";
    if (spec.left)
        s += '-';
    if (spec.plus)
        s += '+';
    if (spec.space)
        s += ' ';
    if (spec.alternate)
        s += '#';
    if (spec.zero)
        s += '0';
    s += "*.*";
    s += length;
    s += conversion;
    return s;
}

// Takes integers and UTF-16 units; any other kind fails the whole format rather than being
// reinterpreted.
bool FormatInteger(std::u16string& out, const Spec& spec, const FormatArg& arg)
{
    if (arg.GetKind() != FormatArg::Kind::Signed && arg.GetKind() != FormatArg::Kind::Unsigned &&
        arg.GetKind() != FormatArg::Kind::Unit)
        return false;
    // Reinterpret the value at the size the conversion names, as the C library does.
    const uint64_t raw = arg.GetKind() == FormatArg::Kind::Signed ? static_cast<uint64_t>(arg.GetSigned())
                                                                   : arg.GetUnsigned();
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    long long sv = 0;
    unsigned long long uv = 0;
    // Narrowing happens before printing: 300 under %hhu gives 44, 200 under %hhd gives -56, and a
    // signed -1 under %u gives 4294967295.
    switch (spec.size) {
    case Spec::Size::Char:
        sv = static_cast<signed char>(raw);
        uv = static_cast<unsigned char>(raw);
        break;
    case Spec::Size::Short:
        sv = static_cast<int16_t>(raw);
        uv = static_cast<uint16_t>(raw);
        break;
    case Spec::Size::LongLong:
        sv = static_cast<int64_t>(raw);
        uv = raw;
        break;
    default: // int and Windows' 32-bit long
        sv = static_cast<int32_t>(raw);
        uv = static_cast<uint32_t>(raw);
        break;
    }
    // Both values are now 64 bits wide whatever size was asked for, so the length is always "ll".
    const std::string narrow = NarrowSpec(spec, "ll", spec.conversion);
    char buffer[128];
    int n = isSigned ? std::snprintf(buffer, sizeof(buffer), narrow.c_str(), spec.width, spec.precision, sv)
                     : std::snprintf(buffer, sizeof(buffer), narrow.c_str(), spec.width, spec.precision, uv);
    if (n < 0)
        return false;
    // snprintf returns the length it needed, without the terminator. A large width or precision
    // can exceed the buffer, so the text is printed again into one of n + 1 bytes.
    if (static_cast<size_t>(n) >= sizeof(buffer)) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        n = isSigned ? std::snprintf(big.data(), big.size(), narrow.c_str(), spec.width, spec.precision, sv)
                     : std::snprintf(big.data(), big.size(), narrow.c_str(), spec.width, spec.precision, uv);
        AppendAscii(out, big.data(), static_cast<size_t>(n));
        return true;
    }
    AppendAscii(out, buffer, static_cast<size_t>(n));
    return true;
}

bool FormatFloating(std::u16string& out, const Spec& spec, const FormatArg& arg)
{
    if (arg.GetKind() != FormatArg::Kind::Double)
        return false;
    const double value = arg.GetDouble();
    const bool upper = spec.conversion >= 'A' && spec.conversion <= 'Z';
    // Written by hand because C libraries spell these differently. "%+f" of infinity gives "+inf",
    // and "%F" of a negative NaN gives "-NAN(IND)"; precision is ignored and padding is spaces
    // even with the zero flag.
    if (!std::isfinite(value)) {
        // The texts the system's C library writes for infinities and NaN.
        std::string body;
        if (std::signbit(value))
            body = "-";
        else if (spec.plus)
            body = "+";
        else if (spec.space)
            body = " ";
        if (std::isinf(value))
            body += "inf";
        else
            body += std::signbit(value) ? "nan(ind)" : "nan";
        if (upper) {
            for (char& c : body)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::u16string wide;
        AppendAscii(wide, body.data(), body.size());
        AppendPadded(out, wide, spec);
        return true;
    }
    const std::string narrow = NarrowSpec(spec, "", spec.conversion);
    std::string buffer(64, '\0');
    int n = std::snprintf(buffer.data(), buffer.size(), narrow.c_str(), spec.width, spec.precision, value);
    if (n < 0)
        return false;
    // A large value under %f can need over 300 digits, so the first call also measures and the
    // second prints whole.
    if (static_cast<size_t>(n) >= buffer.size()) {
        buffer.assign(static_cast<size_t>(n) + 1, '\0');
        n = std::snprintf(buffer.data(), buffer.size(), narrow.c_str(), spec.width, spec.precision, value);
    }
    AppendAscii(out, buffer.data(), static_cast<size_t>(n));
    return true;
}

// The argument's own kind decides how the text is read, so %s, %S, %hs and %ls all accept wide and
// narrow text. Narrow text is converted from UTF-8, and a null pointer prints "(null)".
bool FormatText(std::u16string& out, const Spec& spec, const FormatArg& arg)
{
    std::u16string text;
    switch (arg.GetKind()) {
    case FormatArg::Kind::WideText:
        text = arg.GetWideText() ? std::u16string(arg.GetWideText()) : std::u16string(u"(null)");
        break;
    case FormatArg::Kind::NarrowText:
        text = arg.GetNarrowText() ? Utf8ToUtf16(arg.GetNarrowText()) : std::u16string(u"(null)");
        break;
    default:
        return false;
    }
    // Precision caps the length in UTF-16 units, counted after conversion, and applies to "(null)"
    // too: "%.3s" of "abcdef" gives "abc".
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
        text.resize(static_cast<size_t>(spec.precision));
    AppendPadded(out, text, spec);
    return true;
}

bool FormatUnit(std::u16string& out, const Spec& spec, const FormatArg& arg)
{
    if (arg.GetKind() != FormatArg::Kind::Unit && arg.GetKind() != FormatArg::Kind::Signed &&
        arg.GetKind() != FormatArg::Kind::Unsigned)
        return false;
    // %hc and %C keep only the low byte of the unit, so U+0141 becomes U+0041, "A"; other forms
    // keep all 16 bits.
    const char16_t unit = spec.size == Spec::Size::Short || spec.conversion == 'C'
                              ? static_cast<char16_t>(static_cast<unsigned char>(arg.GetUnsigned()))
                              : static_cast<char16_t>(arg.GetUnsigned());
    AppendPadded(out, std::u16string_view(&unit, 1), spec);
    return true;
}

// Prints 16 upper-case hex digits without a prefix, so 0x1A2B gives 0000000000001A2B; width and
// left alignment still apply, precision does not.
bool FormatPointer(std::u16string& out, const Spec& spec, const FormatArg& arg)
{
    if (arg.GetKind() != FormatArg::Kind::Pointer)
        return false;
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof(buffer), "%016llX",
                                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(arg.GetPointer())));
    std::u16string wide;
    AppendAscii(wide, buffer, static_cast<size_t>(n));
    AppendPadded(out, wide, spec);
    return true;
}

// Leaves p on the first non-digit and returns 0 when there are no digits. Digits stop counting
// once the value reaches 100000000, so it stays at or below 999999999 and fits an int, while the
// rest are still skipped.
int ReadNumber(const char16_t*& p)
{
    long long value = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (value < 100000000)
            value = value * 10 + (*p - u'0');
        ++p;
    }
    return static_cast<int>(value);
}

} // namespace

bool FormatToString(const char16_t* format, const FormatArg* args, size_t count, std::u16string& out)
{
    if (format == nullptr)
        return false;
    CLocaleScope cLocale;
    // Collected apart from out, so a failure halfway leaves the caller's string untouched.
    std::u16string result;
    size_t next = 0;
    // Arguments are used strictly in order; running out is a failure, while surplus arguments are
    // ignored.
    auto takeArg = [&](const FormatArg*& arg) {
        if (next >= count)
            return false;
        arg = &args[next++];
        return true;
    };
    // A `*` uses up an argument before the converted value does: "%*d" with 5 and 42 gives "42"
    // after three spaces.
    auto takeInt = [&](int& value) {
        const FormatArg* arg = nullptr;
        if (!takeArg(arg))
            return false;
        if (arg->GetKind() == FormatArg::Kind::Signed)
            value = static_cast<int>(arg->GetSigned());
        else if (arg->GetKind() == FormatArg::Kind::Unsigned)
            value = static_cast<int>(arg->GetUnsigned());
        else
            return false;
        return true;
    };

    for (const char16_t* p = format; *p != 0; ++p) {
        if (*p != u'%') {
            result.push_back(*p);
            continue;
        }
        ++p;
        if (*p == u'%') {
            result.push_back(u'%');
            continue;
        }
        Spec spec;
        // Flags may come in any order and repeat. A leading 0 is taken here, before the width is
        // read, so "%08d" means zero fill and width 8.
        for (;; ++p) {
            if (*p == u'-')
                spec.left = true;
            else if (*p == u'+')
                spec.plus = true;
            else if (*p == u' ')
                spec.space = true;
            else if (*p == u'#')
                spec.alternate = true;
            else if (*p == u'0')
                spec.zero = true;
            else
                break;
        }
        if (*p == u'*') {
            if (!takeInt(spec.width))
                return false;
            // A negative `*` width means left alignment at its absolute value, as in C: -5 acts
            // like "%-5d".
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++p;
        } else {
            spec.width = ReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                if (!takeInt(spec.precision))
                    return false;
                ++p;
            } else {
                // A dot without digits reads as precision 0, so "%.f" prints no decimals.
                spec.precision = ReadNumber(p);
            }
        }
        // I64 and I32 have to be tested before the lone I, which would otherwise leave their
        // digits to be read as the conversion. L and w are skipped without changing the size.
        if (*p == u'h') {
            ++p;
            spec.size = Spec::Size::Short;
            if (*p == u'h') {
                ++p;
                spec.size = Spec::Size::Char;
            }
        } else if (*p == u'l') {
            ++p;
            spec.size = Spec::Size::Long;
            if (*p == u'l') {
                ++p;
                spec.size = Spec::Size::LongLong;
            }
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            p += 3;
            spec.size = Spec::Size::LongLong;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            p += 3;
            spec.size = Spec::Size::Long;
        } else if (*p == u'z' || *p == u'j' || *p == u't' || *p == u'I') {
            ++p;
            spec.size = Spec::Size::LongLong;
        } else if (*p == u'L' || *p == u'w') {
            ++p;
        }
        // A format that ends inside a conversion is refused here, before the outer loop could step
        // past the terminator; non-ASCII units are refused so that the cast to char loses nothing.
        if (*p == 0 || *p > 0x7F)
            return false;
        spec.conversion = static_cast<char>(*p);
        const FormatArg* arg = nullptr;
        bool ok = false;
        switch (spec.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            ok = takeArg(arg) && FormatInteger(result, spec, *arg);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            ok = takeArg(arg) && FormatFloating(result, spec, *arg);
            break;
        case 's':
        case 'S':
            ok = takeArg(arg) && FormatText(result, spec, *arg);
            break;
        case 'c':
        case 'C':
            ok = takeArg(arg) && FormatUnit(result, spec, *arg);
            break;
        case 'p':
            ok = takeArg(arg) && FormatPointer(result, spec, *arg);
            break;
        default: // %n and unknown conversions are refused
            ok = false;
            break;
        }
        if (!ok)
            return false;
    }
    out = std::move(result);
    return true;
}

} // namespace Drawing
