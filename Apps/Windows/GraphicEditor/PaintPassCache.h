#pragma once

#include <optional>
#include <vector>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/WindowCoordinates.h"
#include "EditAreaPainting.h"
#include "ISelection.h"
#include "OrderedElementSet.h"

namespace Drawing {
class IContainer;
class IProjectOrFrame;
class RootElement;
} // namespace Drawing

// What a paint of the edit area finds once and asks about many times: the selected elements as the elements ask
// whether they are selected, what every element's context shares while the tree is drawn, the selection's grab
// handles and the active container's grid extent, which a paint drawn part by part finds in its first part, and
// the grid the whole window shows, which spares a repaint of part of the window from finding it again.
//
// The canvas owns it and calls it at a few points: when the selection changes (DropSelection), before the paint
// (OnBeforePaint), when it renders (BeginRender), around the element pass (BeginElementPass, EndElementPass),
// and where it draws the grid and the handles (GetGridExtent, GetHandleMarks, FindHandleMarks). An element pass
// may come from the drag's pictures before the paint renders: it finds the grid's extent as the last render left
// the window. GUI thread only.
class PaintPassCache {
public:
    // What the elements drawn in one element pass share.
    struct ElementPass {
        // What the play area gives every element's context.
        Drawing::DrawContext context;
        // The drawing root's children list, whether the root is this project's, whether it is hidden.
        Drawing::IContainer* rootChildren = nullptr;
        bool rootOfProject = false;
        bool rootHidden = false;
        // The selected elements as the pass asks about them.
        const OrderedElementSet* selected = nullptr;
    };

    // The selected elements as painted go; the next element pass reads them again.
    void DropSelection() noexcept { _selected.reset(); }
    // The grab handles and grid extent the last paint found go.
    void OnBeforePaint() noexcept;
    // A render of the window or a part of it, which shows the active container's grid (null for none). A
    // render of the whole window shows that container's grid; a render of part that shows another's leaves
    // what the window shows unknown.
    void BeginRender(Drawing::IContainer* active, bool wholeWindow);
    // The tree is drawn: of the root (null while the project shows no drawing) of the project given, with the
    // selection (null for none) and the play area's context.
    void BeginElementPass(Drawing::IContainer* active, const ISelection* selection,
                          const Drawing::DrawContext& context, Drawing::RootElement* root,
                          const Drawing::IProjectOrFrame* project);
    void EndElementPass() noexcept { _pass.reset(); }
    // Null outside an element pass.
    const ElementPass* GetElementPass() const noexcept { return _pass ? &*_pass : nullptr; }

    // The container whose grid the last render or element pass shows.
    Drawing::IContainer* GetActiveContainer() const noexcept { return _active; }
    // The active container's grid extent (GetGridExtent) for this paint, found once; one the whole window shows
    // serves a render of part of it. Only while there is an active container.
    const Drawing::RectF& GetGridExtent();
    // The grab handles of the selected elements for this paint: null until found, then kept for every part.
    const std::vector<EditAreaPainting::GrabHandleMark>* GetHandleMarks() const noexcept
    {
        return _handleMarks ? &*_handleMarks : nullptr;
    }
    // Finds those that reach the window (view.client), of the elements shown says true for, or of all when it
    // is null; the first of several is marked primary.
    const std::vector<EditAreaPainting::GrabHandleMark>& FindHandleMarks(const ElementList& selected,
                                                                         const std::vector<bool>* shown,
                                                                         const EditAreaPainting::View& view);

    // Whether the whole window shows the container's grid, as the last render of the whole window drew it and
    // no render of part has drawn another's since.
    bool ShowsGridOf(const Drawing::IContainer* container) const noexcept;
    // The extent over which the whole window shows the container's grid, when it shows it and drew one.
    std::optional<Drawing::RectF> GetShownGridExtent(const Drawing::IContainer* container) const;

private:
    struct ShownGrid {
        Drawing::IContainer* container = nullptr;
        // In the container's child coordinates.
        std::optional<Drawing::RectF> extent;
    };

    Drawing::IContainer* _active = nullptr;
    bool _wholeWindow = false;
    std::optional<ShownGrid> _shownGrid;
    // From the first element pass after a change of the selection to the next change.
    std::optional<OrderedElementSet> _selected;
    std::optional<ElementPass> _pass;
    // From the first part of a paint that asks to the next paint.
    std::optional<std::vector<EditAreaPainting::GrabHandleMark>> _handleMarks;
    std::optional<Drawing::RectF> _gridExtent;
};
