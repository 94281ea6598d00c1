#include "DrawingD2D/WindowsElements/WebBrowser.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsElements\\WebBrowser");

using Platform::WebBrowser::IWebBrowserControl;

namespace {

Platform::WebBrowser::ControlFactory& InstalledFactory()
{
    static Platform::WebBrowser::ControlFactory factory;
    return factory;
}

// The notice and its frame are drawn half transparent over the drawing.
constexpr uint32_t HalfAlphaMask = 0x7FFFFFFFu;

} // namespace

struct WebBrowserDescriptors {
    using E = WebBrowser;

    // Through the setter, so that a grid edit or a binding sends the controls to the new address.
    static inline StaticValuePropertyDescriptor<StringPDTraits> addressPD{
        u"Address", nullptr, u"COMMON", true, true, StringBuffer(u"http://www.google.com"),
        Members<&E::GetAddress, &E::SetAddress>{}};

    static inline PropertyDescriptor* const table[] = {&addressPD};
};

using D = WebBrowserDescriptors;

const Type WebBrowser::StaticType(u"WebBrowser", u"Web Browser", &MovableSizableRectangularElement::StaticType,
                                  [] { return static_cast<Object*>(new WebBrowser()); }, D::table,
                                  std::size(D::table));

void WebBrowser::SetControlFactory(ControlFactory factory)
{
    InstalledFactory() = std::move(factory);
}

WebBrowser::WebBrowser()
    : _address(D::addressPD.GetDefaultValue())
{
    if (IDrawingApplication* application = GetDrawingApplication())
        _noticeLayout = application->CreateTextLayout(NoticeText, -1, MessageFont(), 0, false);
}

WebBrowser::~WebBrowser()
{
    // Normally every window has removed the element before it goes; a site left over must not keep the
    // element subscribed.
    for (const auto& [window, site] : _oleSites)
        if (site->zoomable != nullptr)
            Unsubscribe(site->zoomable);
}

void WebBrowser::Unsubscribe(ID2DZoomableWindow* zoomable)
{
    UnsubscribeEvent<ZoomOrOriginChangedEvent>(zoomable, &OnZoomOrOriginChanged, this);
    UnsubscribeEvent<PopUpRectsChangedEvent>(zoomable, &OnPopUpRectsChanged, this);
}

// ---- Address ----

void WebBrowser::SetAddress(const StringBuffer& value)
{
    if (_address == value)
        return;
    const EventArgs args{&D::addressPD, -1, -1};
    OnPropertyChanging(args);
    _address = value;
    for (const auto& [window, site] : _oleSites)
        Navigate(*site);
    OnPropertyChanged(args);
}

bool WebBrowser::IsNavigableAddress(std::u16string_view address)
{
    // The scheme is what comes before the first ':' and must be all letters, so that no blank or control
    // character that the engine would strip can hide another scheme.
    const size_t colon = address.find(u':');
    if (colon == std::u16string_view::npos || colon == 0)
        return false;
    std::u16string scheme;
    for (char16_t c : address.substr(0, colon)) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c < u'a' || c > u'z')
            return false;
        scheme.push_back(c);
    }
    if (scheme == u"http" || scheme == u"https")
        return true;
    std::u16string lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    return lower == BlankAddress;
}

void WebBrowser::Navigate(OleSite& site) const
{
    if (site.control == nullptr)
        return;
    const std::u16string_view address = _address.View();
    site.control->Navigate(IsNavigableAddress(address) ? std::u16string(address) : std::u16string(BlankAddress));
}

// ---- Windows ----

IWebBrowserControl* WebBrowser::GetControl(IPlayWindow* window) const
{
    const auto it = _oleSites.find(window);
    return it != _oleSites.end() ? it->second->control.get() : nullptr;
}

bool WebBrowser::IsDrawingPlaying() const
{
    const IProjectOrFrame* project = TryGetProjectOrFrame();
    return project != nullptr && project->IsPlaying();
}

void WebBrowser::OnAddedToPlayWindow(IPlayWindow* window)
{
    MovableSizableRectangularElement::OnAddedToPlayWindow(window);
    if (_oleSites.contains(window))
        return;
    auto created = std::make_unique<OleSite>();
    OleSite& site = *created;
    _oleSites.emplace(window, std::move(created));
    // A window that is not a zoomable window of its own (none of the application's) gets no control.
    site.zoomable = dynamic_cast<ID2DZoomableWindow*>(window);
    if (site.zoomable == nullptr)
        return;
    QWidget* parent = site.zoomable->GetWindowObject();
    const ControlRect rect = GetWindowRect(site.zoomable);
    if (const ControlFactory& factory = InstalledFactory())
        site.control = factory(parent, rect);
    // Where the system ends the process because its control cannot be made, the placeholder stands in.
    if (site.control == nullptr)
        site.control = Platform::WebBrowser::CreatePlaceholderControl(parent, rect);
    if (site.control != nullptr) {
        UpdatePosition(site);
        Navigate(site);
        site.control->Enable(IsDrawingPlaying());
        site.control->Show(AreControlsShown());
    }
    SubscribeEvent<ZoomOrOriginChangedEvent>(site.zoomable, &OnZoomOrOriginChanged, this);
    SubscribeEvent<PopUpRectsChangedEvent>(site.zoomable, &OnPopUpRectsChanged, this);
}

void WebBrowser::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    const auto it = _oleSites.find(window);
    DRAWING_ASSERT(it != _oleSites.end(), u"it != _oleSites.end()");
    if (it != _oleSites.end()) {
        if (it->second->zoomable != nullptr)
            Unsubscribe(it->second->zoomable);
        // Destroying the control closes it and takes its window away.
        _oleSites.erase(it);
    }
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

WebBrowser::ControlRect WebBrowser::GetWindowRect(ID2DZoomableWindow* window) const
{
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    Matrix3x2::TransformPoints(GetElementToRootTransform(this), corners, 4);
    const Rect box = WindowBoundsOf(*window, corners, 4);
    return {FloatToInteger<int32_t>(box.x), FloatToInteger<int32_t>(box.y), FloatToInteger<int32_t>(box.x + box.width),
            FloatToInteger<int32_t>(box.y + box.height)};
}

int32_t WebBrowser::GetOpticalZoom(const ControlRect& rect, float width)
{
    const double percent = static_cast<double>(rect.right - rect.left) / width * 100.0;
    // A zero width gives no ratio at all (NaN becomes 0): the smallest zoom then, as for a tiny one.
    return std::clamp(FloatToInteger<int32_t>(percent), MinOpticalZoom, MaxOpticalZoom);
}

void WebBrowser::UpdatePosition(OleSite& site) const
{
    if (site.control == nullptr || site.zoomable == nullptr)
        return;
    const ControlRect rect = GetWindowRect(site.zoomable);
    site.control->SetRects(rect);
    site.control->SetOpticalZoom(GetOpticalZoom(rect, GetWidth()));
    UpdateCovered(site);
}

// The control's window stays above everything the window paints, a pop-up over the element included: it
// leaves out what the pop-ups cover, so that they show whole.
void WebBrowser::UpdateCovered(OleSite& site) const
{
    if (site.control == nullptr || site.zoomable == nullptr)
        return;
    const ControlRect rect = GetWindowRect(site.zoomable);
    std::vector<ControlRect> covered;
    for (const Rect& popUp : site.zoomable->GetPopUpWindowRects()) {
        const ControlRect cover{std::max(rect.left, FloatToInteger<int32_t>(std::floor(popUp.x))),
                                std::max(rect.top, FloatToInteger<int32_t>(std::floor(popUp.y))),
                                std::min(rect.right, FloatToInteger<int32_t>(std::ceil(popUp.x + popUp.width))),
                                std::min(rect.bottom, FloatToInteger<int32_t>(std::ceil(popUp.y + popUp.height)))};
        if (cover.left < cover.right && cover.top < cover.bottom)
            covered.push_back(cover);
    }
    if (covered == site.covered)
        return;
    site.covered = covered;
    site.control->SetCovered(covered);
}

void WebBrowser::OnPopUpRectsChanged(void* context, ID2DZoomableWindow* sender, const NoEventArgument&)
{
    auto* browser = static_cast<WebBrowser*>(context);
    for (const auto& [window, site] : browser->_oleSites)
        if (site->zoomable == sender)
            browser->UpdateCovered(*site);
}

void WebBrowser::UpdateAllPositions()
{
    for (const auto& [window, site] : _oleSites)
        UpdatePosition(*site);
}

void WebBrowser::OnZoomOrOriginChanged(void* context, ID2DZoomableWindow*, const NoEventArgument&)
{
    static_cast<WebBrowser*>(context)->UpdateAllPositions();
}

void WebBrowser::OnBoundsChanged()
{
    MovableSizableRectangularElement::OnBoundsChanged();
    UpdateAllPositions();
}

// ---- Play ----

void WebBrowser::OnPlayStarted()
{
    MovableSizableRectangularElement::OnPlayStarted();
    for (const auto& [window, site] : _oleSites)
        if (site->control != nullptr)
            site->control->Enable(true);
}

void WebBrowser::OnPlayStopped()
{
    // Play always ends on the configured address, wherever the operator went.
    for (const auto& [window, site] : _oleSites) {
        if (site->control == nullptr)
            continue;
        site->control->Enable(false);
        Navigate(*site);
    }
    MovableSizableRectangularElement::OnPlayStopped();
}

void WebBrowser::OnVisibleInLayoutChanged()
{
    MovableSizableRectangularElement::OnVisibleInLayoutChanged();
    ShowControls();
}

void WebBrowser::OnPropertyChanged(const EventArgs& args)
{
    MovableSizableRectangularElement::OnPropertyChanged(args);
    if (args.descriptor != nullptr && args.descriptor->GetName().View() == u"Visible")
        ShowControls();
}

bool WebBrowser::AreControlsShown() const
{
    if (!IsVisibleInLayout())
        return false;
    // A hidden element, or one in a hidden container, is not drawn while playing: its controls hide too.
    for (const Element* e = this; e != nullptr;) {
        if (!e->GetVisible())
            return false;
        const IContainer* container = e->GetContainer();
        e = container != nullptr ? container->GetOwnerElement() : nullptr;
    }
    return true;
}

void WebBrowser::ShowControls()
{
    const bool visible = AreControlsShown();
    for (const auto& [window, site] : _oleSites)
        if (site->control != nullptr)
            site->control->Show(visible);
}

// ---- Painting ----

Rect WebBrowser::GetNoticeRect() const
{
    const float width = _noticeLayout ? _noticeLayout->GetWidth() : 0.0f;
    const float height = _noticeLayout ? _noticeLayout->GetHeight() : 0.0f;
    return {GetX(), GetY() - 2.0f - height, width + 4.0f, height + 2.0f};
}

void WebBrowser::Invalidate()
{
    Rect area = GetBounds();
    if (TryGetProjectOrFrame() != nullptr && !IsDrawingPlaying())
        area.UnionWith(GetNoticeRect());
    PointF corners[4];
    GetRectCorners(area, corners);
    InvalidatePolygon(corners, 4, 0);
}

void WebBrowser::Draw(IRenderer* renderer, const DrawContext& context)
{
    if (IsDrawingPlaying())
        return;
    const Rect notice = GetNoticeRect();
    const uint32_t background = ResolveColor(context, GetPredefinedColorId(u"Background"), false) & HalfAlphaMask;
    renderer->FillRectangle(background, LightingStyle::None, 0, FillPattern::Solid, 0, &notice, 0);

    const uint32_t line = ResolveColor(context, GetPredefinedColorId(u"Foreground"), false) & HalfAlphaMask;
    const float left = notice.x;
    const float top = notice.y;
    const float right = notice.x + notice.width;
    const float bottom = notice.y + notice.height;
    // The bottom side stays open: the tab stands on the element's top edge.
    renderer->DrawLine(line, left + 0.5f, top, left + 0.5f, bottom, 1.0f);
    renderer->DrawLine(line, right - 0.5f, top, right - 0.5f, bottom, 1.0f);
    renderer->DrawLine(line, left + 1.0f, top + 0.5f, right - 1.0f, top + 0.5f, 1.0f);
    if (_noticeLayout)
        renderer->DrawTextLayout(_noticeLayout.Get(), left + 2.0f, top + 2.0f, line, Matrix3x2::Identity(), nullptr,
                                 HorzAlignment::Center);

    // In the editor the drawing moves without play-window events: keep the controls on it.
    UpdateAllPositions();
}

} // namespace Drawing::Windows
