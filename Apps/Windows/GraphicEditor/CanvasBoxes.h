#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "FramePropertyWindowManager.h"
#include "HintManager.h"
#include "ProgressBarWindowManager.h"

class IEditorProject;

namespace Drawing {
class Object;
namespace Windows {
class D2DWindow;
} // namespace Windows
} // namespace Drawing

// The boxes drawn on an edit area's canvas: the hint bar, the frame-properties box while editing and the
// progress box while the project is paused, with the error line of a colour table that did not load. They
// draw over everything else and take the pointer before the drawing, the hint bar before the frame-properties
// box before the progress box: the canvas hands each press, move, release and cursor update to them first and
// goes on only when none takes it. Coordinates are window DIPs.
//
// The canvas owns them and outlives them. GUI thread only.
class CanvasBoxes {
public:
    // What a release on the boxes changes on the canvas beyond them.
    class IHost {
    public:
        // A release that a box took ends the press the canvas holds.
        virtual void ForgetCanvasPress() = 0;
        // A frame-properties row shows the object its binding targets in the property grid, in place of the
        // selection.
        virtual void ShowBindingTarget(Drawing::Object* target) = 0;
        // The user closed the frame-properties box: the ribbon's toggle of it follows.
        virtual void OnFramePropertiesClosed() = 0;

    protected:
        ~IHost() = default;
    };

    // Any of the boxes may be missing (null).
    CanvasBoxes(Drawing::Windows::D2DWindow& canvas, IEditorProject& project, IHost& host,
                Drawing::Windows::IHintManager* hintManager,
                Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
                Drawing::Windows::IProgressBarWindowManager* progressBar);

    // The canvas is going: the boxes let their managers go and answer null for them from then on.
    void Detach();

    Drawing::Windows::IHintManager* GetHintManager() const noexcept { return _hintManager.Get(); }
    Drawing::Windows::IProgressBarWindowManager* GetProgressBar() const noexcept { return _progressBar.Get(); }

    // The frame-properties box is shown while editing unless the user switched it off; a change repaints.
    bool IsFramePropertiesShown() const noexcept { return _showFrameProperties; }
    void SetFramePropertiesShown(bool show);
    // The order of its lines: 0 as registered, 1 ascending, 2 descending; a change repaints.
    uint16_t GetFramePropertyOrder() const noexcept { return _framePropertyOrder; }
    void SetFramePropertyOrder(uint16_t order);
    // Its lines in the current order.
    std::vector<Drawing::StringBuffer> GetFramePropertyLines() const;

    // Draws the boxes over what the canvas painted, with the identity transform, and notes where they lie.
    void Draw();
    // The boxes the last Draw drew: pop-ups over the drawing, which a native view under them leaves out.
    void AddDrawnBoxRects(std::vector<Drawing::Rect>& rects) const;
    // After a paint: the hints' animation goes on.
    void ContinueAnimation();

    // Whether a box took the event at the point.
    bool Press(Drawing::PointF dip);
    bool Move(Drawing::PointF dip);
    bool Release(Drawing::PointF dip);
    bool UpdateCursor(Drawing::PointF dip);

private:
    // The box under the point and its part there.
    struct BoxPart {
        enum Box { None, Hints, FrameProperties, ProgressBar } box;
        int32_t part;
    };
    BoxPart BoxAt(Drawing::PointF dip);
    // Calls call(box, part) with the box under the point; whether there was one.
    template <typename Call>
    bool OnBoxAt(Drawing::PointF dip, Call call);
    // A release on a frame-properties row shows the object its binding targets.
    void ShowFrameBindingTarget(int32_t row);
    bool IsPlaying() const;

    Drawing::Windows::D2DWindow& _canvas;
    IEditorProject& _project;
    IHost& _host;
    Drawing::RefCountedPtr<Drawing::Windows::IHintManager> _hintManager;
    Drawing::RefCountedPtr<Drawing::Windows::IFramePropertyWindowManager> _framePropertyWindow;
    Drawing::RefCountedPtr<Drawing::Windows::IProgressBarWindowManager> _progressBar;
    bool _showFrameProperties = true;
    uint16_t _framePropertyOrder = 0;
    // As the last Draw drew them.
    std::vector<Drawing::Rect> _drawnBoxRects;
};

// Shown while the export pauses the project; the bar's control goes with the first paint after the pause.
void DrawProgressBox(Drawing::Windows::IProgressBarWindowManager& progressBar, Drawing::Windows::D2DWindow& canvas,
                     bool paused);
