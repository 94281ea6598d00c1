#pragma once

#include "DrawingLib/IRefCounted.h"

class QWidget;

namespace PG {

// The property grid of a project window's properties pane, as far as the pane uses it. GUI thread only.
class IPropertyGrid : public Drawing::IRefCounted {
public:
    // The grid's window; null before it exists.
    virtual QWidget* GetHWnd() = 0;
    // Commits the value being edited in place; false when it was refused (the grid has told the user).
    virtual bool Commit() = 0;
    // A read-only grid shows the values and refuses every edit.
    virtual void SetReadOnly(bool readOnly) = 0;

protected:
    ~IPropertyGrid() = default;
};

} // namespace PG
