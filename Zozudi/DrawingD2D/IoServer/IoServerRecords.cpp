#include "DrawingD2D/IoServer/IoServerRecords.h"

namespace Drawing::Windows {

namespace {

struct TextField {
    size_t offset;
    size_t units;
};

// In the order of AlarmHistoryText; each text runs to the next field.
constexpr TextField HistoryTextFields[] = {
    {4, 11},   // tag
    {26, 11},  // date
    {48, 11},  // time
    {70, 12},  // report type
    {94, 41},  // description
    {176, 16}, // value
    {208, 6},  // units
    {220, 11}, // first limit
    {242, 12}, // second limit
    {266, 4},  // delay time, first part
    {274, 11}, // status
    {296, 13}, // delay time, second part
};

const TextField& FieldOf(AlarmHistoryText field) { return HistoryTextFields[static_cast<size_t>(field)]; }

} // namespace

StringBuffer AlarmHistoryRecord::text(AlarmHistoryText field) const
{
    return RecordBytes::ReadText(bytes, FieldOf(field).offset, FieldOf(field).units);
}

size_t AlarmHistoryRecord::MaxTextLength(AlarmHistoryText field) { return FieldOf(field).units - 1; }

void AlarmHistoryRecord::SetText(AlarmHistoryText field, std::u16string_view text)
{
    RecordBytes::WriteText(bytes, FieldOf(field).offset, FieldOf(field).units, text);
}

} // namespace Drawing::Windows
