#pragma once

namespace Drawing {

// Marks the actions a button's click lists accept.
class IButtonUserAction {
public:
    virtual ~IButtonUserAction() = default;
};

} // namespace Drawing
