#pragma once

namespace Drawing {

// Marks actions that may unload the playing drawing, so an element must not touch its project after running them; a
// button's mouse-down list does not offer them.
class IActionUnloadsProject {
public:
    virtual ~IActionUnloadsProject() = default;
};

} // namespace Drawing
