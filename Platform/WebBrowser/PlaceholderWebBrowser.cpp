#include "WebBrowser/PlaceholderWebBrowser.h"

#include <algorithm>

#include <QPainter>
#include <QRegion>

namespace Platform::WebBrowser {

std::unique_ptr<IWebBrowserControl> CreatePlaceholderControl(QWidget* parent, const ControlRect& rect)
{
    if (parent == nullptr)
        return nullptr;
    return std::make_unique<PlaceholderWebBrowser>(parent, rect);
}

// Right and bottom are exclusive, so left 10 and right 110 give width 100; left 10 and right 5
// give 0 instead of a negative width.
QRect ToQRect(const ControlRect& rect)
{
    return QRect(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
}

void LeaveOutCovered(QWidget& widget, const std::vector<ControlRect>& covered)
{
    if (covered.empty()) {
        widget.clearMask();
        return;
    }
    const QRect geometry = widget.geometry();
    QRegion shown(geometry);
    for (const ControlRect& rect : covered)
        shown -= ToQRect(rect);
    // The subtraction works in parent coordinates, but a mask is relative to the widget. With
    // geometry 200 wide at x 100 and a cover from x 250 over its full height, x 100 to 250 remains
    // and becomes 0 to 150.
    shown.translate(-geometry.topLeft());
    // An empty mask would clear the mask: a widget covered whole keeps one pixel outside itself.
    widget.setMask(shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown);
}

void PlaceholderPanel::SetAddress(const QString& address)
{
    if (_address == address)
        return;
    _address = address;
    update();
}

void PlaceholderPanel::SetZoomPercent(int32_t percent)
{
    if (_zoomPercent == percent)
        return;
    _zoomPercent = percent;
    update();
}

void PlaceholderPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Base));
    painter.setPen(colors.color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    // At 150 percent a 9 point font becomes 13.5. The floor of 1 keeps the size positive, as
    // setPointSizeF requires, for tiny zooms and for fonts sized in pixels, which report -1.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() * _zoomPercent / 100.0));
    painter.setFont(font);
    painter.setPen(colors.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int margin = std::max(2, 6 * _zoomPercent / 100);
    const QRect textRect = rect().adjusted(margin, margin, -margin, -margin);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, _address);
}

PlaceholderWebBrowser::PlaceholderWebBrowser(QWidget* parent, const ControlRect& rect)
    : _panel(new PlaceholderPanel(parent))
{
    // An explicitly hidden child stays hidden when its parent is shown, so the panel waits for
    // Show.
    _panel->hide();
    _panel->setGeometry(ToQRect(rect));
}

PlaceholderWebBrowser::~PlaceholderWebBrowser()
{
    delete _panel.data();
}

void PlaceholderWebBrowser::Navigate(const std::u16string& address)
{
    if (_panel)
        _panel->SetAddress(QString::fromStdU16String(address));
}

void PlaceholderWebBrowser::SetRects(const ControlRect& rect)
{
    if (!_panel)
        return;
    _panel->setGeometry(ToQRect(rect));
    LeaveOutCovered(*_panel, _covered);
}

void PlaceholderWebBrowser::SetCovered(const std::vector<ControlRect>& covered)
{
    _covered = covered;
    if (_panel)
        LeaveOutCovered(*_panel, _covered);
}

void PlaceholderWebBrowser::SetOpticalZoom(int32_t percent)
{
    if (_panel)
        _panel->SetZoomPercent(percent);
}

void PlaceholderWebBrowser::Enable(bool enable)
{
    if (!_panel)
        return;
    _panel->setEnabled(enable);
    // Disabling alone leaves the panel as the pointer's target; this attribute lets the pointer
    // reach the widget beneath.
    _panel->setAttribute(Qt::WA_TransparentForMouseEvents, !enable);
}

void PlaceholderWebBrowser::Show(bool show)
{
    if (_panel)
        _panel->setVisible(show);
}

} // namespace Platform::WebBrowser
