#pragma once

#include <QRect>

#include "DrawingLib/RefCountedPtr.h"
#include "IEditArea.h"

namespace Drawing::Windows {
class AppGraphicObjects;
}

// Stands in for the editor's canvas until it exists: a project window's canvas slot holding the play area,
// which shows the drawing, zooms and pans, and plays it, with the window's hints and the export's progress
// box drawn over it. It edits nothing: it has no editing states to cancel.
Drawing::RefCountedPtr<IEditArea> CreatePlayAreaCanvas(
    const Drawing::Windows::AppGraphicObjects& graphics, QWidget* parent, const QRect& rect,
    IEditorApplication& application, IEditorProjectWindow* projectWindow, IEditorProject* project,
    PG::IPropertyGrid* propertyGrid, UndoRedoActionList* actionList, ISelection* selection,
    Drawing::Windows::IHintManager* hintManager, Platform::Ribbon::IUIFramework* ribbonFramework,
    Drawing::Windows::IFramePropertyWindowManager* framePropertyWindow,
    Drawing::Windows::IProgressBarWindowManager* progressBar);
