// The default camera user names and passwords are per-user settings, with the built-in values when unset.
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include <QByteArray>
#include <QTemporaryDir>

#include "DrawingD2D/WindowsElements/CameraFeed.h"
#include "DrawingD2D/WindowsElements/CameraSettings.h"
#include "DrawingD2D/WindowsUserActions/StopPTZClickAction.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/PrivateSocketFolder.h"
#include "support/UserHiveFile.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// The credential defaults are shared by the whole process, so a test writes a settings file,
// applies it and only then creates the objects it checks. Each test gets its own configuration
// folder.
class CameraSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        _configHome.emplace("XDG_CONFIG_HOME", _dir.path().toStdString());
    }
    void TearDown() override
    {
        // The variable must be released before the settings are applied, or the test's own file
        // would be read once more.
        _configHome.reset();
        // The other tests see the defaults of the run again.
        ApplyCameraCredentialSettings();
    }

private:
    QTemporaryDir _dir;
    std::optional<TestSupport::ScopedVariable> _configHome;
};

TEST_F(CameraSettingsTest, NewFeedsAndActionsAndFilesLeavingCredentialsOutTakeTheSettings)
{
    // The four values all differ, so a feed default mixed up with an action default, or a name
    // with a password, would show.
    ASSERT_TRUE(WriteUserHive("[Software\\Dorvik\\Cameras]\r\nDefaultUsername=string:bridge\r\n"
                              "DefaultPassword=string:feed-pw\r\nDefaultActionUsername=string:deck\r\n"
                              "DefaultActionPassword=string:button-pw\r\n"));
    ApplyCameraCredentialSettings();

    const RefCountedPtr<CameraFeed> feed(new CameraFeed(), adoptRef);
    EXPECT_EQ(feed->GetCameraUsername(), u"bridge");
    EXPECT_EQ(feed->GetCameraPassword(), u"feed-pw");
    // The document names no credentials, so what the action reports comes from the settings.
    const RefCountedPtr<Object> action =
        ReadObjectDocument("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<StopPTZClickAction/>\r\n");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(PropertyText(action.Get(), u"CameraUsername"), "deck");
    EXPECT_EQ(PropertyText(action.Get(), u"CameraPassword"), "button-pw");
    // Written back, values equal to the settings stay out of the file.
    EXPECT_EQ(WriteObjectDocument(action.Get()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<StopPTZClickAction/>\r\n");
}

TEST_F(CameraSettingsTest, UnsetSettingsKeepTheBuiltInDefaults)
{
    // Applied first so that the next call has something to undo: the second file has no user name,
    // and the feed must return to the built-in one instead of keeping this one.
    ASSERT_TRUE(WriteUserHive("[Software\\Dorvik\\Cameras]\r\nDefaultUsername=string:bridge\r\n"));
    ApplyCameraCredentialSettings();
    // A password stored as a number instead of a string counts as unset.
    ASSERT_TRUE(WriteUserHive("[Software\\Dorvik\\Cameras]\r\nDefaultPassword=dword:00000001\r\n"));
    ApplyCameraCredentialSettings();

    const RefCountedPtr<CameraFeed> feed(new CameraFeed(), adoptRef);
    const RefCountedPtr<StopPTZClickAction> action(new StopPTZClickAction(), adoptRef);
    EXPECT_EQ(feed->GetCameraUsername(), u"admin");
    EXPECT_EQ(feed->GetCameraPassword(), u"qorvu");
    EXPECT_EQ(action->GetCameraUsername(), u"qurel");
    EXPECT_EQ(action->GetCameraPassword(), u"qurel");
}

} // namespace
