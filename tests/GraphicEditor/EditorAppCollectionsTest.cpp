/*
 * Starts an EditorApp over a mimics folder written to disk and checks that its symbol and variable
 * managers read their files at start-up, reload them after a change and report refused values. The
 * fixture's constructor writes the files before a test calls Start, so a test that needs other
 * start-up content overwrites them first. After that a test rewrites a file and runs the event
 * loop with RunUntil until the manager shows the new content. The managers are fetched through the
 * application's getters and cast to their editor types to reach the lookup functions.
 */
#include "EditorAppTestSupport.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include "DrawingD2D/NativePath.h"
#include "DrawingLib/Symbols/ISymbol.h"
#include "EditorSymbolManager.h"
#include "EditorVariableManager.h"
#include "PathSettings.h"
#include "support/ObjectXml.h"

using Drawing::StringBuffer;

namespace {

QString NativeOf(const StringBuffer& stored)
{
    // Configured paths are joined with backslashes, as in the PATHS.ini path the fixture builds,
    // so they are converted before Qt's file classes get them.
    return QString::fromStdString(Drawing::Windows::ToNativePath(stored.View()));
}

// The mimics folder of the user's path root, with the fixture's symbol aliases, variables and processor 5's
// symbol file, written before the application starts.
class EditorAppCollectionsTest : public TestSupport::EditorAppFixture {
protected:
    EditorAppCollectionsTest()
    {
        // The base fixture is constructed before this body runs, so whatever it sets up is in
        // place when the path root is asked for.
        const StringBuffer root = Config::Windows::GetPathRoot();
        folders = Config::Windows::GetFolders(root, StringBuffer::Formatted(u"%s\\PATHS.ini", root));
        Write(folders.symbolCollection, Fixture("Symbols.xml"));
        Write(folders.variableCollection, Fixture("VariableCollection.xml"));
        Write(EditorSymbolManagerPath(5), Fixture("SETUP/RQ/RQ05/Quillet_RQ05.dcp"));
    }

    static std::string Fixture(const char* relative)
    {
        return TestSupport::ReadFileBytes(std::string(KOVA_FIXTURES_DIR "/mimics/") + relative);
    }
    StringBuffer EditorSymbolManagerPath(uint32_t processor) const
    {
        return Drawing::Windows::EditorSymbolManager::GetProcessorFilePath(folders.setup, processor);
    }
    static void Write(const StringBuffer& stored, const std::string& bytes)
    {
        // Creates missing folders and replaces earlier contents. The ASSERT leaves only this
        // function, so a failed open is recorded as a failure but does not stop the caller. The
        // file is closed, and its bytes flushed, when it goes out of scope.
        const QString path = NativeOf(stored);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Runs the event loop until the condition holds or the time is up; whether it held.
    static bool RunUntil(const std::function<bool()>& condition, int milliseconds)
    {
        // The condition is polled every 20 ms, and even one that already holds waits for the first
        // poll. The last call decides the result, so a condition that becomes true just as the
        // time runs out still counts.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (condition())
                loop.quit();
        });
        poll.start(20);
        // Naming the loop as receiver drops this shot if the loop is gone before the time is up.
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        return condition();
    }

    Config::Windows::Folders folders;
};

TEST_F(EditorAppCollectionsTest, TheManagersReadTheMimicsFolderAndReloadWhatChangesButNotAHalfWrittenFile)
{
    EditorApp& application = Start();
    auto* symbols = dynamic_cast<Drawing::Windows::EditorSymbolManager*>(application.GetSymbolManager());
    auto* variables = dynamic_cast<Drawing::Windows::EditorVariableManager*>(application.GetVariableManager());
    ASSERT_NE(symbols, nullptr);
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(application.GetSymbolManager(), symbols);
    // Through the processor's own symbol file.
    const Drawing::RefCountedPtr<Drawing::ISymbol> speed = symbols->CreateSymbol(StringBuffer(u"Speed.Value[2]"));
    ASSERT_NE(speed, nullptr);
    // Speed is replaced by Main.SPD_01, while the rest of the name, .Value[2], is carried over
    // unchanged.
    EXPECT_EQ(speed->GetFullName(), u"Main.SPD_01.Value[2]");
    EXPECT_NE(variables->FindVariable(u"Setpoint"), nullptr);

    // Caught half-written while the watch runs: both keep what they had.
    const std::string aliases = Fixture("Symbols.xml");
    const std::string collection = Fixture("VariableCollection.xml");
    // Half the bytes leaves an XML document whose root element is never closed.
    Write(folders.symbolCollection, aliases.substr(0, aliases.size() / 2));
    Write(folders.variableCollection, collection.substr(0, collection.size() / 2));
    // The condition never holds, so this waits the full 2.5 seconds. Without it the checks below
    // could pass before the watch had tried to read the halves.
    RunUntil([] { return false; }, 2500);
    EXPECT_NE(symbols->FindAlias(u"Speed"), nullptr);
    EXPECT_NE(variables->FindVariable(u"Setpoint"), nullptr);

    // Written whole, the files are read again.
    Write(folders.symbolCollection,
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SymbolDefinition>\r\n\t<AliasDefinition>\r\n"
          "\t\t<SymbolAlias Symbol=\"SPD_01\" Alias=\"Rate\" ProcessorNumber=\"5\"/>\r\n"
          "\t</AliasDefinition>\r\n</SymbolDefinition>\r\n");
    Write(folders.variableCollection, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection>\r\n"
                                      "\t<Variables>\r\n\t\t<BoolVariable Name=\"Door\"/>\r\n\t</Variables>\r\n"
                                      "</VariableCollection>\r\n");
    EXPECT_TRUE(RunUntil([&] { return symbols->FindAlias(u"Rate") != nullptr; }, 10000));
    EXPECT_TRUE(RunUntil([&] { return variables->FindVariable(u"Door") != nullptr; }, 10000));
    // A reload replaces the earlier aliases and does not merge them: Speed is missing from the new
    // file, so it is gone.
    EXPECT_EQ(symbols->FindAlias(u"Speed"), nullptr);
    // The symbol made before the reload is the caller's own.
    EXPECT_EQ(speed->GetName(), u"Speed.Value[2]");
}

// Read at start-up and again from the watch, with no window to ask over: what a collection file refused goes to
// the error log, naming the file, the line and the value.
TEST_F(EditorAppCollectionsTest, RefusedValuesOfTheCollectionFilesGoToTheErrorLog)
{
    Write(folders.variableCollection, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection>\r\n"
                                      "\t<Variables>\r\n\t\t<FloatVariable Name=\"Speed\" DefaultValue=\"fast\"/>\r\n"
                                      "\t</Variables>\r\n</VariableCollection>\r\n");
    EditorApp& application = Start();
    auto* variables = dynamic_cast<Drawing::Windows::EditorVariableManager*>(application.GetVariableManager());
    ASSERT_NE(variables, nullptr);
    EXPECT_NE(variables->FindVariable(u"Speed"), nullptr) << "the rest of the file is read";
    // The log names the file by its stored path, so it is compared without conversion to the
    // native form.
    const QString file = QString::fromStdU16String(std::u16string(folders.variableCollection.View()));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("Load errors in ") + file + QStringLiteral(":\r\nLine 4: Can't set value 'fast' to property "
                                                                "'DefaultValue'")))
        << ErrorLog().toStdString();

    // A new name and a new value, so that neither the lookup nor the log text below can be
    // satisfied by the first read.
    Write(folders.variableCollection, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection>\r\n"
                                      "\t<Variables>\r\n\t\t<BoolVariable Name=\"Door\" DefaultValue=\"ajar\"/>\r\n"
                                      "\t</Variables>\r\n</VariableCollection>\r\n");
    EXPECT_TRUE(RunUntil([&] { return variables->FindVariable(u"Door") != nullptr; }, 10000));
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("Can't set value 'ajar' to property 'DefaultValue'"))) << ErrorLog().toStdString();
}

} // namespace
