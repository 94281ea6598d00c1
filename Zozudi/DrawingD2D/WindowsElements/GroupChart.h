#pragma once

#include "DrawingD2D/WindowsElements/TrendChart.h"

namespace Drawing::Windows {

// The trend chart of one alarm group ("TrendChart"). While it plays it asks the alarm server for the group's
// channels and shows a run of each (at most 12), its range, tag and title bound to the channel's, its
// samples taken from the collector.
class GroupChart : public TrendChart {
public:
    // The system's name for the group chart, not the class's.
    static constexpr char16_t TypeName[] = u"TrendChart";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    GroupChart() = default;

    // File trending only with UseStartEnd set and ShowMemoryTrending clear.
    bool IsFileTrending() const override { return GetUseStartEnd() && !GetShowMemoryTrending(); }
    // The dates are taken only in file trending: the two properties that make it are read before them.
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;

    uint32_t GetGroupNumber() const noexcept { return _groupNumber; }
    // While playing, the runs of the new group replace those of the old.
    void SetGroupNumber(uint32_t value);
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    // A server still loading answers no channels: asked again a second later.
    void BeforeTick() override;

    static constexpr uint32_t MaxRuns = 12;

private:
    void AskForGroupRuns();
    void AddGroupRuns();

    uint32_t _groupNumber = 0;
    bool _groupRunsWanted = false;
    int64_t _nextGroupAsk = 0;
};

} // namespace Drawing::Windows
