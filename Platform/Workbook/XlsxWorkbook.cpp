/*
 * Collects sheets, cells, fonts and formats in memory and turns them into an .xlsx file only when
 * save is called. CreateXmlWorkbook hands out an XlsxWorkbook; its sheets check each call against
 * the format's limits and record it, and save lets WriteTo replay the records into libxlsxwriter
 * on a temporary file, then renames that over the target. Cells, columns and rows hold plain
 * pointers to the workbook's formats, and formats to its fonts, so settings are read at save time
 * and a later change still counts. Those pointers end with release.
 */
#include "Workbook/XlsxWorkbook.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Files/ReplacedFileAttributes.h"

namespace Platform {

namespace {

// The limits of the file format; libxlsxwriter refuses anything beyond them.
constexpr uint32_t kRowCount = 1048576;
constexpr uint32_t kColumnCount = 16384;
// Counted in UTF-16 units, so a character outside the basic plane takes two.
constexpr size_t kMaxTextLength = 32767;
constexpr size_t kMaxSheetNameLength = 31;

// The spreadsheet format's standard indexed palette, entries 8 to 63 (0 to 7 repeat 8 to 15).
constexpr uint32_t kPalette[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
    0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
    0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
    0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00,
    0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
    0x333333,
};

// Index 2 becomes 10 and yields entry 2, 0xFF0000. Index 64 is one past the 56 entries, so the
// answer is false and rgb stays untouched.
bool PaletteColor(uint32_t index, uint32_t& rgb)
{
    if (index < 8)
        index += 8;
    // The subtraction cannot wrap: the step above leaves no index under 8.
    if (index - 8 >= std::size(kPalette))
        return false;
    rgb = kPalette[index - 8];
    return true;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A surrogate pair becomes one code point and ++i consumes its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = U+1F600. The bound is tested first, so a high surrogate
        // at the end of the text falls through to the lone case.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD; // a lone surrogate cannot be written as UTF-8
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the bitwise or, so the lead byte is 0xC0 | (c >> 6):
            // U+00E9 gives C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsHexDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
}

// libxlsxwriter writes control characters as _xHHHH_ but leaves text that already has that form alone; its
// underscore is escaped the way spreadsheet programs do, so that the text reads back as written.
std::u16string EscapeUnderscores(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test comes first, so that text[i + 6] can be read. "_x0041_" becomes
        // "_x005F_x0041_"; only the opening underscore is consumed, so a closing one that opens
        // another such form is escaped in its turn.
        if (text[i] == u'_' && i + 7 <= text.size() && text[i + 1] == u'x' && IsHexDigit(text[i + 2]) &&
            IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) && text[i + 6] == u'_')
            out += u"_x005F_";
        else
            out += text[i];
    }
    return out;
}

// Stored paths may use backslashes.
std::string NativePath(const char16_t* path)
{
    // Replacing after the conversion is sound because each byte of a multi-byte UTF-8 sequence is
    // 0x80 or above and cannot be mistaken for a backslash.
    std::string native = ToUtf8(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

class Font final : public IFont {
public:
    void setBold(bool bold) override { this->bold = bold; }

    bool bold = false;
};

// Only settings; WriteTo makes one libxlsxwriter format from each of these, used or not.
class Format final : public IFormat {
public:
    void setAlignH(AlignH align) override { this->align = align; }
    void setFillPattern(FillPattern pattern) override { this->pattern = pattern; }
    void setPatternForegroundColor(uint32_t colorIndex) override { color = colorIndex; }
    // The cast is unchecked: the font must come from addFont of this implementation. Null is
    // allowed and means not bold.
    void setFont(IFont* font) override { this->font = static_cast<Font*>(font); }
    void setWrap(bool wrap) override { this->wrap = wrap; }

    AlignH align = AlignH::General;
    FillPattern pattern = FillPattern::None;
    // One past the end of kPalette, so PaletteColor refuses it and no colour is set unless the
    // caller chose one.
    uint32_t color = 64; // the palette's "automatic" entry
    Font* font = nullptr;
    bool wrap = false;
};

// The text stays as the caller gave it; escaping and UTF-8 conversion wait until WriteTo, and
// FittedWidth measures the unescaped text.
struct Cell {
    std::u16string text;
    Format* format;
};

// The range includes both ends. A negative width is kept as it is and resolved at save, when all
// the texts are known.
struct Columns {
    uint32_t first;
    uint32_t last;
    double width;
    Format* format;
    bool hidden;
};

struct RowHeight {
    double height;
    Format* format;
    bool hidden;
};

class Sheet final : public ISheet {
public:
    explicit Sheet(std::u16string name) : name(std::move(name)) {}

    bool writeStr(uint32_t row, uint32_t column, const char16_t* text, IFormat* format) override
    {
        // The text is read up to its null, so it must not be a null pointer.
        const std::u16string_view units(text);
        if (row >= kRowCount || column >= kColumnCount || units.size() > kMaxTextLength)
            return false;
        // Writing to the same place again replaces both the text and the format.
        cells[{row, column}] = {std::u16string(units), static_cast<Format*>(format)};
        return true;
    }

    bool setCol(uint32_t first, uint32_t last, double width, IFormat* format, bool hidden) override
    {
        if (first > last || last >= kColumnCount)
            return false;
        // Ranges are appended, not merged. WriteTo applies them in call order, so where two
        // overlap the later one wins.
        columns.push_back({first, last, width, static_cast<Format*>(format), hidden});
        return true;
    }

    bool setRow(uint32_t row, double heightPoints, IFormat* format, bool hidden) override
    {
        if (row >= kRowCount)
            return false;
        rows[row] = {heightPoints, static_cast<Format*>(format), hidden};
        return true;
    }

    // libxlsxwriter cannot fit a column to its texts: the width is estimated from the longest line.
    double FittedWidth(uint32_t column) const
    {
        // Lengths are UTF-16 units, not measured glyphs. "Alarm\nZone 12" has a longest line of 7,
        // which gives 7 * 1.1 + 2 = 9.7.
        size_t longest = 0;
        for (const auto& [position, cell] : cells) {
            if (position.second != column)
                continue;
            size_t start = 0;
            for (size_t end; (end = cell.text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
                longest = std::max(longest, end - start);
            // The loop counts only lines that end in a line break; this adds the last one, or the
            // whole text when it has no break.
            longest = std::max(longest, cell.text.size() - start);
        }
        // An empty column would get 2 and is raised to the library's default width; from 231 units
        // on the result is held at 255, the widest column the format allows.
        return std::clamp(static_cast<double>(longest) * 1.1 + 2, LXW_DEF_COL_WIDTH, 255.0);
    }

    std::u16string name;
    std::map<std::pair<uint32_t, uint32_t>, Cell> cells; // by row, then column
    std::vector<Columns> columns;
    std::map<uint32_t, RowHeight> rows;
};

// Everything is kept until save: libxlsxwriter needs the file name before the first call and writes only
// when it is closed.
class XlsxWorkbook final : public IWorkbook {
public:
    // Refuses an empty, overlong or already used name; the comparison is exact, so names that
    // differ only in case both pass here.
    ISheet* addSheet(const char16_t* name) override
    {
        const std::u16string_view units(name);
        if (units.empty() || units.size() > kMaxSheetNameLength)
            return nullptr;
        for (const auto& sheet : _sheets) {
            if (sheet->name == units)
                return nullptr;
        }
        // Held through unique_ptr so that the pointer handed out stays valid when the vector
        // grows; fonts and formats are kept the same way.
        _sheets.push_back(std::make_unique<Sheet>(std::u16string(units)));
        return _sheets.back().get();
    }

    IFont* addFont() override
    {
        _fonts.push_back(std::make_unique<Font>());
        return _fonts.back().get();
    }

    IFormat* addFormat() override
    {
        _formats.push_back(std::make_unique<Format>());
        return _formats.back().get();
    }

    bool save(const char16_t* path) override;

    // Works only because CreateXmlWorkbook makes the object with new. Every sheet, font and format
    // pointer handed out dies here too.
    void release() override { delete this; }

private:
    bool WriteTo(const std::string& file) const;

    std::vector<std::unique_ptr<Sheet>> _sheets;
    std::vector<std::unique_ptr<Font>> _fonts;
    std::vector<std::unique_ptr<Format>> _formats;
};

// Saving never leaves a half-written table: the workbook goes to a new file beside the target, which then
// replaces the target in one rename.
bool XlsxWorkbook::save(const char16_t* path)
{
    const std::string target = NativePath(path);
    const size_t slash = target.rfind('/');
    // The temporary file shares the target's directory because rename cannot cross file systems:
    // "out\table.xlsx" leads to "out/.xlsx.XXXXXX". Without a slash the prefix is empty and the
    // file goes to the current directory.
    std::string temporary = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".xlsx.XXXXXX";
    // mkstemp overwrites the X characters in place, so from here on temporary holds the real name.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The new file keeps the modes, group and owner of the one it replaces; mkstemp would leave it readable by
    // its owner only.
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        Platform::Files::TakeAttributesOfReplaced(fd, info);
    else
        ::fchmod(fd, 0644);
    ::close(fd);
    // The rename is tried only after a complete write. If either step fails the temporary file is
    // removed and the old target stays as it was.
    if (!WriteTo(temporary) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Formats are made before the sheets because cells, columns and rows look them up by pointer.
// Nothing recorded is changed, so a workbook can be saved again.
bool XlsxWorkbook::WriteTo(const std::string& file) const
{
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (workbook == nullptr)
        return false;
    // The null entry lets cells without a format use the same lookup. The at() calls below throw
    // for a format that belongs to another workbook.
    std::map<const Format*, lxw_format*> formats{{nullptr, nullptr}};
    for (const auto& format : _formats) {
        lxw_format* made = workbook_add_format(workbook);
        // General matches no branch and leaves the library's default alignment.
        if (format->align == AlignH::Left)
            format_set_align(made, LXW_ALIGN_LEFT);
        else if (format->align == AlignH::Center)
            format_set_align(made, LXW_ALIGN_CENTER);
        else if (format->align == AlignH::Right)
            format_set_align(made, LXW_ALIGN_RIGHT);
        if (format->pattern == FillPattern::Solid)
            format_set_pattern(made, LXW_PATTERN_SOLID);
        if (uint32_t rgb = 0; PaletteColor(format->color, rgb))
            format_set_fg_color(made, rgb);
        if (format->font != nullptr && format->font->bold)
            format_set_bold(made);
        if (format->wrap)
            format_set_text_wrap(made);
        formats[format.get()] = made;
    }

    // Remembers a refused sheet until the workbook is closed; returning early would leak it.
    bool written = true;
    for (const auto& sheet : _sheets) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, ToUtf8(sheet->name).c_str());
        // Names that addSheet accepted but libxlsxwriter rejects show up here and make the save
        // fail.
        if (worksheet == nullptr) {
            written = false;
            break;
        }
        for (const auto& [position, cell] : sheet->cells) {
            // Escaping works on UTF-16 units and so comes before the conversion. The column fits
            // lxw_col_t because writeStr keeps it below 16384.
            worksheet_write_string(worksheet, position.first, static_cast<lxw_col_t>(position.second),
                                   ToUtf8(EscapeUnderscores(cell.text)).c_str(), formats.at(cell.format));
        }
        for (const Columns& columns : sheet->columns) {
            lxw_row_col_options options{};
            options.hidden = columns.hidden;
            // Set one column at a time, since each fitted width depends on that column's own
            // texts: a range 0 to 2 with width -1 gives three separate widths.
            for (uint32_t column = columns.first; column <= columns.last; ++column) {
                const double width = columns.width < 0 ? sheet->FittedWidth(column) : columns.width;
                worksheet_set_column_opt(worksheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                         width, formats.at(columns.format), &options);
            }
        }
        for (const auto& [row, height] : sheet->rows) {
            lxw_row_col_options options{};
            options.hidden = height.hidden;
            worksheet_set_row_opt(worksheet, row, height.height, formats.at(height.format), &options);
        }
    }
    // Closing writes the file and frees the workbook, also after a failure above.
    return workbook_close(workbook) == LXW_NO_ERROR && written;
}

} // namespace

// The caller owns the result and ends it with release(); the interface's protected destructor
// rules out delete.
IWorkbook* CreateXmlWorkbook()
{
    return new XlsxWorkbook();
}

} // namespace Platform
