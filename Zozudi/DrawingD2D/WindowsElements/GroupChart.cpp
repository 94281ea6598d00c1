#include "DrawingD2D/WindowsElements/GroupChart.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct GroupChartDescriptors {
    using E = GroupChart;
    using UIntPD = StaticValuePropertyDescriptor<UInt32PDTraits>;
    static inline UIntPD durationShownPD{
        u"DurationShown",
        u"The number of seconds to show by default on the horizontal axis Only Used for MemoryTrending!. The user "
        u"can change this by zooming with the mouse wheel.",
        u"COMMON", true, true, 1000u, Members<&E::GetDurationShown, &E::SetDurationShown>{}};
    static inline UIntPD groupNumberPD{u"GroupNumber", u"Group Number to show in the List 1 - 255", u"COMMON", true,
                                       true, 0u, Members<&E::GetGroupNumber, &E::SetGroupNumber>{}};
    static inline PropertyDescriptor* const table[] = {&durationShownPD, &groupNumberPD};
};

using D = GroupChartDescriptors;

const Type GroupChart::StaticType(TypeName, nullptr, &TrendChart::StaticType,
                                  [] { return static_cast<Object*>(new GroupChart()); }, D::table,
                                  std::size(D::table));

void GroupChart::SetGroupNumber(uint32_t value)
{
    if (!D::groupNumberPD.SetIfChanged(this, _groupNumber, value))
        return;
    if (IsPlaying())
        RemovePlayModeRuns();
}

} // namespace Drawing::Windows
