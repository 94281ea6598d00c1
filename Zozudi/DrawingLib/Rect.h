#pragma once

namespace Drawing {

// The rectangle of every drawing operation: origin and size, in the caller's coordinates.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Drawing
