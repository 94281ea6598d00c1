/*
 * Keeps an ordered list of channel runs, each held by a counted reference, and offers it to the
 * property system as one saved collection. The free functions translate the descriptor's untyped
 * Object calls into the typed methods, which check their arguments, change the vector and notify
 * through the same descriptor.
 */
#include "DrawingD2D/WindowsElements/TrendChartRunCollection.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\TrendChartRunCollection");

namespace {

using C = TrendChartRunCollection;

// An object of another type turns into null in the cast, and InsertPlayModeRun then refuses it.
void InsertRunPD(Object* object, uint32_t index, Object* run)
{
    static_cast<C*>(object)->InsertPlayModeRun(index, dynamic_cast<TrendChartChannelRun*>(run));
}
bool RemoveRunPD(Object* object, uint32_t index)
{
    // Tested here so that a bad index gives false and never reaches the assertion in
    // RemovePlayModeRun.
    if (index >= static_cast<C*>(object)->GetPlayModeRunCount())
        return false;
    static_cast<C*>(object)->RemovePlayModeRun(index);
    return true;
}
uint32_t CountRuns(const Object* object) { return static_cast<const C*>(object)->GetPlayModeRunCount(); }
Object* RunAt(const Object* object, uint32_t index) { return static_cast<const C*>(object)->GetPlayModeRun(index); }
void RunTypes(const Object*, std::vector<const Type*>& types) { types.push_back(&TrendChartChannelRun::StaticType); }
// Classes derived from the channel run pass; null and symbol runs do not.
bool AcceptsRun(const Object*, const Object* item) { return dynamic_cast<const TrendChartChannelRun*>(item) != nullptr; }

} // namespace

struct TrendChartRunCollectionDescriptors {
    // Saved, not for the grid.
    static inline ObjectCollectionPropertyDescriptor playModeRunsPD{
        u"PlayModeRuns", nullptr, nullptr, false, true, &InsertRunPD, &RemoveRunPD, &CountRuns, &RunAt, &RunTypes,
        &AcceptsRun};
    static inline PropertyDescriptor* const table[] = {&playModeRunsPD};
};

using D = TrendChartRunCollectionDescriptors;

const Type TrendChartRunCollection::StaticType(TypeName, nullptr, &Object::StaticType,
                                               [] { return static_cast<Object*>(new TrendChartRunCollection()); },
                                               D::table, std::size(D::table));

// An index equal to the count appends: with two runs, 2 adds at the end and 3 is refused.
// Inserting the same run twice is not prevented.
void TrendChartRunCollection::InsertPlayModeRun(uint32_t index, TrendChartChannelRun* run)
{
    DRAWING_ASSERT(index <= _playModeRuns.size(), u"index <= _playModeRuns.size()");
    DRAWING_ASSERT(run != nullptr, u"run != nullptr");
    if (index > _playModeRuns.size() || run == nullptr)
        return;
    _playModeRuns.insert(_playModeRuns.begin() + index, RefCountedPtr<TrendChartChannelRun>(run, addRef));
    OnPDInserted(&D::playModeRunsPD);
}

void TrendChartRunCollection::RemovePlayModeRun(uint32_t index)
{
    DRAWING_ASSERT(index < _playModeRuns.size(), u"index < _playModeRuns.size() && index >= 0");
    if (index >= _playModeRuns.size())
        return;
    // Comes before the erase so that listeners can still read the run; erasing drops the list's
    // reference and may destroy it.
    OnPDRemoving(&D::playModeRunsPD);
    _playModeRuns.erase(_playModeRuns.begin() + index);
}

// The pointer is borrowed: callers that keep it beyond the run's stay in the list need their own
// reference.
TrendChartChannelRun* TrendChartRunCollection::GetPlayModeRun(uint32_t index) const
{
    DRAWING_ASSERT(index < _playModeRuns.size(), u"index < _playModeRuns.size() && index >= 0");
    return index < _playModeRuns.size() ? _playModeRuns[index].Get() : nullptr;
}

} // namespace Drawing::Windows
