#pragma once

#include <cstdint>
#include <functional>

#include <QRect>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "PG/IPropertyGrid.h"

class QWidget;

namespace Drawing::Windows {

class AppGraphicObjects;
class IEditorKEPClientApplication;
class IPropertiesWindow;

// Raised on every size change with the pane's rectangle in its parent's coordinates.
struct PropertiesWindowRectChangedEvent {
    using Sender = IPropertiesWindow;
    using Argument = QRect;
};
// Raised after the pane was shown (true) or hidden (false), once the posted notice arrives.
struct PropertiesWindowVisibleChangedEvent {
    using Sender = IPropertiesWindow;
    using Argument = bool;
};

// The side pane of a project window that hosts the property grid: a caption band ("Properties" and a close
// button), the grid below it and a sizing strip along the right edge, by which the user sets the pane's
// width; the width is remembered per user. The object lives until its last reference goes, which is after
// its window's destruction (the window holds a reference while it exists). GUI thread only.
class IPropertiesWindow : public IRefCounted {
public:
    // The pane's window; null after its destruction.
    virtual QWidget* GetHwnd() = 0;
    // In the parent's coordinates.
    virtual QRect GetRect() = 0;
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // Null when the pane was made without a grid factory.
    virtual PG::IPropertyGrid* GetPropertyGrid() = 0;
    // The sources of the two events: the pane itself.
    virtual const void* GetRectChangedEventSource() = 0;
    virtual const void* GetVisibleChangedEventSource() = 0;

protected:
    ~IPropertiesWindow() = default;
};

// Makes the grid for the pane: its rectangle in the pane and the pane's window as parent. The project
// window binds the rest of what the grid needs (project, undo history, itself).
using PropertyGridFactory = std::function<RefCountedPtr<PG::IPropertyGrid>(const QRect& rect, QWidget* parent)>;

// A new visible pane in the rectangle of the parent, made right-edge = left + the stored width when one is
// stored. Without a grid factory the grid's place stays an empty area.
RefCountedPtr<IPropertiesWindow> CreatePropertiesWindow(IEditorKEPClientApplication& application,
                                                        const AppGraphicObjects& graphics, const QRect& rect,
                                                        QWidget* parent, const PropertyGridFactory& gridFactory);

// The pane's parts, from the screen's logical dots per inch and the pane's size.
struct PropertiesWindowLayout {
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    int32_t width = 0;
    int32_t height = 0;

    QRect CaptionBand() const;
    QRect CloseButton() const;
    QRect SizingStrip() const;
    QRect Grid() const;
};

// Paints the caption band with its title and close button, the sizing strip, and an empty area where the
// grid goes when there is none.
void PaintPropertiesWindow(IRenderer& renderer, const PropertiesWindowLayout& layout, const StringBuffer& title,
                           bool closeButtonPressed, bool hasGrid);

} // namespace Drawing::Windows
