#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Ellipse;
}

// The state in which the user draws an ellipse, or an arc, by clicks: the centre, then a corner of the
// bounding box, and for an arc the start angle and the angular length, each in 5-degree steps unless Alt is
// held. The ellipse is in the drawing from the centre click on and follows the pointer. Records "Create
// Ellipse", also for an arc (an ellipse with an open outline).
class CreateEllipseOrArc : public ViewState {
public:
    enum SubState : int32_t {
        WaitingFirstMouseEvent = 0,
        SettingCenter = 1,
        SettingSize = 2,
        SettingArcStart = 3,
        SettingArcSize = 4,
    };

    CreateEllipseOrArc(const ViewStateContext& context, bool arc);
    ~CreateEllipseOrArc() override;

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override { return _activeContainer; }

    SubState GetSubState() const noexcept { return _subState; }

private:
    void UpdatePosition();
    // The pointer's position once the press or release is known; a press never advances the construction.
    void TakePointer(float x, float y);
    void ShowHint(uint32_t id, const char16_t* text);
    void RemoveHint(uint32_t id);
    void DrawGuideLines();

    bool _arc;
    SubState _subState = WaitingFirstMouseEvent;
    bool _finePlacement = false;
    Drawing::RefCountedPtr<Drawing::Ellipse> _ellipse;
    Drawing::PointF _mousePoint;
    // Not counted: the drawing keeps it alive.
    Drawing::IContainer* _activeContainer = nullptr;
    Drawing::PointF _arcStartPoint;
    Drawing::PointF _markerPoint;
};
