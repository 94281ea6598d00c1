#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "IEditorProject.h"
#include "ProgressBarWindowManager.h"

class EditorApp;

// The drawing files under a folder and all its sub-folders, directory links not followed: every file whose
// extension is exactly ".dorv". Native paths, in the order of the walk; none for a folder that cannot be
// walked. Any thread.
std::vector<Drawing::StringBuffer> FindDrawingFiles(const Drawing::StringBuffer& folder);

// Where an export shows itself: the project it marks paused (so its window shows the progress box and the
// flash tick rests), the progress box of the window that asked, and that window's canvas to repaint at the
// end. Each may be null.
struct TranslationExportTarget {
    Drawing::RefCountedPtr<IEditorProject> project;
    Drawing::RefCountedPtr<Drawing::Windows::IProgressBarWindowManager> progressBox;
    QPointer<QWidget> canvas;
};

// The export of the translation table of every drawing in the mimics folder. A worker thread walks the
// folder and reads the files; each file's bytes go to the GUI thread by a queued call, which parses them
// into a root of its own that belongs to no project and lets the dictionary collect the phrases. Drawing
// objects, the dictionary and the registries thus stay with the GUI thread. The translations the dictionary
// and the table on disk held are kept for the phrases still present; the workbook is written to a temporary
// file and renamed into place, and a failure is shown. One export at a time.
class TranslationTableExporter {
public:
    // Tells the end of an export on the GUI thread: whether the workbook was written.
    using FinishedCallback = std::function<void(bool written)>;

    // GUI thread. Starts the worker; false (and nothing done) while another export runs. The worker is
    // joined by Join, by the next Start or at the end of the process's application.
    static bool Start(const Drawing::StringBuffer& mimicsFolder, const Drawing::StringBuffer& tablePath,
                      TranslationExportTarget target, FinishedCallback finished = nullptr);
    static bool IsRunning();
    // Waits for the worker thread (its queued calls may still be pending on the GUI thread).
    static void Join();
    // GUI thread, when the application ends: waits for the worker, makes the calls still queued do nothing and
    // puts the dictionary back as it was before the export began, so that the table the application saves
    // then keeps every translation. Nothing is written for the export.
    static void Abandon();

    // The status line while the last drawing is read.
    static constexpr const char16_t* SavingText = u"Saving the translation table...";
};

// The thread procedure EditorApp starts for a request: it hands the export to the GUI thread, which starts
// it for the window that asked (or the current one).
void ExportTranslationTable(EditorApp* application);
