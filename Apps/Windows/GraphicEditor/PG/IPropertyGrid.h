#pragma once

#include <vector>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

class QWidget;

namespace PG {

// The property grid as its hosts use it: the properties pane and the dialogs that show one object. GUI thread
// only. The operations after SetReadOnly have bodies that do nothing, so that a host's stand-in grid may
// leave them out.
class IPropertyGrid : public Drawing::IRefCounted {
public:
    // Raised on GetEventSource while the user drags the column splitter, with the name column's width in
    // device-independent pixels.
    struct NameColumnResizedEvent {
        using Sender = IPropertyGrid;
        using Argument = float;
    };

    // The grid's window; null before it exists.
    virtual QWidget* GetHWnd() = 0;
    // Commits the value being edited in place; false when it was refused (the grid has told the user).
    virtual bool Commit() = 0;
    // A read-only grid shows the values and refuses every edit.
    virtual void SetReadOnly(bool readOnly) = 0;

    // Shows these objects (empty: "Nothing selected."); the same objects in the same order keep the rows. Taken
    // by value: a caller that moves a large selection in spares a reference taken and dropped per object.
    virtual void SetObjects(std::vector<Drawing::RefCountedPtr<Drawing::Object>>) {}
    // One object, or nothing for null.
    virtual void SetObject(Drawing::Object*) {}
    virtual bool IsReadOnly() { return false; }
    virtual std::vector<Drawing::RefCountedPtr<Drawing::Object>> GetObjects() { return {}; }
    // Opens every row that can open.
    virtual void ExpandAll() {}
    // In device-independent pixels; no event.
    virtual void SetNameColumnWidth(float) {}
    // Closes the in-place editor without applying it.
    virtual void CancelEdit() {}
    virtual const void* GetEventSource() { return this; }

protected:
    ~IPropertyGrid() = default;

private:
    // Reached through PropertyGridRefreshBatch only, so every batch ends. Batches nest.
    friend class PropertyGridRefreshBatch;
    virtual void BeginRefreshBatch() {}
    virtual void EndRefreshBatch() {}
};

// While it lives, the grid takes the changes of plain values of the objects it shows as one change: it forgets
// what its rows learnt of their bindings and restarts its deferred repaint once, when the batch ends, instead of
// at every notice. A move of thousands of selected elements changes two coordinates of each. The grid may be
// null.
class PropertyGridRefreshBatch {
public:
    explicit PropertyGridRefreshBatch(IPropertyGrid* grid) : _grid(grid, Drawing::addRef)
    {
        if (_grid)
            _grid->BeginRefreshBatch();
    }
    ~PropertyGridRefreshBatch()
    {
        if (_grid)
            _grid->EndRefreshBatch();
    }
    PropertyGridRefreshBatch(const PropertyGridRefreshBatch&) = delete;
    PropertyGridRefreshBatch& operator=(const PropertyGridRefreshBatch&) = delete;

private:
    Drawing::RefCountedPtr<IPropertyGrid> _grid;
};

} // namespace PG
