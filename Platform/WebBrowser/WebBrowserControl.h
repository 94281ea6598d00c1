#pragma once
// Stands in for the system's embedded WebBrowser control and the in-place site that hosts it: a control is
// a child window of one play window, placed over a rectangle of it, that shows a web document, follows the
// drawing's zoom as an optical zoom, and takes input only while enabled. Without COM: the site's part is
// the control's owner, and destroying the control closes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Platform::WebBrowser {

// A rectangle of the parent window in its coordinates (DIPs): left and top inside, right and bottom outside.
struct ControlRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

// One control. GUI thread only. The parent window may be destroyed first: its child goes with it, and the
// control then only forgets it.
class IWebBrowserControl {
public:
    virtual ~IWebBrowserControl() = default;

    // Loads the address without adding it to the control's history.
    virtual void Navigate(const std::u16string& address) = 0;
    // Moves and sizes the control's window.
    virtual void SetRects(const ControlRect& rect) = 0;
    // The content's scale in percent (100: as the document's author made it).
    virtual void SetOpticalZoom(int32_t percent) = 0;
    // A disabled control takes no input: the pointer reaches the window under it.
    virtual void Enable(bool enable) = 0;
    virtual void Show(bool show) = 0;
    // The parts of the control's rectangle (parent window coordinates) that pop-ups painted over the window
    // cover: the control's window stays above everything painted, so it leaves them out for the pop-ups to
    // show; none shows it whole. Kept through later moves.
    virtual void SetCovered(const std::vector<ControlRect>& covered) = 0;
};

// Creates a control as a child of the parent over the rectangle, hidden and not yet navigated; null when
// it cannot.
using ControlFactory = std::function<std::unique_ptr<IWebBrowserControl>(QWidget* parent, const ControlRect& rect)>;

// The control of a build without a web engine, and the fallback when the engine cannot start: a plain
// panel that shows the address it was sent to.
std::unique_ptr<IWebBrowserControl> CreatePlaceholderControl(QWidget* parent, const ControlRect& rect);

} // namespace Platform::WebBrowser
