#pragma once

#include <functional>

#include <QRect>

#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/RefCountedPtr.h"

class QWidget;
class IEditorApplication;
class IEditorProject;
class IEditorProjectWindow;
class ISelection;
class UndoRedoActionList;

namespace PG {
class IPropertyGrid;
}
namespace Platform::Ribbon {
class IUIFramework;
}
namespace Drawing::Windows {
class IFramePropertyWindowManager;
class IHintManager;
class IProgressBarWindowManager;
} // namespace Drawing::Windows

// The canvas of a project window, as the window, its document and the export use it: a child window that
// shows the drawing and holds the window's selection and the boxes drawn on it. Reference counted. GUI
// thread only.
class IEditArea : public Drawing::IRefCounted {
public:
    // The canvas's window; null before it exists and after its destruction.
    virtual QWidget* GetHWnd() const = 0;
    // The window's selection; null when the window was made without a selection factory.
    virtual ISelection* GetSelection() const = 0;
    // Ends the current editing state as cancelled and restores the arrow cursor; nothing when there is none.
    virtual void CancelViewState() = 0;
    // The progress box of the translation-table export; null when the window has none.
    virtual Drawing::Windows::IProgressBarWindowManager* GetProgressBar() const = 0;

protected:
    ~IEditArea() = default;
};

// Makes a project window's canvas as a child of the parent in the rectangle, with the window's collaborators
// (each may be null but the application, the window and the project); the canvas takes references on the
// grid, the selection and the three boxes.
using EditAreaFactory = std::function<Drawing::RefCountedPtr<IEditArea>(
    QWidget* parent, const QRect& rect, IEditorApplication& application, IEditorProjectWindow* projectWindow,
    IEditorProject* project, PG::IPropertyGrid* propertyGrid, UndoRedoActionList* actionList,
    ISelection* selection, Drawing::Windows::IHintManager* hintManager,
    Platform::Ribbon::IUIFramework* ribbonFramework,
    Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
    Drawing::Windows::IProgressBarWindowManager* progressBar)>;
