#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/RefCountedPtr.h"
#include "WebBrowser/WebBrowserControl.h"

namespace Drawing::Windows {

class ID2DZoomableWindow;

// A web document inside a drawing: one browser control per window that shows the drawing (the editor's
// canvas too), kept over the element's rectangle and scaled with the window's zoom, showing Address. The
// controls take input only while the drawing plays; otherwise the element draws a notice tab above its top
// edge. Stopping play sends every control back to Address. GUI thread only.
class WebBrowser : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static constexpr const char16_t* NoticeText = u"(user input disabled in KOVA)";
    // What a control is sent to instead of an address that a drawing may not open.
    static constexpr const char16_t* BlankAddress = u"about:blank";
    static constexpr int32_t MinOpticalZoom = 10;
    static constexpr int32_t MaxOpticalZoom = 1000;

    using ControlFactory = Platform::WebBrowser::ControlFactory;
    using ControlRect = Platform::WebBrowser::ControlRect;

    // The factory every element makes its controls with, set at start-up (tests set a fake); empty, or a
    // factory that answers null, gives the placeholder that shows the address.
    static void SetControlFactory(ControlFactory factory);

    WebBrowser();
    ~WebBrowser() override;

    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnVisibleInLayoutChanged() override;
    void OnBoundsChanged() override;
    // Hiding the element hides its controls: the element's own Visible reaches no layout notification.
    void OnPropertyChanged(const EventArgs& args) override;

    const StringBuffer& GetAddress() const noexcept { return _address; }
    // Every control goes to the new address at once.
    void SetAddress(const StringBuffer& value);

    // The tab that stands on the top edge, 2 units above it, sized to the notice text.
    Rect GetNoticeRect() const;
    // The element's rectangle in the zoomable window: its corners mapped to the window, rounded outwards.
    ControlRect GetWindowRect(ID2DZoomableWindow* window) const;
    // The content's scale for a window rectangle of the element: the window's width per 100 units of the
    // element's, between 10 and 1000 percent.
    static int32_t GetOpticalZoom(const ControlRect& rect, float width);
    // Only web addresses (http, https) and the blank page: a drawing never opens local files or anything
    // else the engine would run.
    static bool IsNavigableAddress(std::u16string_view address);
    // The control shown in the window; null when the window has none.
    Platform::WebBrowser::IWebBrowserControl* GetControl(IPlayWindow* window) const;

private:
    friend struct WebBrowserDescriptors;

    // What stands for the system's in-place site: the control of one window and the window's mapping.
    struct OleSite {
        ID2DZoomableWindow* zoomable = nullptr;
        std::unique_ptr<Platform::WebBrowser::IWebBrowserControl> control;
        // The parts of the control under the window's pop-ups, as last sent to it.
        std::vector<ControlRect> covered;
    };

    static void OnZoomOrOriginChanged(void* context, ID2DZoomableWindow* sender, const NoEventArgument& argument);
    static void OnPopUpRectsChanged(void* context, ID2DZoomableWindow* sender, const NoEventArgument& argument);
    // Tells the control which of its parts the window's pop-ups cover, when that changed.
    void UpdateCovered(OleSite& site) const;
    void Unsubscribe(ID2DZoomableWindow* zoomable);
    bool IsDrawingPlaying() const;
    void UpdatePosition(OleSite& site) const;
    void UpdateAllPositions();
    void Navigate(OleSite& site) const;
    // Shown in the layout, and neither the element nor a container of it hidden.
    bool AreControlsShown() const;
    void ShowControls();

    StringBuffer _address;
    std::unordered_map<IPlayWindow*, std::unique_ptr<OleSite>> _oleSites;
    RefCountedPtr<ITextLayout> _noticeLayout;
};

} // namespace Drawing::Windows
