#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing {

class IProject;

// Raised on a project (its play-started and play-stopping sources) when it starts playing live data and
// before it stops.
struct PlayStartedEvent {
    using Sender = IProject;
    using Argument = NoEventArgument;
};
struct PlayStoppingEvent {
    using Sender = IProject;
    using Argument = NoEventArgument;
};

// A top-level drawing shown in project windows: it keeps the play windows that show it and fans region
// invalidations out to them.
class IProject : public IProjectOrFrame {
public:
    IProject* AsProject() override { return this; }
    Element* AsElement() override { return nullptr; }

    // A window appears in the list once; the root element's tree hears of it after it is listed and
    // before it is removed.
    void AddPlayWindow(IPlayWindow* window);
    void RemovePlayWindow(IPlayWindow* window);

    void GetPlayWindows(std::vector<IPlayWindow*>& out) const override { out = _pws; }
    bool HasPlayWindows() const override { return !_pws.empty(); }
    void InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window) override;

protected:
    ~IProject() = default;

    std::vector<IPlayWindow*> _pws;
};

} // namespace Drawing
