/*
 * Keeps results that painting would otherwise work out repeatedly: the selected elements, the grab
 * handle marks and the grid's extent. BeginRender sets the container and the extent of the repaint
 * that GetGridExtent relies on, so it has to come first. OnBeforePaint drops the marks and the
 * current extent but leaves the extent recorded by a whole-window render, which later partial
 * repaints of the same container reuse.
 */
#include "PaintPassCache.h"

#include "DrawingLib/Elements/RootElement.h"

using namespace Drawing;

void PaintPassCache::OnBeforePaint() noexcept
{
    _handleMarks.reset();
    _gridExtent.reset();
}

// A whole-window render starts a record without an extent, which GetGridExtent fills on demand. A
// partial one keeps the record only if it belongs to the same container.
void PaintPassCache::BeginRender(IContainer* active, bool wholeWindow)
{
    _active = active;
    _wholeWindow = wholeWindow;
    if (wholeWindow)
        _shownGrid = ShownGrid{active, std::nullopt};
    else if (_shownGrid && active != _shownGrid->container)
        _shownGrid.reset();
}

void PaintPassCache::BeginElementPass(IContainer* active, const ISelection* selection, const DrawContext& context,
                                      RootElement* root, const IProjectOrFrame* project)
{
    _active = active;
    // Every element asks whether it is selected: in the drawing's order, which is mostly the selection's.
    if (!_selected) {
        _selected.emplace();
        _selected->Assign(selection != nullptr ? selection->GetElements() : ElementList());
    }
    // A fresh pass carries nothing over from the previous one when root is null.
    _pass.emplace();
    _pass->context = context;
    _pass->selected = &*_selected;
    if (root != nullptr) {
        _pass->rootChildren = root->AsContainer();
        _pass->rootOfProject = root->TryGetProjectOrFrame() == project;
        _pass->rootHidden = !root->GetVisible();
    }
}

const RectF& PaintPassCache::GetGridExtent()
{
    if (_gridExtent)
        return *_gridExtent;
    // A repaint of part of the window follows changes that keep the grid's extent (the canvas's
    // InvalidateElementAreas): the extent the whole window shows still holds, and finding it again walks every
    // child.
    if (const std::optional<RectF> shown = GetShownGridExtent(_active); shown && !_wholeWindow) {
        _gridExtent = shown;
    } else {
        _gridExtent = EditAreaPainting::GetGridExtent(_active);
        if (_wholeWindow && _shownGrid && _shownGrid->container == _active)
            _shownGrid->extent = _gridExtent;
    }
    return *_gridExtent;
}

// A non-null shown needs an entry for every selected element. The returned list is overwritten by
// the next call. The flag for the first of several goes by position in the selection: with three
// selected and shown false, true, true, no element gets it.
const std::vector<EditAreaPainting::GrabHandleMark>& PaintPassCache::FindHandleMarks(const ElementList& selected,
                                                                                     const std::vector<bool>* shown,
                                                                                     const EditAreaPainting::View& view)
{
    _handleMarks.emplace();
    const bool several = selected.size() >= 2;
    for (size_t i = 0; i < selected.size(); ++i)
        if (shown == nullptr || (*shown)[i])
            EditAreaPainting::AddVisibleGrabHandleMarks(*_handleMarks, selected[i].Get(), several && i == 0, view);
    return *_handleMarks;
}

bool PaintPassCache::ShowsGridOf(const IContainer* container) const noexcept
{
    return _shownGrid && _shownGrid->container == container;
}

// Empty for another container, and also while the whole-window render has not yet asked for the
// extent.
std::optional<RectF> PaintPassCache::GetShownGridExtent(const IContainer* container) const
{
    return ShowsGridOf(container) ? _shownGrid->extent : std::nullopt;
}
