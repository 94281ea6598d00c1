#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class Element;
class Object;
class PropertyDescriptor;

// Moves Coord and Float properties linearly from their start to their end values over a fixed time, as
// frames slide and resize. The owner starts it with the application's animation time and ticks it on
// every animation tick while it runs. Everything happens on the GUI thread, so there is no lock: a
// property handler that reaches back into the animation (UpdateBounds) while a tick writes is safe.
class Animation {
public:
    enum class State : uint32_t { AddingValues = 0, Running = 1, Done = 2 };

    explicit Animation(uint32_t duration);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // X, Y, Width and Height of the element, in that order.
    static std::unique_ptr<Animation> CreateBoundsAnimation(Element* element, const Rect& from, const Rect& to,
                                                            uint32_t duration);

    // Only before Start; the descriptor must be a Coord or Float value descriptor. Takes a reference.
    void AddValue(Object* target, PropertyDescriptor* descriptor, float from, float to);
    void Start(uint64_t startTime);
    // Writes the values for the time; the tick that reaches the end writes the end values and ends it.
    void Tick(uint64_t now);
    // Redirects the X, Y, Width and Height entries; allowed in any state.
    void UpdateBounds(const Rect& from, const Rect& to);

    State GetState() const noexcept { return _state; }

private:
    struct Entry {
        RefCountedPtr<Object> target;
        PropertyDescriptor* descriptor;
        float from;
        float to;
    };

    uint64_t _startTime = 0;
    uint64_t _duration;
    State _state = State::AddingValues;
    std::vector<Entry> _entries;
};

} // namespace Drawing
