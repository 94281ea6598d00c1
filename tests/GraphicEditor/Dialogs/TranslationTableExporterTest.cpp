/*
 * Runs the export of drawing texts into a translation table on a real folder, with a worker thread
 * and a GUI thread. Start launches the worker, which posts status, progress and the final callback
 * to the GUI thread; these run only when a test processes events. So a test joins the worker,
 * pumps events until the callback has come, and then looks at the table, the dictionary and the
 * dialogs. Drawings are read from disk, whereas an existing table is read through the host's files
 * and must be mirrored there first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

#include "Dialogs/TranslationTableExporter.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DictionaryWriter.h"
#include "DrawingLib/TranslationTableFile.h"
#include "DrawingD2D/QtTestApplication.h"
#include "EditorProject.h"
#include "support/RecordingHost.h"
#include "support/ScriptedDialogs.h"
#include "Workbook/XlsxWorkbook.h"

using namespace Drawing;

namespace {

// A progress box with a bar of its own that notes the status lines.
class NotingProgressBox final : public Drawing::Windows::IProgressBarWindowManager {
public:
    // The box is a member of the test class, so counting references must not delete it; both calls
    // do nothing.
    void AddRef() override {}
    void Release() override {}
    void Draw(IRenderer&) override {}
    uint32_t HitTest(IRenderer&, float, float) override { return 0; }
    bool OnMouseDown(IRenderer&, uint32_t, float, float) override { return false; }
    bool OnMouseUp(IRenderer&, uint32_t, float, float) override { return false; }
    bool SetCursor(IRenderer&, float, float, uint32_t) override { return false; }
    bool OnMouseMove(IRenderer&, uint32_t, float, float) override { return false; }
    void CreateProgressControl(QWidget*) override {}
    QProgressBar* GetProgressControl() override { return &bar; }
    void SetProgressControl(QProgressBar*) override {}
    void SetStatusText(const StringBuffer& text) override
    {
        {
            // Guards the recorded lines and the flag; it ends with the inner block, so onStatus
            // runs unlocked and may lead to another status line without blocking on this mutex.
            std::lock_guard<std::mutex> lock(mutex);
            statusLines.push_back(text.ToUtf8());
            // Once false it stays false: a single status line shown while the project was not
            // paused is enough to fail the check.
            pausedWhileShown = pausedWhileShown && project != nullptr && project->IsPaused();
        }
        if (onStatus)
            onStatus();
    }

    QProgressBar bar;
    std::function<void()> onStatus; // GUI thread, as the status line is set
    IEditorProject* project = nullptr;
    bool pausedWhileShown = true;
    std::mutex mutex;
    std::vector<std::string> statusLines;
};

// The text goes into the attribute unescaped, so it must not contain quotes, ampersands or angle
// brackets.
std::string DrawingWithText(const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
           "<TextBox Width=\"50\" Height=\"20\" Text=\"" + text + "\"/>\r\n</Children>\r\n</RootElement>\r\n";
}

// One new project over a recording host and scripted dialogs. The application object comes before any thread,
// so that its event wake-up is seen to exist by them.
class TranslationTableExporterTest : public testing::Test, private TestSupport::QtApplicationFirst {
protected:
    std::vector<std::u16string> Instructions() const
    {
        std::vector<std::u16string> out;
        for (const Platform::TaskDialogConfig& dialog : dialogs.TaskDialogs())
            out.push_back(dialog.mainInstruction);
        return out;
    }

    // The host and the history are declared before the project that uses them, so they are made
    // earlier and destroyed later.
    TestSupport::RecordingHost host;
    TestSupport::ScriptedDialogs dialogs;
    Drawing::RefCountedPtr<UndoRedoActionList> history = CreateUndoRedoActionList();
    Drawing::RefCountedPtr<EditorProject> project = MakeEditorProject(&host, history.Get());

    TranslationTableExporterTest()
    {
        dictionary = CreateDictionary();
        bar = &box.bar;
        box.project = project.Get();
        // The signal comes only when the value changes, so the list holds the steps of the bar
        // without repeats.
        QObject::connect(bar, &QProgressBar::valueChanged, [this](int value) { progress.push_back(value); });
    }
    // The worker must have ended before the members it may still use, such as the project and the
    // box, are destroyed.
    ~TranslationTableExporterTest() override { TranslationTableExporter::Join(); }

    // Writes to disk only; the host's file map is left alone.
    void Write(const QString& relative, const std::string& bytes)
    {
        const QString path = mimics.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qsizetype(bytes.size()));
    }

    // Workbooks are read through the application: its files get the table as it lies on disk.
    void MirrorTable()
    {
        // A snapshot of the table: it has to be taken again after each write, or a reader gets the
        // former content.
        QFile file(mimics.filePath("TranslationTable.xlsx"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        host.library.files[std::u16string(TablePath().View())] = std::string(bytes.constData(), size_t(bytes.size()));
    }

    StringBuffer TablePath() const { return StringBuffer(mimics.filePath("TranslationTable.xlsx").toStdU16String()); }

    // Runs the export to its end; false when it was refused.
    bool Export()
    {
        bool finished = false;
        TranslationExportTarget target{RefCountedPtr<IEditorProject>(project.Get(), addRef),
                                       RefCountedPtr<Drawing::Windows::IProgressBarWindowManager>(&box, addRef), nullptr};
        // The callback refers to local variables, so this method may not return after a successful
        // start until the callback has run.
        const bool started = TranslationTableExporter::Start(StringBuffer(mimics.path().toStdU16String()), TablePath(),
                                                             target, [&](bool ok) {
                                                                 finished = true;
                                                                 written = ok;
                                                                 pausedAtEnd = project->IsPaused();
                                                             });
        if (!started)
            return false;
        // The worker never waits on the GUI thread; its end is the sanitizer's proof that its last post is whole.
        TranslationTableExporter::Join();
        // The callback is posted to this thread and needs its event loop. Each pass waits at most
        // 50 ms, then checks the flag again.
        while (!finished) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        TranslationTableExporter::Join();
        return true;
    }

    QTemporaryDir dir;
    // Built from the path of the temporary folder and therefore declared after it.
    QDir mimics{dir.path()};
    Dictionary* dictionary = nullptr;
    NotingProgressBox box;
    QProgressBar* bar = nullptr;
    std::vector<int> progress;
    bool written = false;
    // Starts with the value the tests do not want, so a callback that never came cannot pass for a
    // project that was resumed.
    bool pausedAtEnd = true;
};

TEST_F(TranslationTableExporterTest, ThreeDrawingsMoveTheProgressInThirdsAndWriteTheirPhrases)
{
    Write("Deck/Main.dorv", DrawingWithText("Engine room"));
    Write("Deck/Sub/Pumps.dorv", DrawingWithText("Ballast\npump"));
    Write("Bridge.dorv", DrawingWithText("Rudder angle"));
    // The ending in capitals is not taken as a drawing, so neither its phrase nor a fourth step of
    // the progress may appear.
    Write("Other.DORV", DrawingWithText("Not exported"));
    bar->setRange(0, 100);

    ASSERT_TRUE(Export());
    EXPECT_TRUE(written);
    EXPECT_TRUE(box.pausedWhileShown);
    EXPECT_FALSE(pausedAtEnd);
    EXPECT_FALSE(project->IsPaused());
    // The steps are 100 * done / 3 with the fraction dropped: 33, 66 and 100.
    EXPECT_EQ(progress, std::vector<int>({33, 66, 100}));
    ASSERT_EQ(box.statusLines.size(), 3u);
    // The last line belongs to the save, not to a drawing.
    EXPECT_EQ(box.statusLines[2], "Saving the translation table...");
    EXPECT_NE(box.statusLines[0].find(".dorv"), std::string::npos);

    MirrorTable();
    // A fresh dictionary, so the phrases found can only come from the table on disk.
    Dictionary read;
    TranslationTableFile file(&read, TablePath());
    ASSERT_TRUE(file.Read()) << file.GetErrorText().ToUtf8();
    std::vector<std::string> phrases;
    for (const PhraseEntry& entry : read.CopyEntries())
        phrases.push_back(entry.GetPhrase().ToUtf8());
    // Sorted so that the comparison does not depend on the order in which drawings were found or
    // phrases stored.
    std::sort(phrases.begin(), phrases.end());
    // "(Text)" is the text every new text box starts with.
    EXPECT_EQ(phrases, std::vector<std::string>({"(Text)", "Ballast\npump", "Engine room", "Rudder angle"}));

    // The sheet as a spreadsheet program sees it: the instructions, the language row, the two-line phrase
    // with its height and wrap.
    QProcess unzip;
    // The workbook is a zip archive; the unzip program must be installed and prints the sheet's
    // XML to its standard output.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), mimics.filePath("TranslationTable.xlsx"),
                                          QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // The closing quote is part of the search text, so A2 is not found in A20.
    for (int row = 2; row <= 8; ++row)
        EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"A%1\"").arg(row))) << row;
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"10\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ht=\"36\""))) << sheet.toStdString();
}

// The new table joins two sources: "Engine room" has its translation only on disk and "Ballast
// pump" only in the dictionary. "Gone phrase" is translated too, but no drawing uses it and it
// must disappear.
TEST_F(TranslationTableExporterTest, TranslationsOfPhrasesStillPresentSurvive)
{
    Write("Main.dorv", DrawingWithText("Engine room"));
    Write("Pumps.dorv", DrawingWithText("Ballast pump"));
    // One translation only in the table on disk, one only in the dictionary; a phrase no drawing has.
    {
        Dictionary before;
        before.AddLanguage(StringBuffer(u"English"));
        before.AddLanguage(StringBuffer(u"AltLanguage"));
        const uint32_t german = before.AddLanguage(StringBuffer(u"German"));
        before.SetTranslation(german, StringBuffer(u"Engine room"), StringBuffer(u"Maschinenraum"));
        before.SetTranslation(german, StringBuffer(u"Gone phrase"), StringBuffer(u"Weg"));
        // Produces the earlier table with the real writer, so that the export meets a file of its
        // own format.
        DictionaryWriter writer(&before, Platform::CreateXmlWorkbook());
        ASSERT_TRUE(writer.Write(TablePath()));
    }
    // Without this the export could not read the table just written, and "Maschinenraum" would be
    // lost.
    MirrorTable();
    dictionary->AddLanguage(StringBuffer(u"English"));
    dictionary->AddLanguage(StringBuffer(u"AltLanguage"));
    const uint32_t german = dictionary->AddLanguage(StringBuffer(u"German"));
    dictionary->SetTranslation(german, StringBuffer(u"Ballast pump"), StringBuffer(u"Ballastpumpe"));

    ASSERT_TRUE(Export());
    ASSERT_TRUE(written);
    MirrorTable();
    Dictionary read;
    ASSERT_TRUE(TranslationTableFile(&read, TablePath()).Read());
    std::map<std::string, std::string> translations;
    // The language is already in the table, and the call is used here to get its index. If it
    // added a second German, the lookups below would find no translations.
    const uint32_t readGerman = read.AddLanguage(StringBuffer(u"German"));
    for (const PhraseEntry& entry : read.CopyEntries()) {
        // Null means the phrase has no German text; it is recorded as an empty string, as for
        // "(Text)".
        const StringBuffer* text = entry.Find(readGerman);
        translations[entry.GetPhrase().ToUtf8()] = text != nullptr ? text->ToUtf8() : "";
    }
    EXPECT_EQ(translations, (std::map<std::string, std::string>{{"(Text)", ""},
                                                                  {"Ballast pump", "Ballastpumpe"},
                                                                  {"Engine room", "Maschinenraum"}}));
}

TEST_F(TranslationTableExporterTest, AnEmptyFolderWritesTheHeadersAndLeavesTheProgress)
{
    bar->setRange(0, 100);
    ASSERT_TRUE(Export());
    EXPECT_TRUE(written);
    // With no drawing to count there is no step to show, and the bar is not touched, although the
    // table is still written.
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(QFileInfo::exists(mimics.filePath("TranslationTable.xlsx")));
}

TEST_F(TranslationTableExporterTest, ASecondRequestWhileOneRunsIsRefusedAndAFailedSaveIsShown)
{
    Write("A.dorv", DrawingWithText("Engine room"));
    // The table's place is taken by a folder: the workbook cannot be renamed there.
    QDir().mkpath(mimics.filePath("TranslationTable.xlsx/inside"));
    bool finished = false;
    // The export also runs without a progress box.
    TranslationExportTarget target{RefCountedPtr<IEditorProject>(project.Get(), addRef), nullptr, nullptr};
    ASSERT_TRUE(TranslationTableExporter::Start(StringBuffer(mimics.path().toStdU16String()), TablePath(), target,
                                                [&](bool ok) {
                                                    finished = true;
                                                    written = ok;
                                                }));
    // No events have been processed since Start, so the final callback cannot have run yet,
    // however quickly the worker finished. The test counts on the export being reported as running
    // until then.
    EXPECT_TRUE(TranslationTableExporter::IsRunning());
    EXPECT_FALSE(TranslationTableExporter::Start(StringBuffer(mimics.path().toStdU16String()), TablePath(), target));
    TranslationTableExporter::Join();
    // A failed save still ends with the callback, given false; otherwise this loop would not end.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    TranslationTableExporter::Join();
    EXPECT_FALSE(written);
    EXPECT_FALSE(TranslationTableExporter::IsRunning());
    EXPECT_EQ(Instructions(), std::vector<std::u16string>({u"Save failed"}));
}

// The application ends while the export has taken the phrases aside and read one drawing of three: the
// dictionary gets back every phrase and translation it had, so that the table saved at the end keeps them,
// and the export's remaining calls neither collect nor write anything.
TEST_F(TranslationTableExporterTest, EndingTheApplicationDuringAnExportGivesTheDictionaryBackWhole)
{
    // Three drawings, so that work remains when the first status line ends the export.
    for (const char* name : {"A.dorv", "B.dorv", "C.dorv"})
        Write(name, DrawingWithText(std::string("Phrase of ") + name));
    dictionary->AddLanguage(StringBuffer(u"English"));
    dictionary->AddLanguage(StringBuffer(u"AltLanguage"));
    const uint32_t german = dictionary->AddLanguage(StringBuffer(u"German"));
    dictionary->SetTranslation(german, StringBuffer(u"Engine room"), StringBuffer(u"Maschinenraum"));
    dictionary->SetTranslation(german, StringBuffer(u"Ballast pump"), StringBuffer(u"Ballastpumpe"));
    // A copy of the dictionary as phrase to language and text pairs. Phrases without any text do
    // not appear in it, so the comparison covers the translated ones.
    const auto texts = [&] {
        std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> all;
        for (const PhraseEntry& entry : dictionary->CopyEntries())
            for (const auto& [language, text] : entry.GetTexts())
                all[entry.GetPhrase().ToUtf8()].emplace_back(language, text.ToUtf8());
        return all;
    };
    const auto before = texts();

    bool finished = false;
    size_t phrasesWhenEnded = 0;
    // Runs on the first status line and clears itself, so the export is abandoned only once. The
    // phrases are counted before Abandon, because that call puts them back.
    box.onStatus = [&] {
        box.onStatus = nullptr;
        phrasesWhenEnded = dictionary->CopyEntries().size();
        TranslationTableExporter::Abandon();
    };
    TranslationExportTarget target{RefCountedPtr<IEditorProject>(project.Get(), addRef),
                                   RefCountedPtr<Drawing::Windows::IProgressBarWindowManager>(&box, addRef), nullptr};
    ASSERT_TRUE(TranslationTableExporter::Start(StringBuffer(mimics.path().toStdU16String()), TablePath(), target,
                                                [&](bool) { finished = true; }));
    // After this the worker posts nothing more. The final callback is not expected, so the pumping
    // below uses a fixed number of rounds and does not wait for events, where a loop on the flag
    // would hang.
    TranslationTableExporter::Join();
    // Every call the worker posted is run.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);

    EXPECT_EQ(phrasesWhenEnded, 0u) << "the phrases were aside when the application ended";
    EXPECT_EQ(texts(), before);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(TranslationTableExporter::IsRunning());
    // Abandoning must also lift the pause, as no final callback is left to do it.
    EXPECT_FALSE(project->IsPaused());
    EXPECT_FALSE(QFileInfo::exists(mimics.filePath("TranslationTable.xlsx")));
    // The calls still queued for the other drawings and the save must not reach the box any more.
    EXPECT_EQ(box.statusLines.size(), 1u);
}

} // namespace
