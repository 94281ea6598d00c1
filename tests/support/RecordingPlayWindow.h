#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// A play window that keeps every area it is asked to repaint and, when given a log, writes
// "<name> invalidate" lines into it (shared with other doubles to check orders). It shows floating frames
// as the play window's list does, without placing or animating them: showing starts their play and adds
// them to the window; removing (and closing) takes them out, stops them and unloads their drawing.
class RecordingPlayWindow : public Drawing::IPlayWindow {
public:
    struct Area {
        std::vector<Drawing::PointF> points; // empty: the whole window
        float lineWidth;

        // The bounding box of the points.
        Drawing::Rect Bounds() const;
    };

    explicit RecordingPlayWindow(std::string name = "window", std::vector<std::string>* log = nullptr)
        : name(std::move(name)),
          log(log)
    {
    }
    ~RecordingPlayWindow();

    void InvalidateArea(const Drawing::PointF* points, uint32_t count, float lineWidth) override;
    Drawing::IProject* GetProject() override { return project; }
    // Answers permission; each question is logged as "<name> permission".
    uint32_t CheckPermission(Drawing::IContainer* container, Drawing::Element* element) override;
    void ShowMessageBox(const Drawing::StringBuffer& text) override;
    void OnLinkedKeyDown(uint32_t virtualKey) override;
    void SimulateKeyPress(uint32_t virtualKey) override;
    void ShowFloatingFrame(Drawing::FloatingFrame* frame, Drawing::RectangularElement* opener, float xOffset,
                           float yOffset, uint32_t animationMs, uint32_t autoCloseSeconds) override;
    void CloseFloatingFrame(Drawing::FloatingFrame* frame) override;
    void RemoveFloatingFrame(Drawing::FloatingFrame* frame) override;
    std::vector<Drawing::FloatingFrame*> GetFloatingFrames() const override;
    bool IsFloatingFrameShown(Drawing::FloatingFrame* frame) const override;
    Drawing::Rect GetVisibleDrawingRect() override { return visibleDrawingRect; }
    // Keeps who has the keyboard and what came with it.
    Drawing::Element* GetKeyboardInputElement() const override { return keyboardInput; }
    void SetKeyboardInputElement(Drawing::Element* element, Drawing::IKeyboardInputElement::TextEnteredCallback callback,
                                 void* context, bool showKeyboard) override;

    // Whether any area was asked for since the last Clear.
    bool AnyInvalidated() const { return !areas.empty(); }
    bool WholeWindowInvalidated() const;
    void Clear() { areas.clear(); }

    std::string name;
    std::vector<std::string>* log;
    std::vector<Area> areas;
    Drawing::IProject* project = nullptr;
    uint32_t permission = 1;
    uint32_t permissionQuestions = 0;
    std::vector<std::u16string> messages;
    std::vector<uint32_t> linkedKeysDown;
    std::vector<uint32_t> simulatedKeys;
    Drawing::Rect visibleDrawingRect{0, 0, 1000, 800};
    std::vector<Drawing::RefCountedPtr<Drawing::FloatingFrame>> floatingFrames; // bottom to top
    Drawing::Element* keyboardInput = nullptr;
    Drawing::IKeyboardInputElement::TextEnteredCallback textEnteredCallback = nullptr;
    void* textEnteredContext = nullptr;
    bool showKeyboard = false;
};

} // namespace TestSupport
