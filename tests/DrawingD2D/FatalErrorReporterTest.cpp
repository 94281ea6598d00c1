/*
 * Checks fatal error reporting from the outside and from within. Answers that may end the process
 * are tried in a child: a copy of the probe is placed in a temporary folder, run with a scripted
 * answer or a real Qt dialog, and judged by its exit status, its output and the UTF-16 log it
 * leaves. The dialog's contents, nested reports and held-back quit events are checked in the test
 * process itself, where the scripted answer must be one that returns. Table tests at the end cover
 * the command line and log path helpers that the report relies on.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/ErrorLog.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "QtTestApplication.h"
#include "support/ScriptedDialogs.h"

namespace {

using Drawing::FatalErrorKind;
using Drawing::Windows::fatalErrorReportInProgress;
using Drawing::Windows::ReportFatalErrorToUser;

constexpr char16_t kClipboardSentence[] = u"A copy of this error message has been placed to clipboard. Please paste it "
                                          u"in an email and send it to the application developers.\r\n\r\n";

// Runs the probe as a child process and reads what it leaves behind.
class FatalProbe : public testing::Test {
protected:
    // The -1 remains when the probe had to be killed. It cannot be mistaken for a real result,
    // because a normal exit status lies between 0 and 255.
    struct Run {
        int exitStatus = -1;
        QString output;
        QString errors;
    };

    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
    }

    // A copy of the probe under the given name, so that each test has its own log beside it.
    QString PlaceProbe(const QString& relativePath)
    {
        // QFile::copy does not overwrite, so a given name can be placed once per test. A second
        // run in the same test reuses the returned path, which also keeps its log.
        const QString path = _dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(QStringLiteral(KOVA_FATALPROBE_PATH), path));
        return path;
    }

    static Run RunProbe(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the probe create real Qt dialogs on a machine without a
        // display. The rest of the environment is inherited, so a variable set in the test process
        // before the call reaches the probe too.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Run run;
        // A probe stuck in a dialog would block the test run, so it gets 60 seconds. The second
        // wait lets the killed process finish before the QProcess object is destroyed.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the probe did not end";
            return run;
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        run.exitStatus = process.exitCode();
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The log's bytes read as UTF-16LE; a byte-order mark would show as U+FEFF.
    static QString ReadLog(const QString& path)
    {
        QFile file(path);
        // A missing log reads as an empty string, which Entries then reports as a failure because
        // no stamp is found at position 0.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size() % 2, 0);
        QString text;
        // The low byte comes first: 0x41 0x00 gives U+0041. The cast to uint8_t keeps a byte of
        // 0x80 or more from being sign-extended and filling the high byte with ones.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                    (static_cast<uint8_t>(bytes[i + 1]) << 8))));
        return text;
    }

    // Builds the expected report around the probe's fixed versions, file, line and expression. An
    // exit code line is not part of it: callers append that line where the process ends, and its
    // absence shows that the process went on.
    static QString Report(const QString& commandLine, const QString& extraLine)
    {
        return "Assertion Failed.\r\nCommand Line: " + commandLine +
               "\r\nFile Version: 1.2.3.4\r\nProduct Version: 1.2.0.0\r\nFile: Zozudi/DrawingD2D/Probe\r\n"
               "Line: 42\r\nExpression: probe->_expression > 0\r\n" +
               extraLine;
    }

    // Splits the log into its entries, checking each entry's stamp.
    static QStringList Entries(const QString& log)
    {
        // A stamp is a blank line, then date and time on a line of their own. Requiring the first
        // one at position 0 also rules out a byte-order mark or stray text ahead of it.
        static const QRegularExpression stamp(
            QStringLiteral("\r\n\r\n\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d:\\d\\d\r\n"));
        QStringList entries;
        qsizetype position = 0;
        QRegularExpressionMatch match = stamp.match(log, position);
        EXPECT_TRUE(match.hasMatch() && match.capturedStart() == 0) << log.toStdString();
        while (match.hasMatch()) {
            const QRegularExpressionMatch next = stamp.match(log, match.capturedEnd());
            // An entry runs from the end of its stamp to the start of the next one, or to the end
            // of the log. The stamps are left out, so entries can be compared with fixed text.
            const qsizetype end = next.hasMatch() ? next.capturedStart() : log.size();
            entries.append(log.mid(match.capturedEnd(), end - match.capturedEnd()));
            match = next;
        }
        return entries;
    }

    QTemporaryDir _dir;
};

// The answer, kind and code are handed to the probe as text in that order. The exit status is what
// the parent sees, the low eight bits of the full code in exitCodeLine. The name becomes part of
// the test's name, so it must be unique and free of blanks.
struct ProbeCase {
    const char* name;
    int kind;
    const char* code;
    const char* answer;
    int exitStatus;
    const char16_t* extraLine;
    const char16_t* exitCodeLine;
};

class FatalProbeCases : public FatalProbe, public testing::WithParamInterface<ProbeCase> {};

TEST_P(FatalProbeCases, EndsWithTheKindsExitCodeAndLogsTheReport)
{
    const ProbeCase& c = GetParam();
    const QString program = PlaceProbe("fatalprobe.exe");
    const QStringList arguments = {c.answer, QString::number(c.kind), c.code};
    const Run run = RunProbe(program, arguments);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    // The probe prints "returned" when the report call comes back, which must not happen for these
    // answers.
    EXPECT_FALSE(run.output.contains("returned"));
    const QStringList entries = Entries(ReadLog(_dir.filePath("fatalprobe.error.log")));
    ASSERT_EQ(entries.size(), 1);
    // Joining with single blanks matches the logged command line as long as neither the path nor
    // an argument needs quoting.
    EXPECT_EQ(entries[0], Report(program + " " + arguments.join(' '), QString::fromStdU16String(c.extraLine)) +
                              QString::fromStdU16String(c.exitCodeLine));
}

// The status follows from the logged code: 668 is 0x29C, whose low byte 0x9C is 156, and
// 0x8007029C ends in the same byte. In the same way 12345 is 0x3039 and yields 57. A zero code is
// reported as zero but explained, and exited with, as an assertion failure. A dialog that cannot
// be shown or gives an unknown result ends the process just as Close does.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FatalProbeCases,
    testing::Values(
        ProbeCase{"Assertion", 0, "0", "10", 156, u"", u"Exit Code: 668 (0x0000029C)\r\n"},
        ProbeCase{"Win32ZeroExplainedBy668", 1, "0", "10", 156,
                  u"GetLastError() = 0 - An assertion failure has occurred.\r\n", u"Exit Code: 668 (0x0000029C)\r\n"},
        ProbeCase{"Win32Code", 1, "5", "10", 5, u"GetLastError() = 5 - Access is denied.\r\n",
                  u"Exit Code: 5 (0x00000005)\r\n"},
        ProbeCase{"Win32CodeWithoutText", 1, "12345", "10", 12345 & 0xFF, u"GetLastError() = 12345\r\n",
                  u"Exit Code: 12345 (0x00003039)\r\n"},
        ProbeCase{"HResultZeroExplainedByAssertionHResult", 2, "0", "10", 156,
                  u"HRESULT = 0x00000000 - An assertion failure has occurred.\r\n",
                  u"Exit Code: 2147943068 (0x8007029C)\r\n"},
        ProbeCase{"HResult", 2, "0x80004005", "10", 5, u"HRESULT = 0x80004005 - Unspecified error\r\n",
                  u"Exit Code: 2147500037 (0x80004005)\r\n"},
        ProbeCase{"OtherKindUsesTheCodeAsPassed", 7, "42", "10", 42, u"", u"Exit Code: 42 (0x0000002A)\r\n"},
        ProbeCase{"DialogThatCannotBeShown", 0, "0", "none", 156, u"", u"Exit Code: 668 (0x0000029C)\r\n"},
        ProbeCase{"UnknownDialogResult", 0, "0", "99", 156, u"", u"Exit Code: 668 (0x0000029C)\r\n"}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(FatalProbe, IgnoreReturnsAndTheNextReportIsShownAndLoggedToo)
{
    const QString program = PlaceProbe("fatalprobe.exe");
    // After the answer come pairs of kind and code, one for each report: first an assertion, then
    // a Win32 error 2. Both get the answer 11, which lets the probe go on and exit with 0.
    const Run run = RunProbe(program, {"11", "0", "0", "1", "2"});

    EXPECT_EQ(run.exitStatus, 0);
    const QString secondReport =
        Report(program + " 11 0 0 1 2", "GetLastError() = 2 - The system cannot find the file specified.\r\n");
    // The clipboard gets the report without the sentence that points at it.
    EXPECT_EQ(run.output, "returned\nreturned\nclipboard:" + secondReport);
    // Neither entry has an exit code line, since neither report ended the process.
    const QStringList entries = Entries(ReadLog(_dir.filePath("fatalprobe.error.log")));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], Report(program + " 11 0 0 1 2", ""));
    EXPECT_EQ(entries[1], secondReport);
}

TEST_F(FatalProbe, DebugWithoutDebuggerReturns)
{
    // Answer 12 has the same effect as ignoring when no debugger is attached: the call returns and
    // the probe exits normally.
    const Run run = RunProbe(PlaceProbe("fatalprobe.exe"), {"12", "0", "0"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.output.startsWith("returned\n"));
}

// The user is told where the copies went, and standard error gets the report and the copies too.
TEST_F(FatalProbe, SaveChangesSavesOpenProjectsNamesTheCopiesThenEnds)
{
    const QString program = PlaceProbe("fatalprobe.exe");
    const Run run = RunProbe(program, {"13", "0", "0"});
    EXPECT_EQ(run.exitStatus, 156);
    // "saved" comes before the dialog line, so the projects are saved first and the user is told
    // afterwards. The dialog's text carries its own line break, hence the extra one at the end.
    EXPECT_EQ(run.output, "saved\ndialog:Changes Saved:Recovery copy written: /m/Probe.recovered.dorv\r\n\n");
    QString report = Report(program + " 13 0 0", "");
    // Standard error gets plain line feeds, while the log and the dialog keep the carriage
    // returns.
    report.replace("\r\n", "\n");
    // Qt may have warned there before.
    EXPECT_TRUE(run.errors.endsWith(report + "Recovery copy written: /m/Probe.recovered.dorv\n"))
        << run.errors.toStdString();
}

TEST_F(FatalProbe, TwoRunsAppendTwoEntriesToTheLog)
{
    const QString program = PlaceProbe("fatalprobe.exe");
    RunProbe(program, {"10", "0", "0"});
    RunProbe(program, {"10", "7", "3"});

    const QStringList entries = Entries(ReadLog(_dir.filePath("fatalprobe.error.log")));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], Report(program + " 10 0 0", "") + "Exit Code: 668 (0x0000029C)\r\n");
    EXPECT_EQ(entries[1], Report(program + " 10 7 3", "") + "Exit Code: 3 (0x00000003)\r\n");
}

// Where the program's folder cannot be written, or another user's file or a link stands in the log's place,
// the log goes to the user's data folder, private to the user, and the report says where it is.
TEST_F(FatalProbe, ALogThatCannotBeBesideTheProgramGoesToTheUsersDataFolder)
{
    // Permission bits do not stop root, so as root the read-only folder case proves something only
    // if the probe runs under another user.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // Spoils the program's folder for the log; whether the case can be made here.
        std::function<bool(const QString& folder)> spoil;
    };
    const Case cases[] = {
        {"a folder that cannot be written",
         [&](const QString& folder) {
             // Root writes anywhere: the probe then runs as nobody.
             return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
         }},
        {"a link in the log's place",
         [](const QString& folder) {
             // The link's target does not exist yet. Were the log opened through the link,
             // elsewhere.log would appear in the case's base folder, which is checked further
             // down.
             return QFile::link(folder + "/../elsewhere.log", folder + "/fatalprobe.error.log");
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered base folder per case keeps the programs, links and data folders of the cases
        // apart.
        const QString base = _dir.filePath(QString::number(++index));
        const QString program = PlaceProbe(QString::number(index) + "/bin/fatalprobe.exe");
        const QString data = base + "/data";
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(c.spoil(base + "/bin"));
        QString launcher = program;
        QStringList arguments = {"10", "0", "0"};
        // Index 1 is the read-only folder case, so that case has to stay first in the array. The
        // link case runs as the current user.
        if (root && index == 1) {
            // The probe as another user, in folders that user may enter, writing into a data folder of its own.
            for (const QString& folder : {_dir.path(), base})
                ::chmod(QFile::encodeName(folder).constData(), 0755);
            // The data folder must belong to the probe's user, or it could not create the log
            // folders there.
            ASSERT_EQ(::chown(QFile::encodeName(data).constData(), 65534, 65534), 0);
            launcher = "setpriv";
            // setpriv replaces itself with the probe, so the exit status and the logged command
            // line are the probe's own, without the launcher in them.
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments;
        }
        // RunProbe copies the environment of this process, so the variable has to be set before
        // the call. It is removed right after, so that later probes do not log into this case's
        // folder.
        qputenv("XDG_DATA_HOME", data.toUtf8());
        const Run run = RunProbe(launcher, arguments);
        qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(run.exitStatus, 156);

        const QString log = data + "/Dorvik/logs/fatalprobe.error.log";
        const QStringList entries = Entries(ReadLog(log));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0], Report(program + " 10 0 0", "") + "Exit Code: 668 (0x0000029C)\r\n");
        EXPECT_TRUE(run.errors.contains("Error Log: " + log)) << run.errors.toStdString();
        // The mask 07777 compares the special bits along with the permissions, so both folders and
        // the log must match exactly, with no access for group or others.
        const struct {
            QString path;
            mode_t mode;
        } modes[] = {{log, 0600}, {data + "/Dorvik", 0700}, {data + "/Dorvik/logs", 0700}};
        for (const auto& expected : modes) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(expected.path).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, expected.mode) << expected.path.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(base + "/elsewhere.log")) << "nothing written through the link";
        ::chmod(QFile::encodeName(base + "/bin").constData(), 0755);
        // A regular file here would mean that the log was written beside the program after all.
        // The link of the second case may remain. The folder was made writable again just before,
        // so that the temporary directory can be removed.
        EXPECT_FALSE(QFileInfo(base + "/bin/fatalprobe.error.log").isFile() &&
                     !QFileInfo(base + "/bin/fatalprobe.error.log").isSymLink());
    }
}

TEST_F(FatalProbe, QuotedProgramPathLogsBesideTheProgramWithoutTheQuotes)
{
    const QString program = PlaceProbe("with blank/fatal probe.v2");
    const Run run = RunProbe(program, {"10", "0", "0"});

    EXPECT_EQ(run.exitStatus, 156);
    // The blank makes the logged command line quoted, yet the quotes must not reach the file name.
    // The ending ".v2" counts as the extension and is replaced.
    const QStringList entries = Entries(ReadLog(_dir.filePath("with blank/fatal probe.error.log")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains("Command Line: \"" + program + "\" 10 0 0\r\n"));
}

TEST_F(FatalProbe, ProgramWithoutExtensionGetsErrorLogAppended)
{
    // The dot in the folder name "v1.2" must not be taken for the start of an extension.
    RunProbe(PlaceProbe("v1.2/fatalprobe"), {"10", "0", "0"});
    EXPECT_EQ(Entries(ReadLog(_dir.filePath("v1.2/fatalprobe.error.log"))).size(), 1);
}

TEST_F(FatalProbe, ReportFromAWorkerThreadIsLoggedAndAnswered)
{
    const QString program = PlaceProbe("fatalprobe.exe");
    const Run run = RunProbe(program, {"--worker", "11", "1", "5"});

    EXPECT_EQ(run.exitStatus, 0);
    // The comparison is exact, so no clipboard line may appear here, unlike in the run with two
    // reports above.
    EXPECT_EQ(run.output, "returned\n");
    const QStringList entries = Entries(ReadLog(_dir.filePath("fatalprobe.error.log")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0], Report(program + " --worker 11 1 5", "GetLastError() = 5 - Access is denied.\r\n"));
}

// Qt widgets live on the GUI thread only; waiting there for a thread that the GUI thread may be joining
// could hang the process, so the report ends it instead.
TEST_F(FatalProbe, RealDialogCannotBeShownFromAWorkerThreadSoTheProcessEnds)
{
    // The "qt:" prefix selects the real dialog and names the button to press. Although that button
    // would let the probe go on, the run must end with 156 and without "returned".
    const Run run = RunProbe(PlaceProbe("fatalprobe.exe"), {"--worker", "qt:Ignore Error", "0", "0"});
    EXPECT_EQ(run.exitStatus, 156);
    EXPECT_EQ(run.output, "");
}

// The output is compared as a prefix. For Close it is empty, so there the exit status alone
// decides.
struct QtAnswer {
    const char* name;
    const char* button;
    int exitStatus;
    const char* output;
};

class FatalProbeQtDialog : public FatalProbe, public testing::WithParamInterface<QtAnswer> {};

TEST_P(FatalProbeQtDialog, ButtonOfTheRealDialogTakesEffect)
{
    const Run run = RunProbe(PlaceProbe("fatalprobe"), {QString("qt:") + GetParam().button, "0", "0"});
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    EXPECT_TRUE(run.output.toStdString().starts_with(GetParam().output)) << run.output.toStdString();
}

// Save goes through two dialogs: the button saves and prints "saved", then the OK of the message
// that follows is clicked before the process ends with 156.
INSTANTIATE_TEST_SUITE_P(Buttons, FatalProbeQtDialog,
                         testing::Values(QtAnswer{"Close", "Close Application", 156, ""},
                                         QtAnswer{"Ignore", "Ignore Error", 0, "returned\n"},
                                         QtAnswer{"Debug", "Debug Application", 0, "returned\n"},
                                         QtAnswer{"Save", "Save Changes", 156, "saved\nclicked:OK\n"}),
                         [](const testing::TestParamInfo<QtAnswer>& info) { return std::string(info.param.name); });

TEST_F(FatalProbe, RealDialogIgnoresEscapeAndTheCloseBox)
{
    const Run run = RunProbe(PlaceProbe("fatalprobe"), {"qt-escape:Close Application", "0", "0"});
    EXPECT_EQ(run.exitStatus, 156);
    // Empty output shows that the report neither returned nor saved anything before the process
    // ended.
    EXPECT_EQ(run.output, "");
}

// These tests report from the test process itself. They answer 11, because an answer that ends the
// process would take the whole test program with it.
class FatalErrorReporterTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    TestSupport::ScriptedDialogs _dialogs;
};

TEST_F(FatalErrorReporterTest, DialogShowsTheReportUnderApplicationError)
{
    _dialogs.AnswerTaskDialog(11);
    ReportFatalErrorToUser(u"count > 0", u"Zozudi/DrawingD2D/Test", 7, FatalErrorKind::Assertion, 0);

    ASSERT_EQ(_dialogs.TaskDialogs().size(), 1u);
    const Platform::TaskDialogConfig& dialog = _dialogs.TaskDialogs()[0];
    EXPECT_EQ(dialog.windowTitle, u"");
    EXPECT_EQ(dialog.mainIcon, Platform::TaskDialogIcon::Warning);
    EXPECT_EQ(dialog.mainInstruction, u"Application Error");
    EXPECT_TRUE(dialog.useCommandLinks);
    // Without cancelling, the user has to choose one of the four buttons. The default is 10, which
    // closes the application.
    EXPECT_FALSE(dialog.allowCancel);
    EXPECT_EQ(dialog.defaultButton, 10);
    ASSERT_EQ(dialog.buttons.size(), 4u);
    EXPECT_EQ(dialog.buttons[0].id, 10);
    EXPECT_EQ(dialog.buttons[0].text, u"Close Application\nYou will lose unsaved work.");
    EXPECT_EQ(dialog.buttons[1].id, 11);
    EXPECT_EQ(dialog.buttons[1].text, u"Ignore Error\nApplication might eventually crash.");
    EXPECT_EQ(dialog.buttons[2].id, 12);
    EXPECT_EQ(dialog.buttons[2].text, u"Debug Application");
    EXPECT_EQ(dialog.buttons[3].id, 13);
    EXPECT_EQ(dialog.buttons[3].text, u"Save Changes\nSave the changes and Close the Application");

    // The content is this sentence followed directly by the report, so its length is where the two
    // are split. The clipboard must hold the second part alone.
    const std::u16string sentence = kClipboardSentence;
    EXPECT_EQ(sentence.size(), 133u);
    ASSERT_TRUE(dialog.content.starts_with(sentence));
    const std::u16string report = dialog.content.substr(sentence.size());
    // The command line of the test program varies, so just the fixed text before and after it is
    // compared.
    EXPECT_TRUE(report.starts_with(u"Assertion Failed.\r\nCommand Line: "));
    EXPECT_TRUE(report.ends_with(u"\r\nFile: Zozudi/DrawingD2D/Test\r\nLine: 7\r\nExpression: count > 0\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdU16String(report));
}

TEST_F(FatalErrorReporterTest, ReportWhileOneIsShownIsDroppedAndItsCallerGoesOn)
{
    // The callback runs while the first dialog is open and reports again from there. The flag must
    // be set at that moment, the nested call must return without a second dialog, and the flag
    // must be clear once the outer call is done.
    bool inProgressUnderDialog = false;
    _dialogs.AnswerTaskDialog(11);
    _dialogs.WhileShown([&] {
        inProgressUnderDialog = fatalErrorReportInProgress;
        ReportFatalErrorToUser(u"nested", u"Zozudi/DrawingD2D/Test", 1, FatalErrorKind::Win32, 5);
    });
    ReportFatalErrorToUser(u"first", u"Zozudi/DrawingD2D/Test", 1, FatalErrorKind::Assertion, 0);

    EXPECT_TRUE(inProgressUnderDialog);
    EXPECT_EQ(_dialogs.TaskDialogs().size(), 1u);
    EXPECT_FALSE(fatalErrorReportInProgress);
}

// Sees the application's quit events before the reporter is installed, so after the reporter's own filter.
class QuitEventSpy : public QObject {
public:
    int quitEvents = 0;

protected:
    // Counts and returns false, so the quit event still reaches the application and can end the
    // loop.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            ++quitEvents;
        return false;
    }
};

TEST_F(FatalErrorReporterTest, QuitRequestedUnderTheDialogWaitsUntilItCloses)
{
    QuitEventSpy spy;
    QCoreApplication::instance()->installEventFilter(&spy);
    // Starts at -1 so that a callback that never ran cannot pass for a count of zero.
    int quitEventsUnderDialog = -1;
    _dialogs.AnswerTaskDialog(11);
    _dialogs.WhileShown([&] {
        // Posting the quit and processing events at once gives it the chance to arrive while the
        // dialog is open. The count taken next must still be 0.
        QCoreApplication::quit();
        QCoreApplication::processEvents();
        quitEventsUnderDialog = spy.quitEvents;
    });
    bool reportReturned = false;
    // The report has to be made from inside the running event loop, since a quit has no effect
    // before exec() starts. The zero timer fires as soon as the loop runs.
    QTimer::singleShot(0, [&] {
        ReportFatalErrorToUser(u"under quit", u"Zozudi/DrawingD2D/Test", 1, FatalErrorKind::Assertion, 0);
        reportReturned = true;
    });
    // Ends the loop with another code should the held-back quit never come.
    QTimer safety;
    safety.setSingleShot(true);
    // The result would then be 99 instead of 0, so a lost quit fails the test after five seconds
    // rather than hanging it.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(5000);

    const int result = QCoreApplication::exec();

    QCoreApplication::instance()->removeEventFilter(&spy);
    EXPECT_EQ(quitEventsUnderDialog, 0);
    EXPECT_TRUE(reportReturned);
    EXPECT_EQ(result, 0);
    // Exactly one event means that the held-back quit was delivered after the dialog closed,
    // neither lost nor repeated.
    EXPECT_EQ(spy.quitEvents, 1);
}

// Shared by the three suites below, where the input is a command line, a program path or a single
// argument in turn.
struct PathCase {
    std::u16string input;
    std::u16string expected;
};

class ProgramPathOfCommandLine : public testing::TestWithParam<PathCase> {};

TEST_P(ProgramPathOfCommandLine, StopsAtTheFirstBlankOutsideQuotes)
{
    EXPECT_EQ(Drawing::Windows::GetProgramPath(GetParam().input).View(), GetParam().expected);
}

// Quotes protect the blank in "/opt/my kova" and are dropped from the result. Trailing blanks end
// the path like any others, and an empty command line gives an empty path.
INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramPathOfCommandLine,
                         testing::Values(PathCase{u"/opt/kova/GraphicEditor -x", u"/opt/kova/GraphicEditor"},
                                         PathCase{u"\"/opt/my kova/Editor.exe\" a b", u"/opt/my kova/Editor.exe"},
                                         PathCase{u"/opt/kova/Editor   ", u"/opt/kova/Editor"},
                                         PathCase{u"", u""}));

class ErrorLogPathOfProgram : public testing::TestWithParam<PathCase> {};

TEST_P(ErrorLogPathOfProgram, ReplacesTheExtensionOfTheLastComponent)
{
    EXPECT_EQ(Drawing::Windows::GetErrorLogPath(GetParam().input).View(), GetParam().expected);
}

// Just a dot after the last separator starts an extension, so "kova.d" and the leading "./" stay
// as they are. Both kinds of slash separate. An empty path stays empty instead of becoming a bare
// ".error.log".
INSTANTIATE_TEST_SUITE_P(
    Programs, ErrorLogPathOfProgram,
    testing::Values(PathCase{u"C:\\Program Files\\KOVA\\GraphicEditor.exe",
                             u"C:\\Program Files\\KOVA\\GraphicEditor.error.log"},
                    PathCase{u"/opt/kova/GraphicEditor", u"/opt/kova/GraphicEditor.error.log"},
                    PathCase{u"/opt/kova.d/GraphicEditor", u"/opt/kova.d/GraphicEditor.error.log"},
                    PathCase{u"./editor", u"./editor.error.log"},
                    PathCase{u"", u""}));

class CommandLineArgument : public testing::TestWithParam<PathCase> {};

TEST_P(CommandLineArgument, IsQuotedTheWindowsWay)
{
    Drawing::StringBuffer commandLine;
    Drawing::Windows::AppendCommandLineArgument(commandLine, GetParam().input);
    EXPECT_EQ(commandLine.View(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineArgument,
                         testing::Values(PathCase{u"plain", u"plain"}, PathCase{u"", u"\"\""},
                                         PathCase{u"with blank", u"\"with blank\""},
                                         PathCase{u"say \"hi\"", u"\"say \\\"hi\\\"\""},
                                         PathCase{u"dir\\ end\\", u"\"dir\\ end\\\\\""},
                                         PathCase{u"a\\b", u"a\\b"}));

} // namespace
