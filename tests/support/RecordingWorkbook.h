/*
 * Stands in for a workbook and lets a test inspect what was written to it. The workbook's add
 * calls create objects inside a shared record and return raw pointers to them; the writer then
 * fills those objects directly, and the test reads the same objects back. The flags must be set
 * before the calls they are to affect.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Workbook/IWorkbook.h"

namespace TestSupport {

// A workbook that keeps what it was asked to write, for tests of the code that fills one. Its record
// outlives it, since the writer under test releases the workbook.
class RecordingWorkbook final : public Platform::IWorkbook {
public:
    struct Font final : Platform::IFont {
        void setBold(bool value) override { bold = value; }
        bool bold = false;
    };

    struct Format final : Platform::IFormat {
        void setAlignH(Platform::AlignH value) override { align = value; }
        void setFillPattern(Platform::FillPattern value) override { pattern = value; }
        void setPatternForegroundColor(uint32_t value) override { color = value; }
        // The font must be one made by this class's addFont, since the cast is unchecked.
        void setFont(Platform::IFont* value) override { font = static_cast<Font*>(value); }
        void setWrap(bool value) override { wrap = value; }

        Platform::AlignH align = Platform::AlignH::General;
        Platform::FillPattern pattern = Platform::FillPattern::None;
        uint32_t color = 0;
        Font* font = nullptr;
        bool wrap = false;
    };

    struct Cell {
        std::u16string text;
        // Null when the text was written without a format; otherwise it points into the record's
        // formats and is valid only as long as the record.
        const Format* format = nullptr;
    };

    struct Record;

    struct Sheet final : Platform::ISheet {
        bool writeStr(uint32_t row, uint32_t column, const char16_t* text, Platform::IFormat* format) override;
        bool setCol(uint32_t first, uint32_t last, double width, Platform::IFormat* format, bool hidden) override;
        bool setRow(uint32_t row, double heightPoints, Platform::IFormat* format, bool hidden) override;

        std::u16string name;
        std::map<std::pair<uint32_t, uint32_t>, Cell> cells; // by (row, column), counted from 0
        // Holds an entry for each column of a setCol range; a column without one was never given a
        // width.
        std::map<uint32_t, double> columnWidths;
        std::map<uint32_t, double> rowHeights;
    };

    struct Record {
        std::vector<std::unique_ptr<Sheet>> sheets;
        std::vector<std::unique_ptr<Font>> fonts;
        std::vector<std::unique_ptr<Format>> formats;
        // In order of the save calls, failed ones included.
        std::vector<std::u16string> savedPaths;
        // Tells a test that the writer let go of the workbook, which by then can't be asked.
        bool released = false;

        // The text of a cell, or null when none was written.
        const Cell* Find(uint32_t row, uint32_t column) const;
    };

    // The test keeps its own reference to the record; without it the record would go with the
    // workbook.
    explicit RecordingWorkbook(std::shared_ptr<Record> record) : _record(std::move(record)) {}

    Platform::ISheet* addSheet(const char16_t* name) override;
    Platform::IFont* addFont() override;
    Platform::IFormat* addFormat() override;
    bool save(const char16_t* path) override;
    void release() override;

    // While set, addSheet returns null and records nothing.
    bool refuseSheets = false;
    bool failSaves = false;

private:
    std::shared_ptr<Record> _record;
};

} // namespace TestSupport
