/*
 * Ties the curves of a trend chart to the property system and feeds their recorded history into
 * screen points. Static descriptor tables hold each property's name, default and accessors;
 * constructors take their defaults from them, and setters report changes through the same
 * descriptors. While the chart plays, AcquireHistory gets a source from the parent chart, and
 * AppendSamples later converts that source's samples with the current time window and value range.
 * Most setters reach the chart through the uncounted _parent pointer, which may be null, so a run
 * can also be edited outside a chart.
 */
#include "DrawingD2D/WindowsElements/TrendChartRun.h"

#include <algorithm>
#include <cmath>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/VectorState.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsElements/ChartPainting.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/NiceScale.h"
#include "DrawingD2D/WindowsElements/TrendChart.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\TrendChartRun");

// Must stay a friend of the run class: the two fill pattern descriptors point straight at private
// fields, while the others go through the getters and setters and so get their checks and
// repaints.
struct TrendChartRunBaseDescriptors {
    using R = TrendChartRunBase;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;

    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> titlePD{
        u"Title", u"The title of the run. This will be used in a legend area.", nullptr, true, true,
        StringBuffer(u"(title)"), Members<&R::GetTitle, &R::SetTitle>{}};
    static inline ColorPD lineColorPD{u"LineColor", nullptr, nullptr, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&R::GetLineColor, &R::SetLineColor>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> lineWidthPD{
        u"LineWidth", nullptr, nullptr, true, true, 1.0f, Members<&R::GetLineWidth, &R::SetLineWidth>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, nullptr, true, true,
                                      Element::GetPredefinedColorId(u"Transparent"),
                                      Members<&R::GetFillColor, &R::SetFillColor>{}};
    // No setters of their own: the descriptors write the fields.
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, nullptr, true, true, FillPattern::Solid, {&R::_fillPattern}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, nullptr, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"), {&R::_fillPatternColor}};
    // With BottomValue's default of -100 a new run covers 200 units centred on 0. Each default has
    // to stay on its own side of the other, since the setters fall back on it and refuse an
    // inverted range.
    static inline FloatPD topValuePD{
        u"TopValue",
        u"This is the value that's displayed at the top margin of the element. BottomValue and TopValue establish "
        u"the range and scaling of the displayed curve.",
        nullptr, true, true, 100.0f, Members<&R::GetTopValue, &R::SetTopValue>{}};
    static inline FloatPD bottomValuePD{
        u"BottomValue",
        u"This is the value that's displayed at the bottom margin of the element. BottomValue and TopValue "
        u"establish the range and scaling of the displayed curve.",
        nullptr, true, true, -100.0f, Members<&R::GetBottomValue, &R::SetBottomValue>{}};
    static inline BoolPD showYAxisIntervalPD{u"ShowYAxisInterval",
                                             u"When this is true, the interval on Y Axis is shown.", nullptr, true,
                                             true, false,
                                             Members<&R::GetShowYAxisInterval, &R::SetShowYAxisInterval>{}};
    // The getter answers false while the range is bound, even if the stored flag is true, so
    // whoever reads this property sees the effective state and not the field.
    static inline BoolPD autoScalePD{
        u"AutoScale",
        u"When this is true and BindToRange is false, The top/bottom value will be changed to cover all points.",
        nullptr, true, true, false, Members<&R::GetAutoScale, &R::SetAutoScale>{}};

    // A descriptor missing from this table is not handed to StaticType, even though the
    // constructor and setters could still use it.
    static inline PropertyDescriptor* const table[] = {&titlePD,       &lineColorPD,   &lineWidthPD,
                                                       &fillColorPD,   &fillPatternPD, &fillPatternColorPD,
                                                       &topValuePD,    &bottomValuePD, &showYAxisIntervalPD,
                                                       &autoScalePD};
};

struct TrendChartChannelRunDescriptors {
    using R = TrendChartChannelRun;
    // Written by the tag-name binding; not for the grid.
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> tagNamePD{
        u"TAGName", nullptr, nullptr, false, true, StringBuffer(), Members<&R::GetTAGName, &R::SetTAGName>{}};
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, Members<&R::GetChannelNumber, &R::SetChannelNumber>{}};
    static inline PropertyDescriptor* const table[] = {&tagNamePD, &channelNumberPD};
};

struct TrendChartSymbolRunDescriptors {
    using R = TrendChartSymbolRun;
    // Not saved: the symbol is looked up again from the name.
    static inline TypedObjectPropertyDescriptor<ISymbol> symbolPD{
        u"Symbol", nullptr, nullptr, true, false, nullptr,
        [](const Object* object) { return static_cast<const R*>(object)->GetSymbol(); },
        [](Object* object, ISymbol* symbol) { static_cast<R*>(object)->SetSymbol(symbol); }};
    // A new run already holds the text "(name)", so setting that same text again counts as no
    // change and starts no symbol lookup.
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> symbolNamePD{
        u"SymbolName", u"The name of symbol.", nullptr, true, true, StringBuffer(u"(name)"),
        Members<&R::GetSymbolName, &R::SetSymbolName>{}};
    static inline PropertyDescriptor* const table[] = {&symbolPD, &symbolNamePD};
};

using D = TrendChartRunBaseDescriptors;

const Type TrendChartRunBase::StaticType(TypeName, u"TrendChartRunCommon", &BindableObject::StaticType,
                                         [] { return static_cast<Object*>(new TrendChartRunBase()); }, D::table,
                                         std::size(D::table));
// The table lists just the channel run's own two properties; title, colours and range come from
// the base type named here.
const Type TrendChartChannelRun::StaticType(TypeName, u"TrendChart Run", &TrendChartRunBase::StaticType,
                                            [] { return static_cast<Object*>(new TrendChartChannelRun()); },
                                            TrendChartChannelRunDescriptors::table,
                                            std::size(TrendChartChannelRunDescriptors::table));
const Type TrendChartSymbolRun::StaticType(TypeName, u"TrendChart Symbol Run",
                                           &TrendChartRunBase::StaticType,
                                           [] { return static_cast<Object*>(new TrendChartSymbolRun()); },
                                           TrendChartSymbolRunDescriptors::table,
                                           std::size(TrendChartSymbolRunDescriptors::table));

// Fields are filled directly and not through the setters. SetTopValue compares against
// _bottomValue, which would still be uninitialised at that point, and no change notification is
// raised for a run under construction.
TrendChartRunBase::TrendChartRunBase()
    : _title(D::titlePD.GetDefaultValue()),
      _lineColor(D::lineColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lineWidth(D::lineWidthPD.GetDefaultValue()),
      _topValue(D::topValuePD.GetDefaultValue()),
      _bottomValue(D::bottomValuePD.GetDefaultValue()),
      _showYAxisInterval(D::showYAxisIntervalPD.GetDefaultValue()),
      _autoScale(D::autoScalePD.GetDefaultValue())
{
}

// The pointer to the chart is not counted and nothing here detaches the run, so the owner has to
// clear _parent before dropping its last reference.
TrendChartRunBase::~TrendChartRunBase()
{
    DRAWING_ASSERT(_parent == nullptr, u"_parent == nullptr");
}

void TrendChartRunBase::GetDisplayName(StringBuffer& out) const
{
    out = _title;
}

// The order of the two limits matters because each setter checks against the limit currently
// stored. Starting from 100 and -100, a saved range of 300 to 200 needs TopValue first, as a
// bottom of 200 would be refused against 100; a saved range of -200 to -300 needs BottomValue
// first. The current top is passed in to settle this.
void TrendChartRunBase::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    BindableObject::PrepareAttributesForReading(attributes);
    ChartPainting::OrderRangeForReading(attributes, _topValue);
}

// Does nothing for a run without a chart, such as one held by a TrendChartRunCollection.
void TrendChartRunBase::InvalidateParent() const
{
    if (_parent != nullptr)
        _parent->Invalidate();
}

// Stored points are screen coordinates computed with the old range, so a repaint alone would draw
// the old curve. The runs are marked before Invalidate so that the repaint it asks for finds them
// marked.
void TrendChartRunBase::RebuildParent() const
{
    if (_parent != nullptr) {
        _parent->MarkRunsForRebuild();
        _parent->Invalidate();
    }
}

// Title, colours and line width affect painting but not the positions of the points, so a repaint
// is enough and no rebuild is requested. An unchanged value requests neither.
void TrendChartRunBase::SetTitle(const StringBuffer& value)
{
    if (D::titlePD.SetIfChanged(this, _title, value))
        InvalidateParent();
}
void TrendChartRunBase::SetLineColor(ColorId value)
{
    if (D::lineColorPD.SetIfChanged(this, _lineColor, value))
        InvalidateParent();
}
void TrendChartRunBase::SetFillColor(ColorId value)
{
    if (D::fillColorPD.SetIfChanged(this, _fillColor, value))
        InvalidateParent();
}
void TrendChartRunBase::SetLineWidth(float value)
{
    // Done before the comparison, so the field only receives accepted widths and an input that
    // ends up equal to the current width causes no repaint.
    value = ChartPainting::AcceptLineWidth(value, D::lineWidthPD.GetDefaultValue());
    if (D::lineWidthPD.SetIfChanged(this, _lineWidth, value))
        InvalidateParent();
}
void TrendChartRunBase::SetShowYAxisInterval(bool value)
{
    D::showYAxisIntervalPD.SetIfChanged(this, _showYAxisInterval, value);
}
// The flag is stored even while the range is bound and takes effect when the binding ends: after
// SetAutoScale(true) on a bound run GetAutoScale still returns false, and SetRangeBound(false)
// alone turns it to true.
void TrendChartRunBase::SetAutoScale(bool value)
{
    D::autoScalePD.SetIfChanged(this, _autoScale, value);
}

// NaN in the chart's override means that there is none. With an override of 50, SetTopValue(80)
// works with 50 and drops the 80; without an override or a parent it works with 80.
void TrendChartRunBase::SetTopValue(float value)
{
    // The chart's override, when it has one, wins.
    float v =
        _parent != nullptr && !std::isnan(_parent->GetTopOverrideValue()) ? _parent->GetTopOverrideValue() : value;
    // The override passes through the same check as a plain value, so it too is refused when it
    // would invert the range. A refusal leaves the field, the points and the chart untouched.
    if (!ChartPainting::AcceptTopValue(v, D::topValuePD.GetDefaultValue(), _topValue, _bottomValue))
        return;
    D::topValuePD.SetIfChanged(this, _topValue, v);
    // Runs for each accepted value, since the result of SetIfChanged is not consulted here.
    RebuildParent();
}

// Mirrors SetTopValue with the roles of the limits swapped: the last two arguments are the limit
// being changed and then the opposite one. With a top of 100, a bottom of 150 is refused and the
// old bottom stays.
void TrendChartRunBase::SetBottomValue(float value)
{
    float v = _parent != nullptr && !std::isnan(_parent->GetBottomOverrideValue())
                  ? _parent->GetBottomOverrideValue()
                  : value;
    if (!ChartPainting::AcceptBottomValue(v, D::bottomValuePD.GetDefaultValue(), _bottomValue, _topValue))
        return;
    D::bottomValuePD.SetIfChanged(this, _bottomValue, v);
    RebuildParent();
}

// Requires a parent: unlike the setters, it reads _parent without a null check. The values are
// matched to RunPlot by position, so their order must follow it; the last one is the top of the
// whole chart, not of the plot area.
ChartPainting::RunPlot TrendChartRunBase::GetPlot() const
{
    return {_parent->GetPlotLeft(), _parent->GetPlotWidth(), _parent->GetPlotTop(), _parent->GetPlotBottom(),
            _parent->GetY()};
}

// Passes the run itself because RunPoints is a friend and can reach the private plot geometry,
// AppendSamples and the stored curve.
void TrendChartRunBase::UpdatePoints(int64_t start, int64_t end)
{
    ChartPainting::RunPoints::Update(*this, start, end, ChartPainting::HeightOrder::HeightFirst);
}

// Without a history nothing is added and the points already in the curve stay as they are.
void TrendChartRunBase::AppendSamples(int64_t start, int64_t end, const ChartPainting::RunPlot& g)
{
    if (!_history)
        return;
    // Both maps are built anew on each call from the current window and range. They shape only the
    // points added now, which is why a change of range has to go through RebuildParent. Times are
    // 100 ns ticks, so a window of ten seconds spans 100,000,000.
    const ChartPainting::TimeToXMap xOf(start, end, g.left, g.width);
    // The top value belongs to the plot's top edge and the bottom value to its bottom edge. The
    // flag after the map is false only while auto-scaling is in effect, that is, switched on and
    // not overruled by a bound range.
    ChartPainting::AppendWindowSamples(_history->GetSamples(), end, xOf,
                                       ChartPainting::ValueToYMap(_topValue, _bottomValue, g.top, g.bottom),
                                       !IsAutoScaleActive(), g.chartTop, g.bottom, _curve.points,
                                       _curve.lastSampleTime);
}


// ---- Channel run ----

TrendChartChannelRun::TrendChartChannelRun()
    : _tagName(TrendChartChannelRunDescriptors::tagNamePD.GetDefaultValue()),
      _channelNumber(TrendChartChannelRunDescriptors::channelNumberPD.GetDefaultValue())
{
}

// Call while the chart plays. Only a missing parent ends the call early, and then _history keeps
// its former value; otherwise the new source replaces the old one.
void TrendChartChannelRun::AcquireHistory()
{
    DRAWING_ASSERT(GetParent() != nullptr && GetParent()->IsPlaying(), u"_parent->IsPlaying()");
    if (GetParent() == nullptr)
        return;
    _history = GetParent()->GetChannelHistory(_channelNumber);
}

// The history is found by channel number and not by tag name, so a new name needs a repaint but no
// new source.
void TrendChartChannelRun::SetTAGName(const StringBuffer& value)
{
    if (TrendChartChannelRunDescriptors::tagNamePD.SetIfChanged(this, _tagName, value))
        InvalidateParent();
}

void TrendChartChannelRun::SetChannelNumber(uint32_t value)
{
    // Leaves before ChangeHistorySource, so that setting the same number again does not disturb
    // the current history.
    if (value == _channelNumber)
        return;
    // The assignment is passed as a callback because AcquireHistory reads _channelNumber: the new
    // source can be found only once the callback has run. Without a parent, or with one that is
    // not playing, the flag is false.
    ChartPainting::ChangeHistorySource(*this, GetParent() != nullptr && GetParent()->IsPlaying(), [&] {
        TrendChartChannelRunDescriptors::channelNumberPD.SetIfChanged(this, _channelNumber, value);
    });
}

// ---- Symbol run ----

TrendChartSymbolRun::TrendChartSymbolRun() : _symbolName(TrendChartSymbolRunDescriptors::symbolNamePD.GetDefaultValue())
{
}

void TrendChartSymbolRun::AcquireHistory()
{
    DRAWING_ASSERT(GetParent() != nullptr && GetParent()->IsPlaying(), u"_parent->IsPlaying()");
    // GetSymbolHistory is called on LogChart, so the parent must be one. The cast also yields null
    // for a null parent, so the single test below covers both cases and leaves _history unchanged.
    auto* chart = dynamic_cast<LogChart*>(GetParent());
    DRAWING_ASSERT(chart != nullptr, u"dynamic_cast<LogChart*>(_parent) != nullptr");
    if (chart == nullptr)
        return;
    // Goes by the name and not by _symbol, so it does not depend on the lookup in SetSymbolName
    // having found anything.
    _history = chart->GetSymbolHistory(_symbolName);
}

// The name is stored first because the lookup reads _symbolName. Without an application or symbol
// manager the previous symbol stays in place; a lookup that yields null clears it.
void TrendChartSymbolRun::SetSymbolName(const StringBuffer& value)
{
    if (!TrendChartSymbolRunDescriptors::symbolNamePD.SetIfChanged(this, _symbolName, value))
        return;
    IEditorKEPClientApplication* application = GetEditorKEPClientApplication();
    ISymbolCollector* symbols = application != nullptr ? application->GetSymbolManager() : nullptr;
    if (symbols != nullptr)
        SetSymbol(symbols->LookUpSymbol(_symbolName).Get());
}

// Compares object identity, not names: a different object with the same name still counts as a
// change.
void TrendChartSymbolRun::SetSymbol(ISymbol* value)
{
    if (value == _symbol.Get())
        return;
    const EventArgs args{&TrendChartSymbolRunDescriptors::symbolPD, -1, -1};
    // Raised before the assignment so that listeners can still read the old symbol through
    // GetSymbol; the assignment then releases the run's reference to it.
    OnPropertyChanging(args);
    _symbol = RefCountedPtr<ISymbol>(value, addRef);
    OnPropertyChanged(args);
}

} // namespace Drawing::Windows
