#pragma once

// Stands in for the closed spreadsheet library that writes translation tables: its workbook, sheet, format
// and font objects with exactly the calls the system makes, under the library's own names. Rows and columns
// count from 0. The sheet, format and font objects belong to their workbook; the workbook is released with
// release().

#include <cstdint>

namespace Platform {

enum class AlignH { General, Left, Center, Right };

enum class FillPattern { None, Solid };

class IFont {
public:
    virtual void setBold(bool bold) = 0;

protected:
    ~IFont() = default;
};

class IFormat {
public:
    virtual void setAlignH(AlignH align) = 0;
    virtual void setFillPattern(FillPattern pattern) = 0;
    // An index into the spreadsheet format's standard indexed palette.
    virtual void setPatternForegroundColor(uint32_t colorIndex) = 0;
    virtual void setFont(IFont* font) = 0;
    virtual void setWrap(bool wrap) = 0;

protected:
    ~IFormat() = default;
};

class ISheet {
public:
    // Always a text cell, whatever the text looks like.
    virtual bool writeStr(uint32_t row, uint32_t column, const char16_t* text, IFormat* format) = 0;
    // A width of -1 fits the columns to their texts.
    virtual bool setCol(uint32_t first, uint32_t last, double width, IFormat* format, bool hidden) = 0;
    virtual bool setRow(uint32_t row, double heightPoints, IFormat* format, bool hidden) = 0;

protected:
    ~ISheet() = default;
};

class IWorkbook {
public:
    // Null when the sheet cannot be added.
    virtual ISheet* addSheet(const char16_t* name) = 0;
    virtual IFont* addFont() = 0;
    virtual IFormat* addFormat() = 0;
    // Writes the workbook to a stored path (backslashes allowed); false when it could not be written. The file
    // is replaced whole or not at all.
    virtual bool save(const char16_t* path) = 0;
    virtual void release() = 0;

protected:
    ~IWorkbook() = default;
};

} // namespace Platform
