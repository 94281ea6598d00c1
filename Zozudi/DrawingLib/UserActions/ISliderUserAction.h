#pragma once

namespace Drawing {

// Marks the actions a slider's lists accept.
class ISliderUserAction {
public:
    virtual ~ISliderUserAction() = default;
};

} // namespace Drawing
