/*
 * Works on paths purely as text, without asking the file system. Most operations split a path into
 * a root and components, change the component list, and join it again with backslashes. Combine
 * and RelativePathTo also resolve dot steps before joining, and write their result only at the
 * end, so on failure the output buffer keeps its old text. Below is the exception: it appends text
 * directly and keeps the folder's own kind of separator.
 */
#include "DrawingLib/Paths.h"

#include <string>
#include <vector>

namespace Drawing::Paths {

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - u'a' + u'A');
    if (c == u'/')
        return u'\\';
    return c;
}

bool HasDrive(std::u16string_view p)
{
    return p.size() >= 2 && p[1] == u':' && ((p[0] >= u'a' && p[0] <= u'z') || (p[0] >= u'A' && p[0] <= u'Z'));
}

bool IsUnc(std::u16string_view p)
{
    return p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1]);
}

// Splits a path into its root ("C:\", "\\server\share\", "\" or "") and its components.
struct SplitPath {
    std::u16string root;
    std::vector<std::u16string> parts;
};

SplitPath Split(std::u16string_view p)
{
    SplitPath result;
    size_t i = 0;
    if (IsUnc(p)) {
        // \\server\share is the root of a UNC path.
        result.root = u"\\\\";
        i = 2;
        // A separator is added after each name even where the text ends, so a share gives the same
        // root with or without a trailing one.
        for (int component = 0; component < 2 && i < p.size(); ++component) {
            size_t end = i;
            while (end < p.size() && !IsSeparator(p[end]))
                ++end;
            result.root.append(p.substr(i, end - i));
            result.root.push_back(u'\\');
            i = end < p.size() ? end + 1 : end;
        }
    } else if (HasDrive(p)) {
        // A drive without a separator keeps the root "C:", so "C:x" and "C:\x" have different
        // roots.
        result.root.append(p.substr(0, 2));
        i = 2;
        if (i < p.size() && IsSeparator(p[i])) {
            result.root.push_back(u'\\');
            ++i;
        }
    } else if (!p.empty() && IsSeparator(p[0])) {
        result.root = u"\\";
        i = 1;
    }
    while (i < p.size()) {
        size_t end = i;
        while (end < p.size() && !IsSeparator(p[end]))
            ++end;
        // Empty components are skipped, so doubled and trailing separators vanish: "C:/a//b/"
        // gives the root "C:\" and the parts a and b.
        if (end > i)
            result.parts.emplace_back(p.substr(i, end - i));
        i = end + 1;
    }
    return result;
}

// Drops "." steps and folds ".." into the step before it; ".." at the root is dropped.
void Canonicalize(SplitPath& path)
{
    std::vector<std::u16string> kept;
    for (std::u16string& part : path.parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // A ".." that was kept must not be removed by the next one. Without a root,
            // "a\..\..\b" becomes "..\b"; under "C:\" it becomes "C:\b".
            if (!kept.empty() && kept.back() != u"..")
                kept.pop_back();
            else if (path.root.empty())
                kept.push_back(part);
            continue;
        }
        kept.push_back(std::move(part));
    }
    path.parts = std::move(kept);
}

// No separator goes between root and first part, because a root that needs one already ends in it.
std::u16string Join(const SplitPath& path)
{
    std::u16string text = path.root;
    for (size_t i = 0; i < path.parts.size(); ++i) {
        if (i != 0)
            text.push_back(u'\\');
        text += path.parts[i];
    }
    return text;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

bool Assign(StringBuffer& out, const std::u16string& text)
{
    // MaxPath counts the terminator, so 259 units is the longest text that fits.
    if (text.size() >= MaxPath)
        return false;
    out.Assign(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

} // namespace

bool IsRelative(const StringBuffer& path)
{
    const std::u16string_view p = path.View();
    if (p.empty())
        return true;
    return !(IsSeparator(p[0]) || HasDrive(p));
}

// The root is never removed: "C:\a" becomes "C:\", and a second call returns false and leaves the
// path as it is. Dot steps are not resolved here, so "a\.." becomes "a".
bool RemoveFileSpec(StringBuffer& path)
{
    SplitPath split = Split(path.View());
    if (split.parts.empty())
        return false;
    split.parts.pop_back();
    const std::u16string text = Join(split);
    path.Assign(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool Combine(const StringBuffer& folder, const StringBuffer& path, StringBuffer& out)
{
    SplitPath result;
    if (!IsRelative(path) || folder.IsEmpty()) {
        // An absolute path takes nothing from the folder, not even the drive when it starts with a
        // single separator.
        result = Split(path.View());
    } else {
        result = Split(folder.View());
        SplitPath tail = Split(path.View());
        for (std::u16string& part : tail.parts)
            result.parts.push_back(std::move(part));
    }
    Canonicalize(result);
    return Assign(out, Join(result));
}

// From "C:\a\b\f" to "C:\a\c\g" the folders are a, b and the target parts a, c, g. One part is
// shared, so one step up and the rest of the target give "..\c\g"; a target in the same folder
// gives ".\g".
bool RelativePathTo(const StringBuffer& fromFile, const StringBuffer& to, StringBuffer& out)
{
    if (fromFile.IsEmpty() || to.IsEmpty())
        return false;
    SplitPath from = Split(fromFile.View());
    SplitPath target = Split(to.View());
    if (from.root.empty() || !EqualNoCase(from.root, target.root))
        return false;
    // Dot steps must be gone before the parts are compared, or a ".." would be counted as a folder
    // to climb out of.
    Canonicalize(from);
    Canonicalize(target);
    if (!from.parts.empty())
        from.parts.pop_back(); // relative to the file's folder

    size_t common = 0;
    while (common < from.parts.size() && common < target.parts.size() &&
           EqualNoCase(from.parts[common], target.parts[common]))
        ++common;

    std::u16string text;
    if (common == from.parts.size()) {
        text = u".";
    } else {
        for (size_t i = common; i < from.parts.size(); ++i)
            text += i == common ? u".." : u"\\..";
    }
    for (size_t i = common; i < target.parts.size(); ++i) {
        text.push_back(u'\\');
        text += target.parts[i];
    }
    return Assign(out, text);
}

bool EqualNoCase(const StringBuffer& a, const StringBuffer& b)
{
    return EqualNoCase(a.View(), b.View());
}

StringBuffer Below(const StringBuffer& folder, std::u16string_view tail)
{
    const std::u16string_view view = folder.View();
    // Only a folder with forward slashes and no backslash keeps forward slashes; an empty or mixed
    // one gets backslashes.
    const char16_t separator =
        view.find(u'/') != std::u16string_view::npos && view.find(u'\\') == std::u16string_view::npos ? u'/' : u'\\';
    // Nothing is put between folder and tail, so the tail must bring its leading separator:
    // "/srv/app" and "\SETUP" give "/srv/app/SETUP". The length is not checked against MaxPath.
    std::u16string joined(view);
    for (const char16_t unit : tail)
        joined.push_back(unit == u'\\' || unit == u'/' ? separator : unit);
    return StringBuffer(joined.data(), static_cast<uint32_t>(joined.size()));
}

} // namespace Drawing::Paths
