/*
 * Draws the box that reports a running translation table generation near the bottom right corner
 * of the canvas, and sets a Qt progress bar inside it. Draw works out the box from the canvas size
 * and stores it; the hit test and the placing of the bar read the stored box, so a Draw has to
 * come before them. The status text has a lock of its own, so it can be set while another thread
 * paints.
 */
#include "ProgressBarWindowManager.h"

#include <cmath>

#include <QPointer>
#include <QProgressBar>

#include "CanvasBox.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/RefCountedImpl.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t Title[] = u"Translation Table Generation in Progress..";
constexpr float BoxWidth = 300;
// The box's height and the gap under it.
constexpr float BoxHeight = 130;
constexpr float BottomGap = 25;
constexpr float RightGap = 5;
constexpr float TextLeft = 10;
constexpr float TitleTop = 10;
constexpr float StatusTop = 85;
constexpr float TitleMaxWidth = 300;
constexpr float StatusMaxWidth = 200;
// The bar's place inside the box and its size, in pixels.
constexpr float ControlLeft = 10;
constexpr float ControlTop = 30;
constexpr int ControlWidth = 275;
constexpr int ControlHeight = 40;

class ProgressBarWindowManager : public RefCountedImpl<IProgressBarWindowManager> {
public:
    void Draw(IRenderer& renderer) override;
    uint32_t HitTest(IRenderer&, float x, float y) override { return _boxRect.Contains(x, y) ? 1 : 0; }
    RectF GetBoxRect() const override { return _boxRect; }
    bool OnMouseDown(IRenderer&, uint32_t, float, float) override { return true; }
    bool OnMouseUp(IRenderer&, uint32_t, float, float) override { return true; }
    bool SetCursor(IRenderer& renderer, float, float, uint32_t) override
    {
        SetWindowCursor(renderer, Qt::ArrowCursor);
        return true;
    }
    bool OnMouseMove(IRenderer&, uint32_t, float, float) override { return true; }
    void CreateProgressControl(QWidget* parent) override;
    QProgressBar* GetProgressControl() override { return _progressControl; }
    void SetProgressControl(QProgressBar* control) override { _progressControl = control; }
    void SetStatusText(const StringBuffer& text) override
    {
        const std::lock_guard<std::mutex> lock(_statusMutex);
        _statusText = text;
    }

private:
    RectF _boxRect;
    // The bar belongs to its parent; the pointer goes null should the parent destroy it first.
    QPointer<QProgressBar> _progressControl;
    // Guards _statusText alone; the box and the bar are used without it and belong to the GUI
    // thread.
    std::mutex _statusMutex;
    StringBuffer _statusText;
};

void ProgressBarWindowManager::Draw(IRenderer& renderer)
{
    const SizeF size = GetCanvasSize(renderer);
    // On a canvas of 1000 by 800, left is 700 and top is 645, and the box runs from 700.5 to 994.5
    // across and from 645.5 to 774.5 down. The half pixels let the outline, one wide and centred
    // on the edge, cover whole pixels instead of blurring over two.
    const float left = std::trunc(size.width - BoxWidth);
    const float top = std::trunc(size.height - BottomGap - BoxHeight);
    _boxRect = {left + 0.5f, top + 0.5f, size.width - RightGap - 0.5f, size.height - BottomGap - 0.5f};
    FillArea(renderer, BoxBackground, _boxRect, 0);
    StrokeCentred(renderer, BoxGreen, 1, _boxRect, 0);
    StringBuffer status;
    {
        // Copied under the lock, so that laying out and drawing the text do not hold up
        // SetStatusText.
        const std::lock_guard<std::mutex> lock(_statusMutex);
        status = _statusText;
    }
    const Font font = BoxFont(BoxText::Title);
    if (!status.IsEmpty()) {
        if (const RefCountedPtr<ITextLayout> layout = CreateHostTextLayout(status, font, StatusMaxWidth))
            renderer.DrawTextLayout(layout.Get(), left + TextLeft, top + StatusTop, BoxGreen, Matrix3x2::Identity(),
                                    nullptr, HorzAlignment::Left);
    }
    if (const RefCountedPtr<ITextLayout> title = CreateHostTextLayout(StringBuffer(Title), font, TitleMaxWidth))
        renderer.DrawTextLayout(title.Get(), left + TextLeft, top + TitleTop, BoxGreen, Matrix3x2::Identity(), nullptr,
                                HorzAlignment::Left);
}

void ProgressBarWindowManager::CreateProgressControl(QWidget* parent)
{
    // A second call keeps the existing bar; if the parent has destroyed it, the pointer is null
    // and a new one is made.
    if (_progressControl)
        return;
    auto* control = new QProgressBar(parent);
    // The cast drops the half pixel: a box starting at 700.5, 645.5 puts the bar at 710, 675.
    control->setTextVisible(false);
    control->setGeometry(static_cast<int>(_boxRect.left + ControlLeft), static_cast<int>(_boxRect.top + ControlTop),
                         ControlWidth, ControlHeight);
    control->show();
    _progressControl = control;
}

} // namespace

RefCountedPtr<IProgressBarWindowManager> CreateProgressBarWindowManager(IEditorKEPClientApplication&)
{
    return RefCountedPtr<IProgressBarWindowManager>(new ProgressBarWindowManager(), adoptRef);
}

} // namespace Drawing::Windows
