/*
 * Checks that command ids are defined nowhere but in the ribbon markup. One test requires a Symbol
 * on every Command element; the other gathers those symbols, scans the source folders for names
 * set to a number and reports each that is a symbol or ends in Command. The scan works on plain
 * text and does not parse C++, so comments and string literals are read like code.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Command ids have one home, the markup's Symbol attributes, from which the build writes RibbonCommandIds.h.
// A constant, enumerator or macro of a command's name, or of a name that says it is a command, given a number
// anywhere in the sources or tests is a second home that the markup no longer governs.

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so the callers check that they
// found something.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> MarkupSymbols(const std::string& markup)
{
    // The search for Symbol cannot run past the closing bracket of the element, so it never picks
    // up the attribute of a later one.
    static const std::regex symbol(R"re(<Command [^>]*Symbol="([A-Za-z][A-Za-z0-9]*)")re");
        std::set<std::string>
            symbols;
    for (auto it = std::sregex_iterator(markup.begin(), markup.end(), symbol); it != std::sregex_iterator(); ++it)
        symbols.insert((*it)[1]);
    return symbols;
}

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The names given a number literal: `NAME = 12` (a constant, enumerator or member) and `#define NAME 12`.
std::vector<std::string> NamesSetToNumbers(const std::string& text)
{
    std::vector<std::string> names;
    // Skips spaces and tabs but not line breaks, then wants a digit. A negative number or a named
    // value does not count.
    const auto numberAt = [&](size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
        // Leaves out comparisons and compound assignments. In `a == 1` the first sign is followed
        // by another and the second is preceded by one, so neither is taken.
        if ((at > 0 && std::string_view("=!<>+-*/%&|^").find(text[at - 1]) != std::string_view::npos) ||
            (at + 1 < text.size() && text[at + 1] == '=') || !numberAt(at + 1))
            continue;
        size_t end = at;
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        size_t begin = end;
        while (begin > 0 && IsNameCharacter(text[begin - 1]))
            --begin;
        // Nothing is added when no name stands before the sign, as in `a[3] = 1`, where the
        // bracket ends the walk at once.
        if (begin < end)
            names.push_back(text.substr(begin, end - begin));
    }
    for (size_t at = text.find("#define "); at != std::string::npos; at = text.find("#define ", at + 1)) {
        // 8 is the length of "#define " with its space. A macro with parameters is passed over,
        // because a bracket and not a number follows its name.
        size_t begin = at + 8, end = begin;
        while (end < text.size() && IsNameCharacter(text[end]))
            ++end;
        if (end > begin && numberAt(end))
            names.push_back(text.substr(begin, end - begin));
    }
    return names;
}

} // namespace

TEST(RibbonCommandIds, EveryCommandOfTheMarkupHasASymbol)
{
    const std::string markup = ReadFile(fs::path(KOVA_SOURCE_DIR) / "Apps/Windows/GraphicEditor/Resources/Ribbon.xml");
    static const std::regex command(R"re(<Command [^>]*>)re");
    int commands = 0;
    for (auto it = std::sregex_iterator(markup.begin(), markup.end(), command); it != std::sregex_iterator(); ++it) {
        ++commands;
        EXPECT_NE(it->str().find(" Symbol=\""), std::string::npos) << it->str();
    }
    // Without this, a markup that could not be read would pass with no commands checked.
    EXPECT_GT(commands, 100);
}

TEST(RibbonCommandIds, NoSourceOrTestDefinesACommandIdOfItsOwn)
{
    const fs::path root(KOVA_SOURCE_DIR);
    const std::set<std::string> symbols =
        MarkupSymbols(ReadFile(root / "Apps/Windows/GraphicEditor/Resources/Ribbon.xml"));
    ASSERT_FALSE(symbols.empty());
    std::set<std::string> found;
    for (const char* folder : {"Apps", "Zozudi", "Platform", "tests"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            // The length test lets the bare word Command through, which has exactly 7 letters.
            for (const std::string& name : NamesSetToNumbers(ReadFile(entry.path())))
                if ((name.size() > 7 && name.ends_with("Command")) || symbols.count(name))
                    found.insert(fs::relative(entry.path(), root).string() + ": " + name);
        }
    }
    EXPECT_TRUE(found.empty()) << [&] {
        std::string list;
        for (const std::string& place : found)
            list += "\n  " + place;
        return "command ids defined outside the markup:" + list;
    }();
}
