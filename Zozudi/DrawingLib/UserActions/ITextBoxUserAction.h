#pragma once

namespace Drawing {

// Marks the actions a text box runs when an entry is confirmed.
class ITextBoxUserAction {
public:
    virtual ~ITextBoxUserAction() = default;
};

} // namespace Drawing
