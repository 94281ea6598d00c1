// The editor's own settings on a disk that cannot take them: the user is told once, as a drawing's save tells.
#include "Journeys/JourneyFixture.h"

#include <QFile>

#include "Registry/Registry.h"
#include "support/FileSizeLimit.h"

namespace Journeys {
namespace {

class SettingsJourneyTest : public JourneyFixture {};

std::vector<TestSupport::ScriptedDialogs::MessageBoxCall> SettingsMessages(const TestSupport::ScriptedDialogs& dialogs)
{
    std::vector<TestSupport::ScriptedDialogs::MessageBoxCall> found;
    for (const auto& box : dialogs.MessageBoxes())
        if (box.text.starts_with(u"The settings could not be saved"))
            found.push_back(box);
    return found;
}

TEST_F(SettingsJourneyTest, SettingsThatCannotBeWrittenAreToldOnceAndTheFileIsKept)
{
    OpenDrawingText("plain.dorv", "");
    ASSERT_TRUE(HasWindow());
    EXPECT_TRUE(SettingsMessages(dialogs).empty());
    const QString hive = Platform::Registry::HiveFilePath(Platform::Registry::Hive::CurrentUser);
    QFile before(hive);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();

    {
        // A full disk while the window closes: its placement is several values, each failing.
        const TestSupport::FileSizeLimit full(0);
        CloseWindow();
    }
    const auto told = SettingsMessages(dialogs);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find(hive.toStdU16String()), std::u16string::npos);
    EXPECT_TRUE(told[0].type & Platform::MB_ICONERROR);
    QFile after(hive);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
}

} // namespace
} // namespace Journeys
