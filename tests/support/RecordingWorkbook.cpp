/*
 * Keeps everything the code under test writes in a shared record instead of a real workbook.
 * Sheets, fonts and formats are held there by unique_ptr, so the raw pointers handed out stay good
 * while the vectors grow, and after release too if someone still holds the record. Calls succeed
 * unless a test sets one of the two refusal flags.
 */
#include "support/RecordingWorkbook.h"

namespace TestSupport {

bool RecordingWorkbook::Sheet::writeStr(uint32_t row, uint32_t column, const char16_t* text,
                                        Platform::IFormat* format)
{
    // Writing a cell again replaces its text and format. The cast requires a format that came from
    // addFormat here.
    cells[{row, column}] = {text, static_cast<const Format*>(format)};
    return true;
}

bool RecordingWorkbook::Sheet::setCol(uint32_t first, uint32_t last, double width, Platform::IFormat*, bool)
{
    // Both ends are included: first 1 and last 3 set columns 1, 2 and 3.
    for (uint32_t column = first; column <= last; ++column)
        columnWidths[column] = width;
    return true;
}

bool RecordingWorkbook::Sheet::setRow(uint32_t row, double heightPoints, Platform::IFormat*, bool)
{
    rowHeights[row] = heightPoints;
    return true;
}

const RecordingWorkbook::Cell* RecordingWorkbook::Record::Find(uint32_t row, uint32_t column) const
{
    if (sheets.empty())
        return nullptr;
    // Looks in the first sheet only, whatever others were added.
    const auto it = sheets.front()->cells.find({row, column});
    return it == sheets.front()->cells.end() ? nullptr : &it->second;
}

Platform::ISheet* RecordingWorkbook::addSheet(const char16_t* name)
{
    if (refuseSheets)
        return nullptr;
    _record->sheets.push_back(std::make_unique<Sheet>());
    _record->sheets.back()->name = name;
    return _record->sheets.back().get();
}

Platform::IFont* RecordingWorkbook::addFont()
{
    _record->fonts.push_back(std::make_unique<Font>());
    return _record->fonts.back().get();
}

Platform::IFormat* RecordingWorkbook::addFormat()
{
    _record->formats.push_back(std::make_unique<Format>());
    return _record->formats.back().get();
}

bool RecordingWorkbook::save(const char16_t* path)
{
    _record->savedPaths.emplace_back(path);
    return !failSaves;
}

void RecordingWorkbook::release()
{
    _record->released = true;
    // The workbook deletes itself, so it must have been created with new and not be used
    // afterwards.
    delete this;
}

} // namespace TestSupport
