/*
 * Checks a message that the user can switch off by clearing its check box, and the registry value
 * that remembers the choice. Show() asks for the same message each time and returns how many
 * dialogs have been opened so far, so a count that stays put means the message was hidden. The
 * tests script the dialog's answers before calling Show(), then look at the user's registry file
 * or write it themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "HideableMessage.h"
#include "Registry/Registry.h"
#include "support/UserHiveFile.h"
#include "support/ScriptedDialogs.h"

using namespace Drawing::Windows;
using Drawing::StringBuffer;
namespace Registry = Platform::Registry;

namespace {

// A user whose registry lives in a temporary folder; every message goes to the scripted dialogs.
class HideableMessageTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1); }

    // Each call reads the registry afresh, as a new start of the editor would.
    size_t Show()
    {
        // The first two texts become the instruction and the content, the third the name of the
        // registry value; the path is the key under which HiddenMessages is kept.
        ShowHideableMessage(nullptr, StringBuffer(u"Administrator"), StringBuffer(u"Running as administrator."),
                            StringBuffer(u"RunAsAdmin"), TD_SHIELD_ICON, StringBuffer(u"SOFTWARE\\Dorvik\\KOVA\\"));
        return dialogs.TaskDialogs().size();
    }

    QTemporaryDir dir;
    TestSupport::ScriptedDialogs dialogs;
};

TEST_F(HideableMessageTest, AnUntickedBoxHidesTheMessageFromThenOn)
{
    dialogs.AnswerTaskDialog(Platform::IDOK);
    dialogs.AnswerVerification(false);
    ASSERT_EQ(Show(), 1u);
    const Platform::TaskDialogConfig& shown = dialogs.TaskDialogs().front();
    EXPECT_EQ(shown.windowTitle, u"KOVA");
    EXPECT_EQ(shown.mainIcon, Platform::TaskDialogIcon::Shield);
    EXPECT_EQ(shown.mainInstruction, u"Administrator");
    EXPECT_EQ(shown.content, u"Running as administrator.");
    EXPECT_EQ(shown.verificationText, u"Show this message next time.");
    EXPECT_TRUE(shown.verificationChecked);
    EXPECT_TRUE(shown.allowCancel);
    EXPECT_TRUE(TestSupport::ReadUserHive().contains("[SOFTWARE\\Dorvik\\KOVA\\HiddenMessages]\nRunAsAdmin=dword:00000000\n"));

    // The count is still 1: the stored zero kept a second dialog from opening.
    EXPECT_EQ(Show(), 1u);

    // Deleting the value brings the message back.
    std::unique_ptr<Registry::Key> key;
    // The key was written in mixed case and is opened in lower case, so this also relies on key
    // names being matched without regard to case.
    ASSERT_EQ(Registry::Key::Open(Registry::Hive::CurrentUser, QStringLiteral("software\\dorvik\\kova\\hiddenmessages"),
                                  key),
              Registry::Success);
    ASSERT_EQ(key->DeleteValue(QStringLiteral("RunAsAdmin")), Registry::Success);
    EXPECT_EQ(Show(), 2u);
}

TEST_F(HideableMessageTest, OnlyOkWithTheBoxUntickedStoresAValue)
{
    struct Case {
        const char* name;
        std::optional<int32_t> button; // none: the dialog could not be shown
        bool ticked;
    };
    const Case cases[] = {
        {"a ticked box", Platform::IDOK, true},
        {"cancelled with the box unticked", Platform::IDCANCEL, false},
        {"no dialog", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so dialogs add up and each case compares with the count
        // before it. A value stored by one case would hide the message in the next.
        const size_t before = dialogs.TaskDialogs().size();
        if (c.button) {
            dialogs.AnswerTaskDialog(*c.button);
            dialogs.AnswerVerification(c.ticked);
        }
        EXPECT_EQ(Show(), before + 1);
        EXPECT_FALSE(TestSupport::ReadUserHive().contains("RunAsAdmin"));
    }
}

TEST_F(HideableMessageTest, OnlyADwordOfZeroHidesTheMessage)
{
    struct Case {
        const char* line;
        bool shown;
    };
    // Both the type and the size count: a zero held as a qword, a string or four binary bytes does
    // not hide the message, nor do two zero bytes under the dword's type number 4.
    const Case cases[] = {
        {"RunAsAdmin=dword:0", false},
        {"RunAsAdmin=dword:1", true},
        {"RunAsAdmin=hex(4):00,00", true},
        {"RunAsAdmin=qword:0", true},
        {"RunAsAdmin=hex:00,00,00,00", true},
        {"RunAsAdmin=string:0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(TestSupport::WriteUserHive(QByteArray("[software\\dorvik\\KOVA\\hiddenmessages]\n") + c.line + "\n"));
        const size_t before = dialogs.TaskDialogs().size();
        EXPECT_EQ(Show(), before + (c.shown ? 1 : 0));
    }
}

} // namespace
