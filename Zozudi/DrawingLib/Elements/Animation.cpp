/*
 * Moves numeric properties of objects from a start to an end value over a fixed duration. Values
 * are added first, Start then fixes the start time, and each Tick writes interpolated values
 * through the property descriptors until the end is reached. The state enforces that order: a call
 * made in the wrong state asserts and changes nothing. UpdateBounds can redirect the bounds
 * entries at another pair of rectangles without restarting the clock.
 */
#include "DrawingLib/Elements/Animation.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Animation");

namespace {

using CoordPropertyDescriptor = TypedValuePropertyDescriptor<CoordPDTraits>;
using FloatPropertyDescriptor = TypedValuePropertyDescriptor<FloatPDTraits>;

} // namespace

Animation::Animation(uint32_t duration) : _duration(duration) {}

Animation::~Animation() = default;

// The caller still has to call Start. UpdateBounds recognises these entries by the same four
// property names, so the names must stay in step.
std::unique_ptr<Animation> Animation::CreateBoundsAnimation(Element* element, const Rect& from, const Rect& to,
                                                            uint32_t duration)
{
    auto animation = std::make_unique<Animation>(duration);
    animation->AddValue(element, element->GetPropertyDescriptor(u"X"), from.x, to.x);
    animation->AddValue(element, element->GetPropertyDescriptor(u"Y"), from.y, to.y);
    animation->AddValue(element, element->GetPropertyDescriptor(u"Width"), from.width, to.width);
    animation->AddValue(element, element->GetPropertyDescriptor(u"Height"), from.height, to.height);
    return animation;
}

void Animation::AddValue(Object* target, PropertyDescriptor* pd, float from, float to)
{
    DRAWING_ASSERT(_state == State::AddingValues, u"_state == State::AddingValues");
    DRAWING_ASSERT((dynamic_cast<const CoordPropertyDescriptor*>(pd) != nullptr) ||
                       (dynamic_cast<const FloatPropertyDescriptor*>(pd) != nullptr),
                   u"(dynamic_cast<const CoordPropertyDescriptor*>(pd) != nullptr) || "
                   u"(dynamic_cast<const FloatPropertyDescriptor*>(pd) != nullptr)");
    // Repeats the asserted conditions so that a bad call is dropped even if execution continues
    // past the assertion. A null descriptor fails both casts and is dropped as well.
    if (_state != State::AddingValues || target == nullptr ||
        (dynamic_cast<const CoordPropertyDescriptor*>(pd) == nullptr &&
         dynamic_cast<const FloatPropertyDescriptor*>(pd) == nullptr))
        return;
    // The entry holds its own reference to the target for as long as the animation keeps the
    // entry.
    _entries.push_back({RefCountedPtr<Object>(target, addRef), pd, from, to});
}

void Animation::Start(uint64_t startTime)
{
    DRAWING_ASSERT(_state == State::AddingValues, u"_state == State::AddingValues");
    if (_state != State::AddingValues)
        return;
    _startTime = startTime;
    _state = State::Running;
}

void Animation::Tick(uint64_t now)
{
    DRAWING_ASSERT(_state == State::Running, u"_state == State::Running");
    if (_state != State::Running)
        return;
    // The time must not lie before the start time, because the unsigned difference would wrap to a
    // huge value and end the animation at once. Both times use the unit of the duration.
    const uint64_t elapsed = now - _startTime;
    // A zero duration finishes on the first tick and avoids dividing by zero. Otherwise 50 elapsed
    // out of 200 gives 0.25, which takes a value going from 10 to 30 to 15.
    const double fraction =
        _duration == 0 ? 1.0 : std::min(1.0, static_cast<double>(elapsed) / static_cast<double>(_duration));
    // By index, reading each entry afresh: a write may reach a handler that redirects the entries.
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& entry = _entries[i];
        // The last step writes the end value itself, so no rounding error remains.
        const float value =
            fraction == 1.0 ? entry.to : static_cast<float>(entry.from + (entry.to - entry.from) * fraction);
        // A reference of its own keeps the target alive during the write, whatever a handler does
        // to the entries.
        RefCountedPtr<Object> target = entry.target;
        if (auto* coord = dynamic_cast<const CoordPropertyDescriptor*>(entry.descriptor))
            coord->SetValue(target.Get(), value);
        else if (auto* floatPD = dynamic_cast<const FloatPropertyDescriptor*>(entry.descriptor))
            floatPD->SetValue(target.Get(), value);
        else
            DRAWING_ASSERT(false, u"false");
    }
    // Set after the writes, so handlers still run in the Running state. Further ticks assert, so
    // the caller has to stop once this is reached.
    if (fraction == 1.0)
        _state = State::Done;
}

// Start time and state stay as they are, so the next tick applies the elapsed fraction to the new
// range: at one half, a change from 0..100 to 50..150 gives 100 instead of 50. Entries for other
// properties are left alone.
void Animation::UpdateBounds(const Rect& from, const Rect& to)
{
    for (Entry& entry : _entries) {
        const Object* target = entry.target.Get();
        if (entry.descriptor == target->GetPropertyDescriptor(u"X")) {
            entry.from = from.x;
            entry.to = to.x;
        } else if (entry.descriptor == target->GetPropertyDescriptor(u"Y")) {
            entry.from = from.y;
            entry.to = to.y;
        } else if (entry.descriptor == target->GetPropertyDescriptor(u"Width")) {
            entry.from = from.width;
            entry.to = to.width;
        } else if (entry.descriptor == target->GetPropertyDescriptor(u"Height")) {
            entry.from = from.height;
            entry.to = to.height;
        }
    }
}

} // namespace Drawing
