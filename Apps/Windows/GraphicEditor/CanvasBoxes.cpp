/*
 * Paints the overlay boxes on the canvas and routes pointer events to whichever box lies under the
 * pointer. Draw repaints them and records their rectangles, which AddDrawnBoxRects hands out until
 * the next Draw. Press, move and cursor updates share one hit test and one dispatcher, while a
 * release is handled separately because it can close the frame-properties box, change its sort
 * order or show a binding's target through the host. The project's playing and paused states
 * decide whether the frame-properties and progress boxes are drawn and can be hit.
 */
#include "CanvasBoxes.h"

#include <algorithm>
#include <utility>

#include <QProgressBar>

#include "DrawingD2D/D2DWindow.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "EditAreaPainting.h"
#include "IEditorProject.h"

using namespace Drawing;
using namespace Drawing::Windows;

// The canvas, project and host are held by plain reference and must stay alive as long as calls
// are made here; each manager gets a counted reference, given up in Detach or on destruction.
CanvasBoxes::CanvasBoxes(D2DWindow& canvas, IEditorProject& project, IHost& host, IHintManager* hintManager,
                         IFramePropertyWindowManager* framePropertyWindow, IProgressBarWindowManager* progressBar)
    : _canvas(canvas),
      _project(project),
      _host(host),
      _hintManager(hintManager, addRef),
      _framePropertyWindow(framePropertyWindow, addRef),
      _progressBar(progressBar, addRef)
{
}

void CanvasBoxes::Detach()
{
    // Draw, ContinueAnimation and BoxAt test these pointers for null, so a late paint or pointer
    // event finds no box to call.
    _progressBar.Reset();
    _framePropertyWindow.Reset();
    _hintManager.Reset();
}

bool CanvasBoxes::IsPlaying() const
{
    return _project.IsPlaying();
}

void CanvasBoxes::SetFramePropertiesShown(bool show)
{
    if (_showFrameProperties == show)
        return;
    _showFrameProperties = show;
    _canvas.InvalidateRect(nullptr);
}

void CanvasBoxes::SetFramePropertyOrder(uint16_t order)
{
    _framePropertyOrder = order;
    _canvas.InvalidateRect(nullptr);
}

std::vector<StringBuffer> CanvasBoxes::GetFramePropertyLines() const
{
    return EditAreaPainting::GetFramePropertyLines(_project.GetRegisteredBindings(), _framePropertyOrder);
}

// Drawing ---------------------------------------------------------------------------------------------------------

void CanvasBoxes::Draw()
{
    // The boxes are placed in window DIPs, so a transform left over from painting the drawing
    // would shift or scale them.
    const Matrix3x2 identity = Matrix3x2::Identity();
    _canvas.SetTransform(&identity);
    _drawnBoxRects.clear();
    const auto boxDrawn = [this](const RectF& box) {
        if (box.right > box.left && box.bottom > box.top)
            _drawnBoxRects.push_back({box.left, box.top, box.right - box.left, box.bottom - box.top});
    };
    if (!IsPlaying()) {
        if (_showFrameProperties && _framePropertyWindow) {
            std::vector<StringBuffer> lines = GetFramePropertyLines();
            // Noted before the lines are moved into Draw, after which the vector can no longer
            // tell whether there were any.
            const bool drawn = !lines.empty();
            _framePropertyWindow->Draw(_canvas, std::move(lines));
            if (drawn)
                boxDrawn(_framePropertyWindow->GetBoxRect());
        }
        auto* projectRoot = dynamic_cast<ProjectRootElement*>(_project.GetRootElement());
        SharedColorTableFile* file = projectRoot != nullptr ? projectRoot->GetSharedColorTableFile() : nullptr;
        if (file != nullptr && !file->GetLoadErrorText().IsEmpty())
            EditAreaPainting::DrawErrorLine(
                _canvas, StringBuffer::Formatted(u"Error loading %s.\r\n%s.\r\n(Right-click the drawing to select the "
                                                 u"RootElement, then check the ColorTableFile property.)",
                                                 file->GetPath(), file->GetLoadErrorText()));
    }
    if (_hintManager) {
        _hintManager->Draw(_canvas);
        for (const RectF& box : _hintManager->GetShownBoxRects(_canvas))
            boxDrawn(box);
    }
    // Called while not paused too, since that is when DrawProgressBox removes the control left
    // from the pause.
    if (_progressBar) {
        DrawProgressBox(*_progressBar, _canvas, _project.IsPaused());
        if (_project.IsPaused())
            boxDrawn(_progressBar->GetBoxRect());
    }
}

void CanvasBoxes::AddDrawnBoxRects(std::vector<Rect>& rects) const
{
    rects.insert(rects.end(), _drawnBoxRects.begin(), _drawnBoxRects.end());
}

void CanvasBoxes::ContinueAnimation()
{
    if (_hintManager)
        _hintManager->ContinueAnimation(_canvas);
}

void DrawProgressBox(IProgressBarWindowManager& progressBar, D2DWindow& canvas, bool paused)
{
    if (paused) {
        // The bar is placed over the box as last drawn.
        progressBar.Draw(canvas);
        if (progressBar.GetProgressControl() == nullptr)
            progressBar.CreateProgressControl(&canvas);
    } else if (QProgressBar* control = progressBar.GetProgressControl()) {
        delete control;
        // Clearing the manager's pointer after the delete keeps later paints from deleting the
        // control again and lets the next pause create a new one.
        progressBar.SetProgressControl(nullptr);
    }
}

// The pointer ---------------------------------------------------------------------------------------------------------

CanvasBoxes::BoxPart CanvasBoxes::BoxAt(PointF dip)
{
    // Zero means no hit for the hints and the progress box. The frame-properties box has its own
    // HitOutside value, because 0 there is its first row.
    if (_hintManager)
        if (const uint32_t hit = _hintManager->HitTest(_canvas, dip.x, dip.y))
            return {BoxPart::Hints, int32_t(hit)};
    // The frame-properties box and the progress bar take the pointer only where they are drawn.
    if (_framePropertyWindow && _showFrameProperties && !IsPlaying()) {
        const int32_t hit = _framePropertyWindow->HitTest(_canvas, dip.x, dip.y);
        if (hit != IFramePropertyWindowManager::HitOutside)
            return {BoxPart::FrameProperties, hit};
    }
    if (_progressBar && _project.IsPaused())
        if (const uint32_t hit = _progressBar->HitTest(_canvas, dip.x, dip.y))
            return {BoxPart::ProgressBar, int32_t(hit)};
    return {BoxPart::None, 0};
}

// The managers take their parts in different integer types, so the part is cast to suit each box;
// the generic callable passed in must compile for all three managers.
template <typename Call>
bool CanvasBoxes::OnBoxAt(PointF dip, Call call)
{
    const BoxPart at = BoxAt(dip);
    if (at.box == BoxPart::Hints)
        call(*_hintManager, uint32_t(at.part));
    else if (at.box == BoxPart::FrameProperties)
        call(*_framePropertyWindow, at.part);
    else if (at.box == BoxPart::ProgressBar)
        call(*_progressBar, uint32_t(at.part));
    return at.box != BoxPart::None;
}

bool CanvasBoxes::Press(PointF dip)
{
    return OnBoxAt(dip, [&](auto& box, auto part) { box.OnMouseDown(_canvas, part, dip.x, dip.y); });
}

bool CanvasBoxes::Move(PointF dip)
{
    return OnBoxAt(dip, [&](auto& box, auto part) { box.OnMouseMove(_canvas, part, dip.x, dip.y); });
}

bool CanvasBoxes::UpdateCursor(PointF dip)
{
    return OnBoxAt(dip, [&](auto& box, auto part) { box.SetCursor(_canvas, dip.x, dip.y, part); });
}

bool CanvasBoxes::Release(PointF dip)
{
    const BoxPart at = BoxAt(dip);
    if (at.box == BoxPart::Hints) {
        _hintManager->OnMouseUp(_canvas, uint32_t(at.part), dip.x, dip.y);
        _host.ForgetCanvasPress();
        return true;
    }
    if (at.box == BoxPart::FrameProperties) {
        // Parts from 0 to just below HitCloseBox are row indexes in the order the box shows them.
        if (at.part >= 0 && at.part < IFramePropertyWindowManager::HitCloseBox) {
            ShowFrameBindingTarget(at.part);
            return true;
        }
        if (at.part == IFramePropertyWindowManager::HitCloseBox) {
            // The flag is cleared before the host is told, so a host that asks
            // IsFramePropertiesShown during the call gets the new state.
            _showFrameProperties = false;
            _host.ForgetCanvasPress();
            _host.OnFramePropertiesClosed();
            _canvas.InvalidateRect(nullptr);
            return true;
        }
        if (at.part == IFramePropertyWindowManager::HitTitle) {
            // A release on the title moves on to the next order: 0 to 1, 1 to 2, and 2 back to 0,
            // as 3 % 3 is 0.
            SetFramePropertyOrder(uint16_t((_framePropertyOrder + 1) % 3));
            return true;
        }
    }
    // The rest of the frame-properties box leaves the release to the canvas.
    return at.box == BoxPart::ProgressBar;
}

void CanvasBoxes::ShowFrameBindingTarget(int32_t row)
{
    // The rows in the order the box shows them: each line with its binding, sorted as the lines are.
    std::vector<FrameBinding*> bindings;
    for (const auto& [binding, saved] : _project.GetRegisteredBindings())
        if (auto* frameBinding = dynamic_cast<FrameBinding*>(binding))
            bindings.push_back(frameBinding);
    const std::vector<StringBuffer> lines =
        EditAreaPainting::GetFramePropertyLines(_project.GetRegisteredBindings(), 0);
    // Indexes are sorted instead of the bindings, so each line stays paired with its binding.
    // Lines "B", "C", "A" as registered give 2, 0, 1 in ascending order, and a release on row 0
    // then leads to binding 2, the one that shows "A".
    std::vector<size_t> order(bindings.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (_framePropertyOrder == 1 || _framePropertyOrder == 2)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return _framePropertyOrder == 1 ? lines[a].View() < lines[b].View() : lines[b].View() < lines[a].View();
        });
    // Rows painted before the list of bindings changed may name a binding that is gone: nothing happens then.
    if (row < 0 || size_t(row) >= order.size() || lines.size() != bindings.size())
        return;
    _host.ShowBindingTarget(bindings[order[size_t(row)]]->GetTargetObject());
}
