#pragma once

#include <deque>

#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/IChannelValueLogHistory.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Symbols/ISymbol.h"

namespace Drawing::Windows {

class TrendChart;

// One curve of a trend chart: title, colours, value range and axis, the history it reads while the chart
// plays, and the screen points computed from it for the visible window (oldest first, element coordinates).
class TrendChartRunBase : public BindableObject {
public:
    static constexpr char16_t TypeName[] = u"TrendChartRunBase";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TrendChartRunBase();
    // The chart must have let go.
    ~TrendChartRunBase() override;

    void GetDisplayName(StringBuffer& out) const override;
    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;

    virtual void AcquireHistory() {}
    virtual void ReleaseHistory() { _history = nullptr; }

    // Shifts, extends and trims the points for the window [start, end] (100 ns ticks).
    void UpdatePoints(int64_t start, int64_t end);

    const StringBuffer& GetTitle() const noexcept { return _title; }
    void SetTitle(const StringBuffer& value);
    ColorId GetLineColor() const noexcept { return _lineColor; }
    void SetLineColor(ColorId value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float value);
    float GetTopValue() const noexcept { return _topValue; }
    // The chart's override when it has one, else v (NaN: the default); refused when it would invert the range.
    void SetTopValue(float value);
    float GetBottomValue() const noexcept { return _bottomValue; }
    void SetBottomValue(float value);
    bool GetShowYAxisInterval() const noexcept { return _showYAxisInterval; }
    void SetShowYAxisInterval(bool value);
    // Reads true only while the range is not bound to the channel's.
    bool GetAutoScale() const noexcept { return _autoScale && !_rangeBound; }
    void SetAutoScale(bool value);
    bool IsAutoScaleActive() const noexcept { return _autoScale && !_rangeBound; }
    bool IsRangeBound() const noexcept { return _rangeBound; }
    void SetRangeBound(bool value) { _rangeBound = value; }
    float GetAxisStep() const noexcept { return _axisStep; }

    TrendChart* GetParent() const noexcept { return _parent; }
    IChannelValueLogHistory* GetHistory() const noexcept { return _history.Get(); }
    const ChartPainting::CurvePoints& GetPoints() const noexcept { return _curve.points; }
    void MarkForRebuild() { _curve.rebuild = true; }

protected:
    void InvalidateParent() const;
    // After a change of the range: the chart's points are built again.
    void RebuildParent() const;

    RefCountedPtr<IChannelValueLogHistory> _history;

private:
    friend class TrendChart;
    friend class LogChart;
    friend struct TrendChartRunBaseDescriptors;

    friend struct ChartPainting::RunPoints;

    ChartPainting::RunPlot GetPlot() const;
    void AppendSamples(int64_t start, int64_t end, const ChartPainting::RunPlot& g);

    TrendChart* _parent = nullptr; // not counted
    StringBuffer _title;
    ColorId _lineColor;
    ColorId _fillColor;
    ColorId _fillPatternColor;
    FillPattern _fillPattern;
    float _lineWidth;
    float _topValue;
    float _bottomValue;
    bool _showYAxisInterval;
    float _axisStep = 0;
    bool _autoScale;
    bool _rangeBound = false;
    ChartPainting::RunCurve _curve;
};

// A run over the history of an alarm-system channel ("TrendChartRun").
class TrendChartChannelRun : public TrendChartRunBase {
public:
    static constexpr char16_t TypeName[] = u"TrendChartRun";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TrendChartChannelRun();

    void AcquireHistory() override;

    const StringBuffer& GetTAGName() const noexcept { return _tagName; }
    void SetTAGName(const StringBuffer& value);
    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t value);

private:
    StringBuffer _tagName;
    uint32_t _channelNumber;
};

// A run over the history of a processor symbol, in log charts only.
class TrendChartSymbolRun : public TrendChartRunBase {
public:
    static constexpr char16_t TypeName[] = u"TrendChartSymbolRun";
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TrendChartSymbolRun();

    void AcquireHistory() override;

    const StringBuffer& GetSymbolName() const noexcept { return _symbolName; }
    // Also looks the symbol of the new name up in the host's symbol manager and takes the answer as Symbol.
    void SetSymbolName(const StringBuffer& value);
    ISymbol* GetSymbol() const noexcept { return _symbol.Get(); }
    void SetSymbol(ISymbol* value);

private:
    StringBuffer _symbolName;
    RefCountedPtr<ISymbol> _symbol;
};

} // namespace Drawing::Windows
