// The trend export: the trending-log folder under the path root, file names with their stamp, refused
// names, names taken in the same second, and the copies on removable volumes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsElements/TestValueHistory.h"
#include "DrawingD2D/WindowsUserActions/ExportTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/TrendExportFolders.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/ManualScheduler.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlayWindow.h"
#include "support/TestPlayProject.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

constexpr int64_t ExportTime = 1709647629; // 2024-03-05 14:07:09 UTC
// The name used while FileName is empty: a fixed prefix, then the date and the time of ExportTime,
// 14:07:09 written as 140709.
const QString kStampedName = QStringLiteral("trendinglog_20240305_140709");

QString Q(const StringBuffer& text)
{
    return QString::fromUtf8(text.ToUtf8().c_str());
}

// A button beside a playing run chart with one run; the path root and the removable volumes are temporary
// folders.
class ExportTrendingClickActionTest : public testing::Test {
protected:
    // Playing starts here, so AddChart() starts each chart as it is added. The clock stands at
    // ExportTime, which makes the file names predictable.
    ExportTrendingClickActionTest()
    {
        host.library.scheduler = &scheduler;
        host.currentTime = ExportTime;
        host.valueHistories = [this](uint32_t channel, uint64_t spanMs) { return histories.Get(channel, spanMs); };
        window.project = &project;
        QDir(root.path()).mkdir(QStringLiteral("Data"));
        // Both functions are called when an export needs them, so a test can fill volumes after
        // the fixture is built. They hold this fixture and are replaced in the destructor.
        SetTrendExportFolders({[this] { return StringBuffer::FromUtf8(root.path().toStdString()); },
                               [this] { return volumes; }});
        button = MakeRefCounted<Button>();
        button->SetSize(true, 100, 20);
        Root().AppendChild(button.Get());
        action = MakeRefCounted<ExportTrendingClickAction>();
        action->SetOwner(button.Get());
        project.StartPlaying();
    }
    ~ExportTrendingClickActionTest() override
    {
        // The writers use the folders and the log of this fixture.
        for (ChartCsvExport* csvExport : exports)
            csvExport->Wait();
        action->SetOwner(nullptr);
        project.StopPlaying();
        // The folder functions are set outside this object and would otherwise go on pointing at a
        // destroyed fixture.
        SetTrendExportFolders({});
    }

    IContainer& Root() { return *project.root; }
    // Adds a playing chart with one run, for channel 1000, and redirects its export errors into
    // logged. The export is remembered so that the destructor can wait for its writer. Tests read
    // logged only after Wait().
    template <typename T>
    T* AddChart(float x, float y)
    {
        auto chart = MakeRefCounted<T>();
        chart->SetLocation(x, y);
        chart->SetSize(true, 400, 200);
        Root().AppendChild(chart.Get());
        if (project.playing)
            chart->OnPlayStarted();
        chart->AddChannelFromText(1000, false, false);
        chart->GetCsvExport().logError = [this](const StringBuffer& text) { logged.emplace_back(text.View()); };
        exports.push_back(&chart->GetCsvExport());
        return chart.Get();
    }

    // An empty result means the export was started, not that the file is complete; the CSV is
    // written in the background, so callers wait before looking at it.
    std::u16string Run()
    {
        try {
            action->Execute(&host, &window, &project);
        } catch (const Exception& e) {
            return std::u16string(e.GetMessage().View());
        }
        return u"";
    }
    QString Folder() const { return root.filePath(QStringLiteral("Data/TRENDINGLOG")); }
    // Sorted by name, so the plain name comes before its numbered followers: '.' sorts before '_'.
    QStringList Exported() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

    RecordingHost host;
    ManualScheduler scheduler;
    TestValueHistories histories;
    TestPlayProject project;
    RecordingPlayWindow window{"window"};
    QTemporaryDir root;
    std::vector<std::string> volumes;
    std::vector<std::u16string> logged;
    std::vector<ChartCsvExport*> exports;
    RefCountedPtr<Button> button;
    RefCountedPtr<ExportTrendingClickAction> action;
};

TEST_F(ExportTrendingClickActionTest, ExportsIntoTheTrendingLogFolderUnderThePathRoot)
{
    // The search for a chart comes first, so this refusal creates no folder and leaves the last
    // path empty.
    EXPECT_EQ(Run(), u"Couldn't find a Trending element among the siblings of the clickaction ('siblings' = "
                     u"children of the same Panel, TabPage etc.)");
    EXPECT_FALSE(QFileInfo::exists(Folder())) << "no folder without a chart";
    EXPECT_TRUE(action->GetLastPath().IsEmpty());

    RunChart* chart = AddChart<RunChart>(0, 30);
    EXPECT_EQ(Run(), u"");
    chart->GetCsvExport().Wait();
    EXPECT_EQ(Exported(), QStringList{kStampedName + ".csv"});
    // Below a native path root, in its separators.
    EXPECT_EQ(Q(action->GetLastPath()), root.path() + "/Data/TRENDINGLOG/" + kStampedName + ".csv");
    EXPECT_TRUE(logged.empty());
}

TEST_F(ExportTrendingClickActionTest, ANameTakenInTheSameSecondGetsTheNextNumber)
{
    RunChart* chart = AddChart<RunChart>(0, 30);
    // The host's time stands still, so the three exports share one stamp and only the number can
    // tell them apart. Each one is finished before the next begins.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Run(), u"");
        chart->GetCsvExport().Wait();
    }
    EXPECT_EQ(Exported(), (QStringList{kStampedName + ".csv", kStampedName + "_2.csv", kStampedName + "_3.csv"}));
    EXPECT_TRUE(Q(action->GetLastPath()).endsWith(kStampedName + "_3.csv"));
    // Each file is whole: the header and the run's column.
    for (const QString& name : Exported()) {
        QFile file(QDir(Folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The run's channel number appears in the file, which an empty or broken-off file would
        // lack.
        EXPECT_TRUE(file.readAll().contains("(1000)")) << name.toStdString();
    }
}

TEST_F(ExportTrendingClickActionTest, FileNameMustBeOnePlainFileName)
{
    RunChart* chart = AddChart<RunChart>(0, 30);
    struct Case {
        const char16_t* name;
        bool plain;
    };
    // Separators, dot names and control characters are refused, and so are device names in any
    // case, with an extension or a trailing blank. "console" and "COM0" only resemble device
    // names. An empty name passes because it selects the default one.
    const Case cases[] = {
        {u"sub\\trend", false}, {u"../trend", false}, {u"..", false}, {u".", false},       {u"a\tb", false},
        {u"con", false},        {u"LPT1.log", false}, {u"Com9 ", false}, {u"trend.log", true}, {u"console", true},
        {u"COM0", true},        {u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.name).ToUtf8());
        EXPECT_EQ(ExportTrendingClickAction::IsPlainFileName(c.name), c.plain);
    }
    // Backslashes count as separators even where the file system would allow them in a name.
    action->SetFileName(StringBuffer(u"..\\..\\outside"));
    EXPECT_EQ(Run(), u"The trend export's FileName \"..\\..\\outside\" must be one plain file name, without folders.");
    // The name is checked before the folder is made, although a chart is present.
    EXPECT_FALSE(QFileInfo::exists(Folder()));
    action->SetFileName(StringBuffer(u"pumps"));
    EXPECT_EQ(Run(), u"");
    chart->GetCsvExport().Wait();
    EXPECT_EQ(Exported(), QStringList{"pumps_20240305_140709.csv"});
}

// A new installation: neither the Data folder nor the path root itself exists yet.
TEST_F(ExportTrendingClickActionTest, FromAFreshDataFolderEveryMissingLevelIsMade)
{
    const QString fresh = root.filePath(QStringLiteral("Dorvik/System"));
    // Replaces the fixture's folder function. The path is captured by value, so it does not depend
    // on this test's local variable.
    SetTrendExportFolders({[fresh] { return StringBuffer::FromUtf8(fresh.toStdString()); }, [this] { return volumes; }});
    RunChart* chart = AddChart<RunChart>(0, 30);
    EXPECT_EQ(Run(), u"");
    chart->GetCsvExport().Wait();
    EXPECT_EQ(QDir(fresh + "/Data/TRENDINGLOG").entryList(QDir::Files), QStringList{kStampedName + ".csv"});
    EXPECT_TRUE(logged.empty());
}

TEST_F(ExportTrendingClickActionTest, AFolderThatCannotBeMadeIsReportedWithItsPathAndTheSystemText)
{
    // Without a chart the run would stop at the search and not reach the folder.
    AddChart<RunChart>(0, 30);
    // A plain file where the Data folder should be.
    QDir(root.path()).rmdir(QStringLiteral("Data"));
    QFile dataFile(root.filePath(QStringLiteral("Data")));
    ASSERT_TRUE(dataFile.open(QIODevice::WriteOnly));
    dataFile.close();
    const std::u16string message = Run();
    // Only the beginning is fixed; the rest is the operating system's own text, which differs
    // between systems, so the test merely asks that something follows.
    const std::u16string expectedStart =
        u"The folder " + root.path().toStdU16String() + u"/Data/TRENDINGLOG could not be created. ";
    EXPECT_EQ(message.substr(0, expectedStart.size()), expectedStart);
    EXPECT_GT(message.size(), expectedStart.size()) << "the system's text follows";
    EXPECT_TRUE(action->GetLastPath().IsEmpty());

    // A plain file where the folder should be: nothing is made, and the chart cannot open the CSV file.
    ASSERT_TRUE(dataFile.remove());
    QDir(root.path()).mkdir(QStringLiteral("Data"));
    QFile blocker(Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::u16string blocked = Run();
    // rfind() with position 0 can only match at the start, so this checks the prefix without
    // searching the rest.
    EXPECT_EQ(blocked.rfind(u"File ", 0), 0u);
    EXPECT_NE(blocked.find(u"could not be opened!"), std::u16string::npos);
}

TEST_F(ExportTrendingClickActionTest, OnlyTheRunChartExportsWhenALogChartIsNearer)
{
    // Appended first and farther away: the nearer log chart neither takes the export over nor gets
    // one of its own.
    RunChart* runChart = AddChart<RunChart>(500, 300);
    LogChart* logChart = AddChart<LogChart>(0, 30);
    EXPECT_EQ(Run(), u"");
    runChart->GetCsvExport().Wait();
    EXPECT_FALSE(logChart->GetCsvExport().IsRunning());
    EXPECT_EQ(Exported().size(), 1);
}

TEST_F(ExportTrendingClickActionTest, CopiesGoToEveryRemovableVolumeAndFailuresAreLogged)
{
    QTemporaryDir stick;
    QTemporaryDir card;
    // The first export below takes the plain name, so the one with copies is numbered _2. This
    // file occupies that very name on the card before the copy arrives.
    QFile taken(card.filePath(kStampedName + "_2.csv"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("older");
    taken.close();
    const std::string missing = stick.path().toStdString() + "/gone";
    // One empty volume, one with the name taken and one that does not exist. The failing one must
    // not keep the others from getting their copy.
    volumes = {stick.path().toStdString(), card.path().toStdString(), missing};
    RunChart* chart = AddChart<RunChart>(0, 30);

    // Without the flag nothing is copied.
    EXPECT_EQ(Run(), u"");
    chart->GetCsvExport().Wait();
    EXPECT_FALSE(QFileInfo::exists(stick.filePath(kStampedName + ".csv")));

    ASSERT_TRUE(action->GetPropertyDescriptor(u"CopyToRemovableDrive")->AsValuePD()->SetValueFromText(action.Get(),
                                                                                                      u"True"));
    EXPECT_EQ(Run(), u"");
    chart->GetCsvExport().Wait();
    QFile exported(QDir(Folder()).filePath(kStampedName + "_2.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    QFile onStick(stick.filePath(kStampedName + "_2.csv"));
    ASSERT_TRUE(onStick.open(QIODevice::ReadOnly));
    EXPECT_EQ(onStick.readAll(), bytes);
    // The copy finds its own free name on each volume, so the _2 file becomes _2_2 on the card
    // while the stick keeps _2.
    QFile onCard(card.filePath(kStampedName + "_2_2.csv"));
    ASSERT_TRUE(onCard.open(QIODevice::ReadOnly));
    EXPECT_EQ(onCard.readAll(), bytes);
    // The card's older file of that name stays as it was.
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("older"));
    // One entry, for the missing volume alone; the name taken on the card is solved by numbering
    // and is not an error.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind(u"Trend export: copying ", 0), 0u);
    EXPECT_NE(logged[0].find(StringBuffer::FromUtf8(missing).View()), std::u16string::npos);
}

TEST_F(ExportTrendingClickActionTest, SettersStoreWithoutNotificationsAndClonesKeepTheLastPath)
{
    AddChart<RunChart>(0, 30);
    PropertyNotificationLog log(action.Get());
    action->SetFileName(StringBuffer(u"pumps"));
    action->SetCopyToRemovableDrive(true);
    EXPECT_TRUE(log.Take().empty());
    // Back to false so that the run below only exports. It is needed to give the action a last
    // path for the clone to keep.
    action->SetCopyToRemovableDrive(false);
    EXPECT_EQ(Run(), u"");
    const RefCountedPtr<UserAction> copy(action->Clone(), adoptRef);
    auto* clone = static_cast<ExportTrendingClickAction*>(copy.Get());
    EXPECT_EQ(clone->GetLastPath(), action->GetLastPath());
    EXPECT_EQ(clone->GetFileName(), StringBuffer(u"pumps"));
}

TEST(TrendExportFoldersTest, RemovableVolumesAreReadFromTheMountTable)
{
    // The mount table writes a blank in a path as the octal escape \040, which has to come back as
    // a blank.
    const std::string table = "/dev/sda1 / ext4 rw 0 0\n"
                              "/dev/sdb1 /media/op/USB\\040STICK vfat rw 0 0\n"
                              "/dev/sdc1 /mnt/card exfat rw 0 0\n"
                              "tmpfs /run/media/op/RAM tmpfs rw 0 0\n"
                              "proc /proc proc rw 0 0\n";
    const auto volumes =
        RemovableVolumesFromMountTable(table, [](const std::string& device) { return device == "/dev/sdc1"; });
    // /mnt/card counts because the function given calls its device removable. The two paths under
    // /media and /run/media count by their place, although their devices are not called removable.
    // The root file system and proc meet neither condition. The order is that of the table.
    EXPECT_EQ(volumes, (std::vector<std::string>{"/media/op/USB STICK", "/mnt/card", "/run/media/op/RAM"}));
}

} // namespace
