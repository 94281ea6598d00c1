/*
 * Looks up one value in an INI file in a single pass over its lines, after reading the whole file
 * and decoding it to UTF-16. Decode picks the encoding from the leading bytes, the loop tracks
 * whether the wanted section has begun, and the first matching key ends the search. A found value
 * and the default both leave through Cut, so the size limit holds either way.
 */
#include "Profile/ProfileString.h"

#include <vector>

#include <QByteArray>
#include <QString>

#include "Files/RegularFile.h"

namespace Platform::Profile {

namespace {

std::u16string Decode(const QByteArray& bytes)
{
    // Where char is signed, byte 0xFF reads as -1 and would not equal 0xFF without the cast.
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
        std::u16string text;
        // Units are stored low byte first: 41 00 gives 0x0041, "A". The i + 1 test drops an odd
        // last byte instead of reading past the end.
        for (size_t i = 2; i + 1 < static_cast<size_t>(bytes.size()); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        return text;
    }
    size_t start = 0;
    if (bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xEF && static_cast<uint8_t>(bytes[1]) == 0xBB &&
        static_cast<uint8_t>(bytes[2]) == 0xBF)
        start = 3;
    const QString text = QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(bytes.size() - start));
    return text.toStdU16String();
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    return QString::fromUtf16(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf16(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

std::u16string Cut(std::u16string_view value, uint32_t bufferSize)
{
    // One unit is left for the terminator: "Hello" with a bufferSize of 4 gives "Hel". Zero is
    // handled apart because 0 - 1 would wrap round and cut nothing.
    if (bufferSize == 0)
        return {};
    return std::u16string(value.substr(0, bufferSize - 1));
}

} // namespace

std::u16string ReadProfileString(const std::string& nativePath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, uint32_t bufferSize)
{
    // A folder, a pipe or a file that fails to read counts as missing, as it does for Windows.
    QByteArray bytes;
    if (Platform::Files::ReadRegularFile(nativePath, bytes) != 0)
        return Cut(defaultValue, bufferSize);
    const std::u16string text = Decode(bytes);

    bool inSection = false;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string_view line = Trim(std::u16string_view(text).substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.front() == u'[') {
            const size_t close = line.find(u']');
            // A header without its "]" takes the rest of the line as the name.
            const std::u16string_view name = Trim(line.substr(1, close == std::u16string_view::npos ? line.size() - 1 : close - 1));
            if (inSection)
                break; // only the first section of the name is searched
            inSection = EqualNoCase(name, section);
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos || !EqualNoCase(Trim(line.substr(0, equals)), key))
            continue;
        std::u16string_view value = Trim(line.substr(equals + 1));
        // Blanks inside the quotes stay, as trimming came first. The size test keeps a lone quote,
        // which is front and back at once, as the value.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return Cut(value, bufferSize);
    }
    return Cut(defaultValue, bufferSize);
}

} // namespace Platform::Profile
