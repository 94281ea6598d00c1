#pragma once

namespace Drawing {

// Marks the actions a check box accepts.
class ICheckBoxUserAction {
public:
    virtual ~ICheckBoxUserAction() = default;
};

} // namespace Drawing
