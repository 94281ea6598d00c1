/*
 * Provides the properties pane: a painted caption with a close button, a strip at the right edge
 * for changing the width, and the area of the property grid. PropertiesPane, the widget, forwards
 * painting and input to the reference-counted PropertiesWindow, which holds the state of a press
 * or drag. PropertiesWindowLayout computes the areas from size and resolution, and painting, hit
 * testing and grid placement all use it, so they agree. Size changes are reported directly and
 * visibility changes through posted events; making room for the pane is left to the listener. The
 * width is read at construction and written when a drag ends.
 */
#include "PropertiesWindow.h"

#include <QMouseEvent>
#include <QtEndian>

#include "ApplicationKey.h"
#include "CanvasBox.h"
#include "DrawingD2D/PostedEvent.h"
#include "DrawingD2D/RendererWidget.h"
#include "DrawingD2D/SysColors.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"PropertiesWindow");

namespace {

// Holds the widget's width as it is, not converted to 96 dots per inch.
constexpr char16_t WidthValueName[] = u"PropertiesWindowWidth";
constexpr char16_t Title[] = u"Properties";
// Dragging the strip nearer than this to the pane's left edge collapses the pane.
constexpr int32_t CollapseBelow = 50;
// Above zero, so that a collapsed pane keeps part of its strip on screen to be dragged open again.
constexpr int32_t CollapsedX = 10;
constexpr float TitleIndent = 5;
// The caption font of the system is 9 points, 12 pixels at 96 dots per inch.
constexpr float CaptionFontPixelsAt96 = 12;

// The posted notices of a shown and a hidden pane.
constexpr QEvent::Type ShownEvent = static_cast<QEvent::Type>(0x8001);
// Both numbers lie in the range Qt leaves to applications, 1000 to 65535: 0x8001 is 32769. They
// must differ from other event types sent to this widget.
constexpr QEvent::Type HiddenEvent = static_cast<QEvent::Type>(0x8002);

// Built from width and height rather than right() and bottom(), which in QRect are one less than
// the outer edge.
Rect ToRect(const QRect& r)
{
    return {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
}

void Fill(IRenderer& renderer, int32_t sysColor, const QRect& area)
{
    const Rect rect = ToRect(area);
    const uint32_t color = GetSysColorArgb(sysColor);
    renderer.FillRectangle(color, LightingStyle::None, 0, FillPattern::Solid, color, &rect, 0);
}

// A flat caption close button: face, a one-pixel frame and the cross; pressed, the face darkens.
void DrawCloseButton(IRenderer& renderer, const QRect& button, bool pressed)
{
    Fill(renderer, pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE, button);
    const Rect frame = ToRect(button);
    renderer.DrawRectangle(GetSysColorArgb(COLOR_BTNSHADOW), LineStyle::Flat, 1, &frame, 0);
    // The cross keeps a quarter of the button free on each side and its lines are an eighth thick:
    // a button of 16 has an inset of 4, a cross 8 wide and lines of 2.
    const float inset = float(button.width()) / 4;
    const float left = frame.x + inset, top = frame.y + inset;
    const float right = frame.x + frame.width - inset, bottom = frame.y + frame.height - inset;
    const uint32_t cross = GetSysColorArgb(COLOR_BTNTEXT);
    const float width = float(button.width()) / 8;
    renderer.DrawLine(cross, left, top, right, bottom, width);
    renderer.DrawLine(cross, left, bottom, right, top, width);
}

class PropertiesWindow;

// The pane's window: paints through the renderer and hands its input to the object.
class PropertiesPane : public RendererWidget {
public:
    PropertiesPane(PropertiesWindow& owner, const AppGraphicObjects& graphics, QWidget* parent);
    ~PropertiesPane() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PropertiesWindow& _owner;
};

// The widget belongs to its Qt parent and holds a reference on this object; this object holds just
// a plain pointer back. Either the parent's deletion or a direct one ends the widget, after which
// _hwnd is null while the object may live on.
class PropertiesWindow : public RefCountedImpl<IPropertiesWindow> {
public:
    PropertiesWindow(const AppGraphicObjects& graphics, QRect rect, QWidget* parent,
                     const PropertyGridFactory& gridFactory);

    QWidget* GetHwnd() override { return _hwnd; }
    QRect GetRect() override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    PG::IPropertyGrid* GetPropertyGrid() override { return _propertyGrid.Get(); }
    // Both events use the object's address as their source; the event type keeps the subscriptions
    // apart.
    const void* GetRectChangedEventSource() override { return this; }
    const void* GetVisibleChangedEventSource() override { return this; }

    // The pane's window.
    void Paint(IRenderer& renderer);
    void OnSize();
    void OnVisibleChanged(bool visible) { RaiseEvent<PropertiesWindowVisibleChangedEvent>(this, this, visible); }
    void OnLButtonDown(QPoint point, QPoint screenPoint);
    void OnMouseMove(QPoint point);
    void OnLButtonUp();
    void UpdateCursor(QPoint point);
    // Called from the widget's destructor, so that the methods that check _hwnd do nothing from
    // then on.
    void OnDestroyed() { _hwnd = nullptr; }

private:
    PropertiesWindowLayout Layout() const;

    int32_t _dpiX = 96;
    int32_t _dpiY = 96;
    // Set by a press on the button and cleared as soon as the pointer leaves it, so a release that
    // finds it set means a completed click.
    bool _closeButtonPressed = false;
    bool _resizing = false;
    int32_t _dragOffset = 0;
    RefCountedPtr<PG::IPropertyGrid> _propertyGrid;
    PropertiesPane* _hwnd = nullptr;
};

PropertiesPane::PropertiesPane(PropertiesWindow& owner, const AppGraphicObjects& graphics, QWidget* parent)
    : RendererWidget(graphics, [&owner](IRenderer& renderer) { owner.Paint(renderer); }, parent), _owner(owner)
{
    // The window holds a reference to its object while it exists.
    _owner.AddRef();
    setWindowTitle(QString::fromUtf16(Title));
    // Without tracking, Qt reports moves just while a button is held, and the cursor would not
    // change when the pointer passes over the strip or the close button.
    setMouseTracking(true);
}

PropertiesPane::~PropertiesPane()
{
    // The pointer is cleared first, because Release may delete the owner.
    _owner.OnDestroyed();
    _owner.Release();
}

bool PropertiesPane::event(QEvent* event)
{
    // A posted event was made on another thread: the mark comes before anything of it is read.
    AcceptPostedEvent(this);
    if (event->type() == ShownEvent || event->type() == HiddenEvent) {
        // Here the posted notice becomes the event for the listeners, after Qt has finished
        // showing or hiding the widget.
        _owner.OnVisibleChanged(event->type() == ShownEvent);
        return true;
    }
    return RendererWidget::event(event);
}

void PropertiesPane::resizeEvent(QResizeEvent* event)
{
    RendererWidget::resizeEvent(event);
    _owner.OnSize();
}

void PropertiesPane::showEvent(QShowEvent* event)
{
    RendererWidget::showEvent(event);
    // Posted instead of raised here, because the listener rearranges the window's widgets and
    // should not do so in the middle of Qt's show handling.
    PostBareEvent(this, ShownEvent);
}

// Qt also hides a child along with its parent window, so this notice does not by itself mean that
// the user closed the pane. ProjectWindow::Layout therefore asks for the pane's visibility
// relative to the frame.
void PropertiesPane::hideEvent(QHideEvent* event)
{
    RendererWidget::hideEvent(event);
    PostBareEvent(this, HiddenEvent);
}

void PropertiesPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _owner.OnLButtonDown(event->position().toPoint(), event->globalPosition().toPoint());
}

void PropertiesPane::mouseMoveEvent(QMouseEvent* event)
{
    // Passed on whether or not a button is held: the owner's flags decide if the move belongs to a
    // click or a drag.
    _owner.OnMouseMove(event->position().toPoint());
}

void PropertiesPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _owner.OnLButtonUp();
}

PropertiesWindow::PropertiesWindow(const AppGraphicObjects& graphics, QRect rect, QWidget* parent,
                                   const PropertyGridFactory& gridFactory)
{
    QByteArray stored;
    // A stored width takes precedence over the one given by the caller, provided it is exactly
    // four bytes long.
    if (Config::Windows::ReadApplicationValue(WidthValueName, stored) && stored.size() == 4)
        rect.setWidth(static_cast<int32_t>(qFromLittleEndian<uint32_t>(stored.constData())));
    _hwnd = new PropertiesPane(*this, graphics, parent);
    _hwnd->setGeometry(rect);
    // Read before the grid is created, since Layout scales the caption and the strip with these
    // values.
    _dpiX = _hwnd->logicalDpiX();
    _dpiY = _hwnd->logicalDpiY();
    _hwnd->show();
    if (gridFactory) {
        _propertyGrid = gridFactory(Layout().Grid(), _hwnd);
        // Called by hand, because a resize before this point found no grid to place.
        OnSize();
    }
}

// Computed afresh on each call, so it follows the widget's current size; without a widget width
// and height are 0.
PropertiesWindowLayout PropertiesWindow::Layout() const
{
    return {_dpiX, _dpiY, _hwnd ? _hwnd->width() : 0, _hwnd ? _hwnd->height() : 0};
}

QRect PropertiesWindow::GetRect()
{
    DRAWING_ASSERT(_hwnd != nullptr, u"_hwnd != nullptr");
    return _hwnd ? _hwnd->geometry() : QRect();
}

// Right and bottom are exclusive and in the parent's coordinates: 0, 100, 300, 800 gives a pane
// 300 wide and 700 high.
void PropertiesWindow::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DRAWING_ASSERT(_hwnd != nullptr, u"_hwnd != nullptr");
    if (_hwnd) {
        _hwnd->setGeometry(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
        // Asks for a repaint even when the rectangle is unchanged.
        _hwnd->update();
    }
}

void PropertiesWindow::Paint(IRenderer& renderer)
{
    // A grid object without a window counts as no grid, so its area is painted instead of staying
    // blank.
    PaintPropertiesWindow(renderer, Layout(), StringBuffer(Title), _closeButtonPressed,
                          _propertyGrid && _propertyGrid->GetHWnd());
}

void PropertiesWindow::OnSize()
{
    if (!_hwnd)
        return;
    // Raised before the grid is placed: the listener may resize the pane in response, and Layout
    // below then reads the final size.
    RaiseEvent<PropertiesWindowRectChangedEvent>(this, this, _hwnd->geometry());
    if (_propertyGrid) {
        if (QWidget* grid = _propertyGrid->GetHWnd())
            grid->setGeometry(Layout().Grid());
    }
}

// Starts either a click on the close button or a drag of the strip. The two areas do not overlap,
// as the strip begins below the caption.
void PropertiesWindow::OnLButtonDown(QPoint point, QPoint screenPoint)
{
    // An edit the grid cannot commit keeps the user where it is.
    if (_propertyGrid && !_propertyGrid->Commit())
        return;
    const PropertiesWindowLayout layout = Layout();
    if (layout.CloseButton().contains(point)) {
        _closeButtonPressed = true;
        // Repaints the button alone, which is now drawn pressed.
        _hwnd->update(layout.CloseButton());
    }
    if (layout.SizingStrip().contains(point)) {
        _resizing = true;
        _dragOffset = screenPoint.x() - _hwnd->mapToGlobal(QPoint(_hwnd->width(), 0)).x();
    }
}

void PropertiesWindow::OnMouseMove(QPoint point)
{
    UpdateCursor(point);
    const PropertiesWindowLayout layout = Layout();
    if (_closeButtonPressed) {
        // Leaving the button cancels the click for good: returning with the mouse button still
        // held does not press it again.
        if (!layout.CloseButton().contains(point)) {
            _closeButtonPressed = false;
            _hwnd->update(layout.CloseButton());
        }
        return;
    }
    if (!_resizing)
        return;
    // Position 49 counts as 10, while 50 is taken as it is, so the pane snaps shut instead of
    // shrinking gradually.
    const int32_t x = point.x() < CollapseBelow ? CollapsedX : point.x();
    _hwnd->setGeometry(_hwnd->x(), _hwnd->y(), _dragOffset + x, _hwnd->height());
    _hwnd->update();
}

void PropertiesWindow::OnLButtonUp()
{
    if (_closeButtonPressed) {
        _closeButtonPressed = false;
        // Closing hides the widget and keeps it with its grid and state. The hide event leads to
        // the posted notice that lets the listener reuse the space.
        _hwnd->hide();
    } else if (_resizing) {
        // Written once at the end of the drag, not on every move.
        QByteArray width(4, '\0');
        qToLittleEndian<uint32_t>(static_cast<uint32_t>(_hwnd->width()), width.data());
        // A width that cannot be stored leaves the next pane at the old one.
        Config::Windows::WriteApplicationValue(WidthValueName, Platform::Registry::ValueType::DWord, width);
        _resizing = false;
    }
}

void PropertiesWindow::UpdateCursor(QPoint point)
{
    const PropertiesWindowLayout layout = Layout();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (layout.SizingStrip().contains(point))
        shape = Qt::SizeHorCursor;
    else if (layout.CloseButton().contains(point))
        shape = Qt::PointingHandCursor;
    // Set on every move, so that the arrow returns when the pointer leaves the strip or the
    // button.
    _hwnd->setCursor(shape);
}

} // namespace

QRect PropertiesWindowLayout::CaptionBand() const
{
    // In floats, as the system computes it: 20 at 96 dots per inch, not 19.
    const int32_t height = static_cast<int32_t>(static_cast<float>(dpiY) * 0.20833333f);
    return QRect(0, 0, width, height);
}

QRect PropertiesWindowLayout::CloseButton() const
{
    // At 96 dots per inch in a pane 300 wide, the size is 16 and the margin 2, which puts the
    // button at x 281 and y 3. The margin uses whole-number division and is still 2 at 144.
    const int32_t size = static_cast<int32_t>(static_cast<float>(dpiY) * 0.16666667f);
    const int32_t margin = dpiY / 96 + dpiY / 96;
    return QRect(QPoint(width - margin - size - 1, margin + 1), QSize(size, size));
}

// At 96 dots per inch a pane of 300 by 800 has its strip at x 296 and y 20, 4 wide and 780 high.
// Starting below the caption keeps it clear of the close button.
QRect PropertiesWindowLayout::SizingStrip() const
{
    const int32_t stripWidth = dpiX * 4 / 96;
    const int32_t top = CaptionBand().height();
    return QRect(width - stripWidth, top, stripWidth, height - top);
}

// Ends where the strip begins, because the grid is a child widget and would otherwise take the
// strip's mouse events. A pane of 300 by 800 at 96 dots per inch leaves it 296 by 780 at y 20.
QRect PropertiesWindowLayout::Grid() const
{
    const int32_t top = CaptionBand().height();
    return QRect(0, top, width - SizingStrip().width(), height - top);
}

void PaintPropertiesWindow(IRenderer& renderer, const PropertiesWindowLayout& layout, const StringBuffer& title,
                           bool closeButtonPressed, bool hasGrid)
{
    const QRect caption = layout.CaptionBand();
    // The band goes first, as the button and the title are drawn over it.
    Fill(renderer, COLOR_ACTIVECAPTION, caption);
    DrawCloseButton(renderer, layout.CloseButton(), closeButtonPressed);
    if (!title.IsEmpty()) {
        // The size grows with the resolution: 12 pixels at 96 dots per inch, 18 at 144.
        const Font font{StringBuffer(u"Segoe UI"), CaptionFontPixelsAt96 * static_cast<float>(layout.dpiY) / 96};
        // When no text layout can be made, the caption stays without title and the rest is still
        // painted.
        if (const RefCountedPtr<ITextLayout> text = CreateHostTextLayout(title, font, 0)) {
            // Centers the text in the band: a height of 16 in a caption of 20 gives 2.
            const float y = (static_cast<float>(caption.height()) - text->GetHeight()) / 2;
            renderer.DrawTextLayout(text.Get(), TitleIndent, y, GetSysColorArgb(COLOR_CAPTIONTEXT),
                                    Matrix3x2::Identity(), nullptr, HorzAlignment::Left);
        }
    }
    Fill(renderer, COLOR_BTNFACE, layout.SizingStrip());
    // A grid with a window covers this area itself.
    if (!hasGrid)
        Fill(renderer, COLOR_WINDOW, layout.Grid());
}

RefCountedPtr<IPropertiesWindow> CreatePropertiesWindow(IEditorKEPClientApplication&, const AppGraphicObjects& graphics,
                                                        const QRect& rect, QWidget* parent,
                                                        const PropertyGridFactory& gridFactory)
{
    // The returned pointer adopts the reference the object is created with instead of adding one;
    // the widget's own reference comes on top of it.
    return RefCountedPtr<IPropertiesWindow>(new PropertiesWindow(graphics, rect, parent, gridFactory), adoptRef);
}

} // namespace Drawing::Windows
