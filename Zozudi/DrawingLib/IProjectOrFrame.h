#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/IDataProvider.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class Element;
class IPlayWindow;
class IProject;
class RootElement;

// The data provider that a drawing's root element belongs to: the project that shows the drawing, or the
// frame element that embeds it in another drawing.
class IProjectOrFrame : public IDataProvider {
public:
    virtual RootElement* GetRootElement() const = 0;
    // The frame element, or null for a project.
    virtual Element* AsElement() = 0;
    // The project, or null for a frame.
    virtual IProject* AsProject() = 0;
    // Invalidates the polygon, enlarged by the line width, in the given play window or, with none, in
    // every play window that shows the drawing; no points invalidates the whole window.
    virtual void InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window) = 0;
    virtual bool AreUserActionsLocked() const = 0;
    virtual bool IsPlaying() const = 0;
    // Whether a window shows the drawing in a design view, which outlines borders and lines that show nothing
    // and greys transparent texts: what shows nothing while playing repaints there too.
    virtual bool ShowsDesignView() const { return false; }
    virtual void GetPlayWindows(std::vector<IPlayWindow*>& out) const = 0;
    // Whether GetPlayWindows gives any, without a list: every repaint of an element asks.
    virtual bool HasPlayWindows() const
    {
        std::vector<IPlayWindow*> windows;
        GetPlayWindows(windows);
        return !windows.empty();
    }
    // Empty for a drawing never saved.
    virtual const StringBuffer& GetFilePath() const = 0;

protected:
    ~IProjectOrFrame() = default;
};

} // namespace Drawing
