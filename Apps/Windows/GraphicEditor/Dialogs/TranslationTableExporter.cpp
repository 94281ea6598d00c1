#include "Dialogs/TranslationTableExporter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProgressBar>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/FileHelpers.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DictionaryWriter.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "EditorApp.h"
#include "IEditArea.h"
#include "IEditorProjectWindow.h"
#include "DrawingD2D/PostedEvent.h"
#include "PostedCallQueue.h"
#ifdef KOVA_HAS_WORKBOOK
#include "Workbook/XlsxWorkbook.h"
#endif

using Drawing::StringBuffer;

namespace {

// Everything of one export that the GUI thread works with; the worker only posts calls that hold it.
struct ExportRun {
    StringBuffer tablePath;
    TranslationExportTarget target;
    TranslationTableExporter::FinishedCallback finished;
    std::vector<Drawing::PhraseEntry> previousPhrases;
    size_t found = 0;
    size_t done = 0;
    bool begun = false;     // the dictionary's phrases were taken away
    bool abandoned = false; // the application ends: the calls still queued do nothing
};

std::atomic<bool> g_running{false};
// The export under way, from its start to its end or abandonment. GUI thread only.
std::shared_ptr<ExportRun> g_currentRun;
std::mutex g_threadMutex;
std::thread g_worker;

// The GUI-thread end of the export's calls: they travel through a locked queue, only a bare event through
// Qt's (which the thread sanitizer cannot see into). Made once, on whichever thread posts first, and handed
// to the GUI thread; it lives as long as the process.
class ExportCallReceiver final : public QObject {
public:
    ExportCallReceiver() : queue(this) {}
    // Only the queue's events are custom ones here. The event is not read: it is made on the posting thread
    // after the hand-over mark, and the queue's call carries all there is.
    void customEvent(QEvent*) override;
    Drawing::Windows::PostedCallQueue queue;
};

ExportCallReceiver& Receiver()
{
    static ExportCallReceiver* receiver = [] {
        auto* made = new ExportCallReceiver;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *receiver;
}

// Through the one-time guard of its making, so that a receiver made on another thread is seen whole.
void ExportCallReceiver::customEvent(QEvent*)
{
    Receiver().queue.RunOldest();
}

// Runs the call on the GUI thread after the calls already posted.
void PostToGuiThread(std::function<void()> call)
{
    Receiver().queue.PostCall(std::move(call));
}

void SetProgress(const ExportRun& run, size_t percent)
{
    if (run.target.progressBox == nullptr)
        return;
    // The box makes its bar when the canvas first paints it; before that there is nothing to move.
    if (QProgressBar* bar = run.target.progressBox->GetProgressControl()) {
        bar->setRange(0, 100);
        bar->setValue(int(std::min<size_t>(percent, 100)));
    }
}

void SetStatus(const ExportRun& run, const StringBuffer& text)
{
    if (run.target.progressBox != nullptr)
        run.target.progressBox->SetStatusText(text);
}

void Begin(ExportRun& run)
{
    if (run.target.project != nullptr)
        run.target.project->SetPaused(true);
    if (Drawing::Dictionary* dictionary = Drawing::GetDictionary()) {
        // The translations live on only in this copy until the end puts them back.
        run.previousPhrases = dictionary->CopyEntries();
        dictionary->ClearPhrases();
        run.begun = true;
    }
}

// The dictionary as it was before the export began, translations and all.
void RestorePhrases(const ExportRun& run)
{
    Drawing::Dictionary* dictionary = Drawing::GetDictionary();
    if (dictionary == nullptr || !run.begun)
        return;
    dictionary->ClearPhrases();
    for (const Drawing::PhraseEntry& entry : run.previousPhrases) {
        for (const auto& [language, text] : entry.GetTexts())
            dictionary->SetTranslation(language, entry.GetPhrase(), text);
    }
}

// One drawing's phrases into the dictionary, through a root that belongs to no project: no binding of it
// is registered anywhere.
void CollectPhrases(const StringBuffer& path, const std::vector<uint8_t>& bytes)
{
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    try {
        Drawing::XmlProjectReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                         path, root.Get(), 0);
        reader.Read();
    } catch (const Drawing::XmlReadError&) {
        // The phrases met before the error stay.
    } catch (const Drawing::Exception&) {
    }
}

void KeepTranslations(const ExportRun& run)
{
    Drawing::Dictionary* dictionary = Drawing::GetDictionary();
    if (dictionary == nullptr)
        return;
    std::unordered_map<uint32_t, const Drawing::PhraseEntry*> previous;
    for (const Drawing::PhraseEntry& entry : run.previousPhrases)
        previous.emplace(Drawing::Dictionary::HashPhrase(entry.GetPhrase()).hash, &entry);
    for (const Drawing::PhraseEntry& entry : dictionary->CopyEntries()) {
        const auto it = previous.find(Drawing::Dictionary::HashPhrase(entry.GetPhrase()).hash);
        if (it == previous.end())
            continue;
        for (const auto& [language, text] : it->second->GetTexts()) {
            if (language != 0 && entry.Find(language) == nullptr)
                dictionary->SetTranslation(language, entry.GetPhrase(), text);
        }
    }
}

void ShowSaveFailure(const ExportRun& run)
{
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return;
    Platform::TaskDialogConfig config;
    config.owner = run.target.canvas.data();
    config.mainIcon = Platform::TaskDialogIcon::Error;
    config.mainInstruction = u"Save failed";
    config.content = std::u16string(StringBuffer::Formatted(u"Can't save the translation table to %s.", run.tablePath).View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    int32_t pressed = 0;
    dialogs->ShowTaskDialog(config, pressed);
}

void Finish(ExportRun& run)
{
    if (run.found > 0)
        SetProgress(run, (run.done + 1) * 100 / run.found);
    KeepTranslations(run);
    bool written = false;
#ifdef KOVA_HAS_WORKBOOK
    if (const Drawing::Dictionary* dictionary = Drawing::GetDictionary()) {
        Drawing::DictionaryWriter writer(dictionary, Platform::CreateXmlWorkbook());
        written = writer.Write(run.tablePath);
    }
#endif
    if (run.found > 0)
        SetProgress(run, (run.done + 2) * 100 / run.found);
    if (run.target.project != nullptr)
        run.target.project->SetPaused(false);
    if (run.target.canvas)
        run.target.canvas->update();
    g_currentRun.reset();
    g_running = false;
    if (!written)
        ShowSaveFailure(run);
    if (run.finished)
        run.finished(written);
}

// The worker: the walk and the reads, nothing of the drawing library.
void Work(const StringBuffer& folder, std::shared_ptr<ExportRun> run)
{
    const std::vector<StringBuffer> files = FindDrawingFiles(folder);
    PostToGuiThread([run, found = files.size()] {
        if (run->abandoned)
            return;
        run->found = found;
        Begin(*run);
    });
    for (size_t i = 0; i < files.size(); ++i) {
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        const bool read = Drawing::Windows::ReadWholeFile(files[i].GetText(), *bytes, nullptr);
        PostToGuiThread([run, path = files[i], bytes, read] {
            if (run->abandoned)
                return;
            SetStatus(*run, run->done + 1 == run->found ? StringBuffer(TranslationTableExporter::SavingText) : path);
            if (!read || run->abandoned)
                return;
            CollectPhrases(path, *bytes);
            ++run->done;
            SetProgress(*run, run->done * 100 / run->found);
        });
    }
    // The last reference goes with the last call, so the project and the box are released on the GUI thread.
    PostToGuiThread([run = std::move(run)] {
        if (!run->abandoned)
            Finish(*run);
    });
}

} // namespace

std::vector<StringBuffer> FindDrawingFiles(const StringBuffer& folder)
{
    std::vector<StringBuffer> files;
    if (folder.IsEmpty())
        return files;
    const QString root = QString::fromStdString(Drawing::Windows::ToNativePath(folder.View()));
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Exactly ".dorv": a file system that ignores case is not assumed.
        if (path.endsWith(QStringLiteral(".dorv"), Qt::CaseSensitive))
            files.emplace_back(path.toStdU16String());
    }
    return files;
}

bool TranslationTableExporter::Start(const StringBuffer& mimicsFolder, const StringBuffer& tablePath,
                                   TranslationExportTarget target, FinishedCallback finished)
{
    if (g_running.exchange(true))
        return false;
    auto run = std::make_shared<ExportRun>();
    run->tablePath = tablePath;
    run->target = std::move(target);
    run->finished = std::move(finished);
    g_currentRun = run;
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (g_worker.joinable())
        g_worker.join();
    g_worker = std::thread(Work, mimicsFolder, std::move(run));
    return true;
}

void TranslationTableExporter::Abandon()
{
    Join();
    const std::shared_ptr<ExportRun> run = std::move(g_currentRun);
    if (run == nullptr)
        return;
    run->abandoned = true;
    RestorePhrases(*run);
    if (run->target.project != nullptr)
        run->target.project->SetPaused(false);
    g_running = false;
}

bool TranslationTableExporter::IsRunning()
{
    return g_running.load();
}

void TranslationTableExporter::Join()
{
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (g_worker.joinable())
        g_worker.join();
}

void ExportTranslationTable(EditorApp* application)
{
    // The request thread only hands over: the export starts from the GUI thread, for the window that asked.
    PostToGuiThread([application] {
        IEditorProjectWindow* window = application->TakeTranslationTableRequester();
        if (window == nullptr)
            window = application->GetCurrentProjectWindow();
        TranslationExportTarget target;
        if (window != nullptr) {
            target.project = Drawing::RefCountedPtr<IEditorProject>(window->GetProject(), Drawing::addRef);
            if (IEditArea* canvas = window->GetEditArea()) {
                target.progressBox = Drawing::RefCountedPtr<Drawing::Windows::IProgressBarWindowManager>(
                    canvas->GetProgressBar(), Drawing::addRef);
                target.canvas = canvas->GetHWnd();
            }
        }
        TranslationTableExporter::Start(application->GetMimicsFolder(), application->GetTranslationTablePath(),
                                      std::move(target));
    });
}
