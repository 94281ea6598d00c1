#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DrawingLib/StringBuffer.h"

class IEditorApplication;
class IEditorProject;
class QWidget;

namespace Drawing {
class Frame;
class IContainer;
} // namespace Drawing

// Asks for the folder to export into, seeded with the folder given; false when the user gave up.
using SelectExportFolderFunction = std::function<bool(QWidget* owner, Drawing::StringBuffer& folder)>;

// The folder dialog "Select folder to export".
bool SelectExportFolder(QWidget* owner, Drawing::StringBuffer& folder);

// A folder of the export that could not be made; the export ends there.
class ExportFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies a drawing and every file it uses into a target folder, each at its place relative to the drawing's
// own folder: the colour table, the translation table, the two keyboard frames, every frame drawing it
// shows or opens (with what those use in turn) and every image. Files are copied byte for byte; a copy
// overwrites. A file that would land outside the chosen folder (a ".." too many, or a link inside it) is not
// copied, nor is a missing one; each such file and each failed copy is noted for one message at the end.
// Each drawing is exported once, however many frames show it.
class DrawingExport {
public:
    // Native paths: the chosen folder and the drawing file; the target is the chosen folder + "/Zozudi".
    DrawingExport(const Drawing::StringBuffer& chosenFolder, const Drawing::StringBuffer& drawingPath);

    // Throws ExportFolderError when a folder cannot be made.
    void CopyIntoExportFolder(const Drawing::StringBuffer& source);
    void ExportContainer(Drawing::IContainer* container);
    void ExportFrame(Drawing::Frame* frame);

    const std::vector<Drawing::StringBuffer>& GetFilesNotCopied() const { return _notCopied; }

private:
    std::string _chosenFolder;
    std::string _targetFolder;
    std::string _drawingFolder;
    std::vector<Drawing::StringBuffer> _notCopied;
    std::set<std::string> _exportedDrawings; // native clean paths, the exported drawing's own among them
};

// Creates the folder and those above it. Throws ExportFolderError with "Could not create directory because a
// file with the same name exists" or "Could not create directory".
void CreateFolderPath(const std::string& nativeFolder);

// The project's Export: S_OK (0) when the user cancelled or the copy ran, E_FAIL when the drawing has no
// file yet. The export folder seeds the folder dialog and keeps the folder chosen.
int32_t ExportDrawing(IEditorApplication& application, IEditorProject& project, QWidget* owner,
                      Drawing::StringBuffer& exportFolder,
                      const SelectExportFolderFunction& selectFolder = SelectExportFolder);
