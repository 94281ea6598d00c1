/*
 * Reads tab-separated symbol declarations into a sorted table and resolves names and paths against
 * it. ParseDCPText builds the table once; after that it is shared as const by the reader and the
 * symbols it returns, so either can outlive the other. FindDCPSymbol does the lookups, and a
 * symbol calls it again to describe its members. SplitPath checks both the names in the file and
 * the paths asked for, so both follow the same grammar.
 */
#include "ProcessorSymbols/TextProcDCPLibrary.h"

#include <QFile>
#include <QString>

#include <limits>
#include <vector>

#include "Files/RegularFile.h"

namespace ProcDCPLibrary {

namespace {

// Bytes that are not valid UTF-8 become replacement characters instead of failing the file.
std::u16string ToU16(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal digits only, within the range of the type; false for anything else (signs, blanks, overflow).
template <typename T>
bool ParseDecimal(std::u16string_view text, T& value)
{
    if (text.empty())
        return false;
    uint64_t result = 0;
    for (char16_t c : text) {
        if (!IsDigit(c))
            return false;
        result = result * 10 + static_cast<uint64_t>(c - u'0');
        // Tested after each digit, so result is at most the maximum of T before the next
        // multiplication and cannot overflow 64 bits while T has 32 bits or fewer. For int32_t,
        // "2147483648" fails at its last digit.
        if (result > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return false;
    }
    value = static_cast<T>(result);
    return true;
}

bool IsNameChar(char16_t c)
{
    return c != u'.' && c != u'[' && c != u']' && c != u'\t';
}

// One step of a path: a name and an optional index.
struct PathStep {
    // A view into the path given to SplitPath, which must outlive the steps.
    std::u16string_view name;
    bool indexed = false;
    uint32_t index = 0;
};

// "A.B[2].C" into its steps; false for anything else (empty steps, two indexes in a row, stray brackets).
bool SplitPath(std::u16string_view path, std::vector<PathStep>& steps)
{
    size_t i = 0;
    while (true) {
        const size_t start = i;
        while (i < path.size() && IsNameChar(path[i]))
            ++i;
        // Catches an empty path, a leading dot, ".." and a trailing dot: for "A." the loop comes
        // back with i at the end and reads no name.
        if (i == start)
            return false;
        PathStep step{path.substr(start, i - start)};
        if (i < path.size() && path[i] == u'[') {
            const size_t close = path.find(u']', i);
            if (close == std::u16string_view::npos || !ParseDecimal(path.substr(i + 1, close - i - 1), step.index))
                return false;
            step.indexed = true;
            i = close + 1;
        }
        steps.push_back(step);
        if (i == path.size())
            return true;
        // After a closing bracket only a dot or the end may follow, so "A[1][2]" fails here.
        if (path[i] != u'.')
            return false;
        ++i;
    }
}

// Keeps two names: the one asked for, with indexes, and the declared one without them, which is
// the key in the table. For "SPD_01.Limits[2]" the key is "SPD_01.Limits".
class DCPSymbol : public IDCPSymbol {
public:
    DCPSymbol(std::shared_ptr<const DCPTable> table, std::u16string name, std::u16string declaredName,
              std::u16string fullName, int32_t dataTypeCode, uint32_t arrayLength)
        : _table(std::move(table)),
          _name(std::move(name)),
          _declaredName(std::move(declaredName)),
          _fullName(std::move(fullName)),
          _dataTypeCode(dataTypeCode),
          _arrayLength(arrayLength)
    {
    }

    const std::u16string& GetName() const override { return _name; }
    const std::u16string* GetFullName() const override { return &_fullName; }
    int32_t GetDataTypeCode() const override { return _dataTypeCode; }
    uint32_t GetArrayLength() const override { return _arrayLength; }

    std::vector<std::shared_ptr<const IDCPSymbol>> GetMembers() const override
    {
        std::vector<std::shared_ptr<const IDCPSymbol>> members;
        // An array has elements, not members: the members belong to each element.
        if (_arrayLength != 0)
            return members;
        // The dot keeps "SPD_011" out of the members of "SPD_01". Keys are sorted, so all that
        // share the prefix stand together from lower_bound on.
        const std::u16string prefix = _declaredName + u'.';
        for (auto it = _table->lower_bound(prefix); it != _table->end() && it->first.starts_with(prefix); ++it) {
            const std::u16string_view member = std::u16string_view(it->first).substr(prefix.size());
            // A further dot marks a member of a member, which is listed by its own parent.
            if (member.find(u'.') != std::u16string_view::npos)
                continue;
            // Built on the name asked for, not the key, so the index stays: from "Tanks[2]" the
            // key "Tanks.Level" gives "Tanks[2].Level".
            if (auto found = FindDCPSymbol(_table, _name + u'.' + std::u16string(member), FindPath))
                members.push_back(std::move(found));
        }
        return members;
    }

private:
    std::shared_ptr<const DCPTable> _table;
    std::u16string _name;
    std::u16string _declaredName;
    std::u16string _fullName;
    int32_t _dataTypeCode;
    uint32_t _arrayLength;
};

class TextProcessorDCP : public IProcessorDCP {
public:
    explicit TextProcessorDCP(std::shared_ptr<const DCPTable> table) : _table(std::move(table)) {}

    std::shared_ptr<const IDCPSymbol> FindSymbol(const std::u16string& name, int32_t flags) const override
    {
        return FindDCPSymbol(_table, name, flags);
    }

private:
    std::shared_ptr<const DCPTable> _table;
};

} // namespace

std::shared_ptr<const DCPTable> ParseDCPText(std::string_view utf8)
{
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    auto table = std::make_shared<DCPTable>();
    const std::u16string text = ToU16(utf8);
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find(u'\n', lineStart);
        if (lineEnd == std::u16string::npos)
            lineEnd = text.size();
        std::u16string_view line = std::u16string_view(text).substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.ends_with(u'\r'))
            line.remove_suffix(1);
        if (line.empty() || line[0] == u'#')
            continue;
        const size_t tab1 = line.find(u'\t');
        // Without a first tab, tab1 + 1 would wrap to 0 and search from the start of the line
        // again.
        const size_t tab2 = tab1 == std::u16string_view::npos ? tab1 : line.find(u'\t', tab1 + 1);
        if (tab2 == std::u16string_view::npos)
            continue;
        std::u16string_view name = line.substr(0, tab1);
        DCPDeclaration declaration;
        declaration.fullName = std::u16string(line.substr(tab1 + 1, tab2 - tab1 - 1));
        std::u16string_view code = line.substr(tab2 + 1);
        // The code is all that follows the second tab, so a fourth field, a sign or a trailing
        // blank makes the line be skipped.
        if (!ParseDecimal(code, declaration.dataTypeCode))
            continue;
        // For "SPD_01.Limits[4]" the bracket is at 13 and the size is 16, so one character, "4",
        // is parsed and the name becomes "SPD_01.Limits".
        if (name.ends_with(u']')) {
            const size_t open = name.rfind(u'[');
            if (open == std::u16string_view::npos ||
                !ParseDecimal(name.substr(open + 1, name.size() - open - 2), declaration.arrayLength))
                continue;
            name = name.substr(0, open);
        }
        std::vector<PathStep> steps;
        if (!SplitPath(name, steps) || declaration.fullName.empty())
            continue;
        // Keys carry no index, so a name that still has one, such as "A[2].B", is not stored.
        bool plain = true;
        for (const PathStep& step : steps)
            plain = plain && !step.indexed;
        if (!plain)
            continue;
        (*table)[std::u16string(name)] = std::move(declaration);
    }
    return table;
}

std::shared_ptr<const IDCPSymbol> FindDCPSymbol(const std::shared_ptr<const DCPTable>& table,
                                                const std::u16string& name, int32_t flags)
{
    // Any flags value other than 0 takes the path lookup below.
    if (flags == FindDeclared) {
        // Members are in the table under dotted keys, so without this test "SPD_01.Value" would be
        // found as a declared symbol.
        if (name.find_first_of(u".[") != std::u16string::npos)
            return nullptr;
        const auto it = table->find(name);
        if (it == table->end())
            return nullptr;
        return std::make_shared<DCPSymbol>(table, name, name, it->second.fullName, it->second.dataTypeCode,
                                           it->second.arrayLength);
    }
    std::vector<PathStep> steps;
    if (!SplitPath(name, steps))
        return nullptr;
    std::u16string declared;
    const DCPDeclaration* declaration = nullptr;
    const DCPDeclaration* first = nullptr;
    // Each prefix must be declared too: "A.B[2].C" looks up "A", "A.B" and "A.B.C". With an array
    // length of 4, indexes 0 to 3 pass; a symbol that is no array has length 0, so every index on
    // it fails.
    for (const PathStep& step : steps) {
        if (!declared.empty())
            declared += u'.';
        declared += step.name;
        const auto it = table->find(declared);
        if (it == table->end())
            return nullptr;
        declaration = &it->second;
        if (first == nullptr)
            first = declaration;
        // An index must name an element of an array.
        if (step.indexed && step.index >= declaration->arrayLength)
            return nullptr;
    }
    // The processor's full name of the first step, with the rest of the path as asked.
    std::u16string fullName = first->fullName + name.substr(steps.front().name.size());
    // An element is not itself an array: "Limits" reports its count, "Limits[2]" reports 0, and
    // that 0 lets GetMembers list the element's members.
    const uint32_t arrayLength = steps.back().indexed ? 0 : declaration->arrayLength;
    return std::make_shared<DCPSymbol>(table, name, declared, std::move(fullName), declaration->dataTypeCode,
                                       arrayLength);
}

// The path alone selects the file; the processor number is not used. The file is read whole, so
// later changes to it do not reach the reader.
std::unique_ptr<IProcessorDCP> TextProcDCPLibrary::CreateProcessorDCP(uint32_t, std::u16string path)
{
    // A regular file only: a pipe would hold the open.
    QFile file;
    if (!Platform::Files::OpenRegularFile(
            file, QFile::encodeName(QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size()))).toStdString()))
        return nullptr;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this test a partly read file would
    // pass for one with fewer symbols.
    if (file.error() != QFileDevice::NoError)
        return nullptr;
    return std::make_unique<TextProcessorDCP>(ParseDCPText(std::string_view(bytes.constData(), bytes.size())));
}

} // namespace ProcDCPLibrary
