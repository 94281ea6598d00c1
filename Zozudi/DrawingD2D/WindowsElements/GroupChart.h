#pragma once

#include "DrawingD2D/WindowsElements/TrendChart.h"

namespace Drawing::Windows {

// The trend chart of one alarm group ("TrendChart"), from the group's memory trending or its log files.
// This system has no source for a group's channels or data: while it plays it shows frame, legend area,
// time grid and scroll bar, and follows the current time or waits for start and end instants.
class GroupChart : public TrendChart {
public:
    // The system's name for the group chart, not the class's.
    static constexpr char16_t TypeName[] = u"TrendChart";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    GroupChart() = default;

    // File trending only with UseStartEnd set and ShowMemoryTrending clear.
    bool IsFileTrending() const override { return GetUseStartEnd() && !GetShowMemoryTrending(); }

    uint32_t GetGroupNumber() const noexcept { return _groupNumber; }
    // While playing, also drops the runs added while playing.
    void SetGroupNumber(uint32_t value);

private:
    uint32_t _groupNumber = 0;
};

} // namespace Drawing::Windows
