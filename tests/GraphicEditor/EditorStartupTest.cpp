#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QTimer>

#include "DrawingD2D/SingleInstance.h"
#include "EditorAppTestSupport.h"
#include "EditorStartup.h"
#include "FileAssociation.h"
#include "support/PrivateSocketFolder.h"
#include "support/FakeApplication.h"

using Drawing::StringBuffer;
using TestSupport::EditorAppFixture;

namespace {

std::u16string StartupText(const StringBuffer& text)
{
    return std::u16string(text.View());
}

using EditorStartupTest = EditorAppFixture;

TEST_F(EditorStartupTest, AMalformedCommandLineIsShownAndTheStartEndsWithoutAWindow)
{
    // The start registers the file association and leaves the shell's databases to refresh tools it starts
    // detached: with none on the path, none outlives the test to write into its removed data folder.
    const TestSupport::ScopedVariable noPrograms("PATH", Path("no-programs").toStdString());
    EXPECT_EQ(RunGraphicEditor(StringBuffer(u"\"unterminated")), ExitWithoutWindow);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Malformed command line:\r\n\r\n\"unterminated");
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");
}

// Without an absolute data and settings folder (HOME relative and no absolute XDG folders) the start says why
// and opens nothing; with absolute XDG folders a relative HOME does not matter.
TEST_F(EditorStartupTest, ARelativeHomeWithoutXdgFoldersIsToldAndTheStartEndsWithoutAWindow)
{
    const TestSupport::ScopedVariable noPrograms("PATH", Path("no-programs").toStdString());
    const TestSupport::ScopedVariable home("HOME", "kova");
    {
        const TestSupport::ScopedVariable data("XDG_DATA_HOME", "data");
        EXPECT_EQ(RunGraphicEditor(StringBuffer(u"\"unterminated")), ExitWithoutWindow);
        ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
        EXPECT_EQ(dialogs.MessageBoxes()[0].text.rfind(u"HOME is the relative path \"kova\": ", 0), 0u);
        EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("kova"))) << "nothing made below the current folder";
    }
    // The fixture's absolute folders serve: the start goes on to the command line.
    EXPECT_EQ(RunGraphicEditor(StringBuffer(u"\"unterminated")), ExitWithoutWindow);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 2u);
    EXPECT_EQ(dialogs.MessageBoxes()[1].text, u"Malformed command line:\r\n\r\n\"unterminated");
}

// The first instance lives in the test; the second start is the real program, started with the test's
// runtime folder so that it finds this instance.
class HandOffStartTest : public EditorAppFixture {
protected:
    void StartFirstInstance()
    {
        EditorApp& host = Start();
        listener = std::make_unique<Drawing::Windows::HandOffListener>(
            [&host](const StringBuffer& commandLine) { host.OpenHandedOffCommandLine(commandLine); });
        ASSERT_TRUE(listener->Listen());
        first = host.OpenProjectWindow(StringBuffer(), nullptr, 0, true);
        ASSERT_TRUE(first.window);
    }

    // Runs the program with the arguments while this instance answers; its exit code.
    int SecondStart(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(KOVA_GRAPHICEDITOR_PATH), arguments);
        // Only a safety net: a hand-off takes a fraction of a second.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // What the instance opens after answering is posted behind the answer.
        QCoreApplication::processEvents();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    ~HandOffStartTest() override
    {
        first = {};
        CloseAllWindows();
        listener.reset();
    }

    std::unique_ptr<Drawing::Windows::HandOffListener> listener;
    OpenedProjectWindow first;
};

TEST_F(HandOffStartTest, ASecondStartWithAPathHandsItOverAndTheFirstOpensIt)
{
    const StringBuffer path = WriteDrawing("Pump.dorv");
    StartFirstInstance();
    EXPECT_EQ(SecondStart({Path("Pump.dorv")}), 0);
    // The first instance's untouched window takes the drawing.
    ASSERT_EQ(app->GetProjectWindows().size(), 1u);
    EXPECT_EQ(StartupText(app->GetProjectWindows()[0]->GetProject()->GetFilePath()), StartupText(path));
}

TEST_F(HandOffStartTest, AnEmptySecondStartOnlyRaisesTheWindow)
{
    StartFirstInstance();
    EXPECT_EQ(SecondStart({}), 0);
    ASSERT_EQ(app->GetProjectWindows().size(), 1u);
    EXPECT_EQ(app->GetCurrentProjectWindow(), first.window.Get());
    EXPECT_TRUE(first.window->GetHWnd()->isVisible());
}

TEST(WindowsCommandLine, ArgumentsWithBlanksAreQuotedAndRelativeFilesMadeAbsolute)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/sub");
    QFile(dir.path() + "/sub/Pump.dorv").open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(StartupText(MakeWindowsCommandLine({"sub/Pump.dorv"})), (dir.path() + "/sub/Pump.dorv").toStdU16String());
    EXPECT_EQ(StartupText(MakeWindowsCommandLine({"/no where/Pump.dorv", "x"})), u"\"/no where/Pump.dorv\" x");
    EXPECT_EQ(StartupText(MakeWindowsCommandLine({"\"unterminated"})), u"\"unterminated");
    EXPECT_EQ(StartupText(MakeWindowsCommandLine({})), u"");
    QDir::setCurrent(previous);
}

// Sets the window colour of the application's palette for the test's length.
class WindowColorTest : public testing::Test {
protected:
    WindowColorTest()
    {
        TestSupport::EnsureQtApplication();
        saved = QApplication::palette();
    }
    ~WindowColorTest() override { QApplication::setPalette(saved); }

    uint32_t ThemeWithWindowColor(int red, int green, int blue)
    {
        QPalette palette = saved;
        palette.setColor(QPalette::Base, QColor(red, green, blue));
        QApplication::setPalette(palette);
        TestSupport::FakeApplication application;
        SelectThemeFromWindowColor(application);
        return application.GetSelectedTheme();
    }

    QPalette saved;
};

TEST_F(WindowColorTest, ADarkWindowColourSelectsNightAndThirtyTwoKeepsDay)
{
    EXPECT_EQ(ThemeWithWindowColor(31, 31, 31), 4u);
    EXPECT_EQ(ThemeWithWindowColor(32, 32, 32), 1u);
    EXPECT_EQ(ThemeWithWindowColor(31, 31, 32), 1u);
}

TEST(EditorOptions, HelpPrintsTheUsageAndAnUnknownOptionIsRefused)
{
    const struct {
        const char* label;
        QStringList arguments;
        std::optional<int> exitCode; // none: the editor starts
        const char* said;            // the start of what is printed
    } cases[] = {
        {"no arguments", {}, std::nullopt, ""},
        {"a drawing", {"/data/Pump.dorv"}, std::nullopt, ""},
        {"--help", {"--help"}, 0, "usage: GraphicEditor [DRAWING]\n"},
        {"-h after a drawing", {"/data/Pump.dorv", "-h"}, 0, "usage: GraphicEditor [DRAWING]\n"},
        {"help wins over an unknown option", {"--bogus", "--help"}, 0, "usage: GraphicEditor [DRAWING]\n"},
        {"an unknown option", {"--bogus"}, 2, "GraphicEditor: unknown option --bogus\nusage: GraphicEditor"},
        {"an unknown short option", {"/data/Pump.dorv", "-x"}, 2, "GraphicEditor: unknown option -x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<OptionsAnswer> answer = AnswerCommandLineOptions(c.arguments);
        ASSERT_EQ(answer.has_value(), c.exitCode.has_value());
        if (!answer)
            continue;
        EXPECT_EQ(answer->exitCode, *c.exitCode);
        const QString& said = answer->exitCode == 0 ? answer->standardOutput : answer->standardError;
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_TRUE((answer->exitCode == 0 ? answer->standardError : answer->standardOutput).isEmpty());
        EXPECT_TRUE(said.contains("\n  --help, -h    print this and exit\n")) << "a line per option";
    }
}

TEST(FileAssociation, TheDesktopAndTypeFilesAreWrittenOnlyWhenTheyDiffer)
{
    QTemporaryDir dir;
    setenv("XDG_DATA_HOME", dir.path().toUtf8().constData(), 1);
    EXPECT_TRUE(RegisterFileAssociation("/opt/kova/Graphic Editor", false));
    QFile entry(GetDesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/kova/Graphic Editor\" %f\n"));
    QFile mime(GetMimePackagePath());
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mime.readAll().contains("<glob pattern=\"*.dorv\"/>"));

    EXPECT_FALSE(RegisterFileAssociation("/opt/kova/Graphic Editor", false));
    EXPECT_TRUE(RegisterFileAssociation("/usr/bin/GraphicEditor", false));
}

} // namespace
