#pragma once

#include <cstdint>
#include <vector>

#include "DrawingD2D/WindowsElements/TrendChartRun.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// A saved list of channel runs (PlayModeRuns), kept apart from any chart: its runs have no parent.
class TrendChartRunCollection : public Object {
public:
    static constexpr char16_t TypeName[] = u"TrendChartRunCollection";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TrendChartRunCollection() = default;

    // index <= count; raises the descriptor-inserted notification after the change.
    void InsertPlayModeRun(uint32_t index, TrendChartChannelRun* run);
    // index < count; raises the descriptor-removing notification before the change.
    void RemovePlayModeRun(uint32_t index);
    uint32_t GetPlayModeRunCount() const noexcept { return static_cast<uint32_t>(_playModeRuns.size()); }
    TrendChartChannelRun* GetPlayModeRun(uint32_t index) const;

private:
    std::vector<RefCountedPtr<TrendChartChannelRun>> _playModeRuns;
};

} // namespace Drawing::Windows
