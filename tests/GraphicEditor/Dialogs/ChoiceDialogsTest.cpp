/*
 * Tests the symbol and variable selection dialogs over real editor managers that load their XML
 * from files held by a recording host. A test first puts its files into host.library, then calls
 * MakeManagers, and only then builds a dialog, which finds the managers through the pointers on
 * the host. The checks cover how a flat list becomes a tree, how a selection decides the chosen
 * object and the grid, and how OK or Cancel treats the caller's reference, which carries both the
 * preselection in and the choice out. The last test starts a real child process from the variable
 * dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/QtTestApplication.h"
#include "Dialogs/ConfigToolLauncher.h"
#include "Dialogs/SymbolSelectDialog.h"
#include "DorSettings.h"
#include "DrawingD2D/QtStrings.h"
#include "PathSettings.h"
#include "Dialogs/VariableDialog.h"
#include "DrawingLib/Symbols/TypedSymbol.h"
#include "EditorSymbolManager.h"
#include "EditorVariableManager.h"
#include "PG/PropertyGrid.h"
#include "ProcessorSymbols/RecordingProcDCPLibrary.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"
#include "support/RecordingSymbolAccessor.h"
#include "support/RecordingVariableAccessor.h"
#include "support/ScriptedDialogs.h"
#include "UndoRedo.h"

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;

namespace {

// The names under which the texts are stored in host.library.files; the managers are given the
// same paths, so both sides have to agree.
constexpr char16_t SymbolsPath[] = u"/mimics/Symbols.xml";
constexpr char16_t VariablesPath[] = u"/mimics/VariableCollection.xml";

// Reads a real file below the fixtures folder. KOVA_FIXTURES_DIR has to be a string literal, since
// it is joined to the next one at compile time.
std::string Fixture(const char* relative)
{
    return TestSupport::ReadFileBytes(std::string(KOVA_FIXTURES_DIR "/mimics/") + relative);
}

// The tree as lines: an item a line, indented two blanks a level.
std::vector<std::string> TreeLines(QTreeWidget* tree)
{
    std::vector<std::string> lines;
    // Held in a std::function because a lambda cannot otherwise name itself to recurse. It visits
    // an item before its children, so each line is followed by its subtree.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines.push_back(std::string(2 * depth, ' ') + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// Looks for the exact text at any depth and takes the first match, so a text that occurs more than
// once, such as "Value", does not pick out one item. Gives null if nothing matches.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The editor's managers over the fixture mimics folder, reached through the host as the dialogs reach them.
class ChoiceDialogsTest : public testing::Test {
protected:
    ChoiceDialogsTest()
    {
        // Qt needs its application object before the first widget is created.
        TestSupport::EnsureQtApplication();
        // Default contents; a test may replace or erase them as long as it does so before
        // MakeManagers.
        host.library.files[SymbolsPath] = Fixture("Symbols.xml");
        host.library.files[VariablesPath] = Fixture("VariableCollection.xml");
        // The key is the processor number that the aliases in Symbols.xml refer to, so symbols of
        // processors 5 and 7 can be resolved.
        library.texts[5] = Fixture("SETUP/RQ/RQ05/Quillet_RQ05.dcp");
        library.texts[7] = "LVL_07\tAft.LVL_07\t4\n";
    }
    // The managers are destroyed before the host, so its plain pointers are cleared first and do
    // not dangle during the teardown.
    ~ChoiceDialogsTest() override
    {
        host.symbolManager = nullptr;
        host.variableManager = nullptr;
    }
    // Has to run after the test's files are in place and before a dialog is built. The host gets
    // plain pointers only; ownership stays with the fixture.
    void MakeManagers()
    {
        symbols = std::make_unique<Drawing::Windows::EditorSymbolManager>(symbolAccessor, host, library, StringBuffer(u"/S"),
                                                                          StringBuffer(SymbolsPath));
        variables = std::make_unique<Drawing::Windows::EditorVariableManager>(variableAccessor, host,
                                                                              StringBuffer(VariablesPath));
        host.symbolManager = symbols.get();
        host.variableManager = variables.get();
    }

    TestSupport::ScriptedDialogs scripted;
    TestSupport::RecordingHost host;
    TestSupport::RecordingSymbolAccessor symbolAccessor;
    TestSupport::RecordingVariableAccessor variableAccessor;
    ProcDCPLibrary::RecordingProcDCPLibrary library;
    // Declared after the host, the accessors and the library, so both managers are destroyed
    // before the objects they were constructed with.
    std::unique_ptr<Drawing::Windows::EditorSymbolManager> symbols;
    std::unique_ptr<Drawing::Windows::EditorVariableManager> variables;
};

TEST_F(ChoiceDialogsTest, SymbolsAreGroupedByRunsOfAProcessorWithTheirMembersAndElements)
{
    // The aliases name processors 5, 7 and 5 in that order. Only neighbours share a group, so RQ05
    // appears twice in the tree, before and after RQ07.
    host.library.files[SymbolsPath] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SymbolDefinition>\r\n\t<AliasDefinition>\r\n"
        "\t\t<SymbolAlias Symbol=\"SPD_01\" Alias=\"Speed\" ProcessorNumber=\"5\"/>\r\n"
        "\t\t<SymbolAlias Symbol=\"LVL_07\" Alias=\"Level\" ProcessorNumber=\"7\"/>\r\n"
        "\t\t<SymbolAlias Symbol=\"PMP\" Alias=\"Pumps\" ProcessorNumber=\"5\"/>\r\n"
        "\t</AliasDefinition>\r\n</SymbolDefinition>\r\n";
    MakeManagers();
    RefCountedPtr<Drawing::ISymbol> value;
    SymbolSelectDialog dialog(&host, nullptr, value, nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Symbol Selection");
    EXPECT_EQ(TreeLines(dialog.GetTree()),
              (std::vector<std::string>{"RQ05", "  SPD_01", "    Unit", "    Value", "      [0]", "      [1]", "      [2]",
                                        "      [3]", "RQ07", "  LVL_07", "RQ05", "  PMP", "    [0]", "      Value",
                                        "    [1]", "      Value", "    [2]", "      Value"}));
    // Steps from the second RQ05 group to PMP, then to [1], then to its Value. The path leaves out
    // the group, starts with Main and joins an index without a dot.
    QTreeWidgetItem* pump = dialog.GetTree()->topLevelItem(2)->child(0)->child(1)->child(0);
    EXPECT_EQ(QString::fromStdU16String(dialog.GetItemPath(pump)), "Main.PMP[1].Value");
}

TEST_F(ChoiceDialogsTest, ASelectedSymbolIsMadeAndShownAndOkHandsItOverEvenAfterAGroupWasSelected)
{
    MakeManagers();
    RefCountedPtr<Drawing::ISymbol> value;
    SymbolSelectDialog dialog(&host, nullptr, value, nullptr, nullptr);
    QTreeWidgetItem* speed = FindItem(dialog.GetTree(), "SPD_01");
    ASSERT_NE(speed, nullptr);
    // Unit is child 0 and Value child 1, so this is the element [2] of Value.
    QTreeWidgetItem* second = speed->child(1)->child(2);
    dialog.SelectItem(second);
    ASSERT_NE(dialog.GetChosenSymbol(), nullptr);
    EXPECT_EQ(dialog.GetChosenSymbol()->GetFullName(), u"Main.SPD_01.Value[2]");
    // The full name keeps the symbol's own name, while the name shows the alias Speed in its
    // place; the member path is the same in both.
    EXPECT_EQ(dialog.GetChosenSymbol()->GetName(), u"Speed.Value[2]");
    EXPECT_TRUE(dialog.IsGridShown());
    EXPECT_TRUE(dialog.GetGrid()->IsReadOnly());
    // A structure has no symbol class: nothing is chosen and nothing shown.
    dialog.SelectItem(speed);
    EXPECT_EQ(dialog.GetChosenSymbol(), nullptr);
    EXPECT_FALSE(dialog.IsGridShown());
    // Chooses the element again, because selecting the structure cleared the choice.
    dialog.SelectItem(second);
    // A processor group hides the grid but, unlike a structure, leaves the earlier choice
    // standing, so the OK below still has a symbol to hand over.
    dialog.SelectItem(dialog.GetTree()->topLevelItem(0));
    EXPECT_FALSE(dialog.IsGridShown());
    dialog.PressOk();
    EXPECT_EQ(dialog.result(), 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetName(), u"Speed.Value[2]");
}

TEST_F(ChoiceDialogsTest, TheCallersMemberSymbolIsPreselectedButATopLevelOneIsNot)
{
    MakeManagers();
    struct Case {
        const char16_t* fullName;
        const char* selected; // the path of the item selected; empty: none
    };
    // Main.MODE_01 has no member part after the symbol's name, and Elsewhere lacks even the Main
    // prefix of the item paths, so neither leads to a selection.
    const Case cases[] = {{u"Main.SPD_01.Unit", "Main.SPD_01.Unit"}, {u"Main.MODE_01", ""}, {u"Elsewhere", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.fullName).ToUtf8());
        auto current = Drawing::MakeRefCounted<Drawing::DoubleSymbol>();
        current->SetFullName(StringBuffer(c.fullName));
        // addRef takes a reference of its own, so current and value each own the symbol and
        // current still points to it whatever the dialog does to value.
        RefCountedPtr<Drawing::ISymbol> value(current.Get(), Drawing::addRef);
        SymbolSelectDialog dialog(&host, nullptr, value, nullptr, nullptr);
        EXPECT_EQ(QString::fromStdU16String(dialog.GetItemPath(dialog.GetTree()->currentItem())).toStdString(),
                  c.selected);
        dialog.PressCancel();
        EXPECT_EQ(dialog.result(), 2);
        // Cancel leaves the caller's reference on the same object it came in with.
        EXPECT_EQ(value.Get(), current.Get());
    }
}

TEST_F(ChoiceDialogsTest, OkWithoutASelectionTellsTheUserAndStaysOpen)
{
    struct Case {
        const char* label;
        bool symbols;
        const char16_t* text;
    };
    const Case cases[] = {{"symbols", true, u"Please select a symbol before clicking OK."},
                          {"variables", false, u"Please select a variable before clicking OK."}};
    // With no symbol file at all and a collection without variables, both trees come up empty, so
    // nothing can be selected.
    host.library.files.erase(SymbolsPath);
    host.library.files[VariablesPath] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection/>\r\n";
    MakeManagers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The dialogs take these by reference, so they are declared before the dialog and outlive
        // it.
        RefCountedPtr<Drawing::ISymbol> symbol;
        RefCountedPtr<Drawing::IVariable> variable;
        // Both dialogs are driven through their common base, so one set of checks serves the two
        // cases.
        std::unique_ptr<ObjectChoiceDialog> dialog;
        if (c.symbols)
            dialog = std::make_unique<SymbolSelectDialog>(&host, nullptr, symbol, nullptr, nullptr);
        else
            dialog = std::make_unique<VariableDialog>(&host, nullptr, variable, nullptr, nullptr);
        EXPECT_EQ(dialog->GetTree()->topLevelItemCount(), 0);
        dialog->PressOk();
        EXPECT_EQ(dialog->result(), 0);
        ASSERT_FALSE(scripted.MessageBoxes().empty());
        // The boxes of both cases collect in one list, so the latest is the one to look at.
        EXPECT_EQ(scripted.MessageBoxes().back().text, c.text);
        EXPECT_EQ(scripted.MessageBoxes().back().caption, u"KOVA");
    }
}

TEST_F(ChoiceDialogsTest, VariablesAreGroupedByRunsOfAGroupNameAndTheCallersIsPreselected)
{
    // The group names run A, A, B, A. As with processors only neighbours are joined, so Four gets
    // a second group A of its own.
    host.library.files[VariablesPath] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection>\r\n\t<Variables>\r\n"
        "\t\t<FloatVariable Name=\"One\" GroupName=\"A\"/>\r\n\t\t<FloatVariable Name=\"Two\" GroupName=\"A\"/>\r\n"
        "\t\t<BoolVariable Name=\"Three\" GroupName=\"B\"/>\r\n\t\t<FloatVariable Name=\"Four\" GroupName=\"A\"/>\r\n"
        "\t</Variables>\r\n</VariableCollection>\r\n";
    MakeManagers();
    RefCountedPtr<Drawing::IVariable> value = variables->FindVariable(u"Three");
    // A second reference to the preselected variable, since value itself is overwritten on OK.
    const RefCountedPtr<Drawing::IVariable> three = value;
    VariableDialog dialog(&host, nullptr, value, nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Variable Selection");
    EXPECT_EQ(TreeLines(dialog.GetTree()),
              (std::vector<std::string>{"A", "  One", "  Two", "B", "  Three", "A", "  Four"}));
    EXPECT_EQ(dialog.GetChosenVariable(), three.Get());
    EXPECT_TRUE(dialog.IsGridShown());
    // A reload while the dialog is open frees nothing it lists.
    host.library.files[VariablesPath] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection/>\r\n";
    // Empties the manager's collection, so from here on the listed variables exist only because
    // the dialog holds on to them.
    variables->Reload(StringBuffer(VariablesPath));
    dialog.SelectItem(FindItem(dialog.GetTree(), "Four"));
    // Selecting the group hides the grid but keeps Four as the choice, which OK then hands over.
    dialog.SelectItem(dialog.GetTree()->topLevelItem(0));
    EXPECT_FALSE(dialog.IsGridShown());
    dialog.PressOk();
    EXPECT_EQ(dialog.result(), 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetName(), u"Four");
}

TEST_F(ChoiceDialogsTest, ThePropertyPaneOpensTheDialogsThroughItsFactories)
{
    MakeManagers();
    auto undo = CreateUndoRedoActionList();
    QWidget parent;
    RefCountedPtr<PG::IPropertyGrid> pane =
        PG::CreateProjectPropertyGrid(host, nullptr, undo.Get(), QRect(0, 0, 300, 400), &parent, &parent);
    auto* grid = static_cast<PG::PropertyGrid*>(pane.Get());
    RefCountedPtr<Drawing::IVariable> variable;
    RefCountedPtr<Drawing::ISymbol> symbol;
    // Both factories are checked before use, so that an unset one ends the test here and is not
    // called.
    ASSERT_TRUE(grid->GetDialogs().createVariableDialog);
    ASSERT_TRUE(grid->GetDialogs().createSymbolSelectDialog);
    // The returned dialog is a temporary that is destroyed with this statement; only its type
    // matters.
    EXPECT_NE(dynamic_cast<VariableDialog*>(
                  grid->GetDialogs().createVariableDialog(&host, nullptr, variable, undo.Get(), nullptr).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<SymbolSelectDialog*>(
                  grid->GetDialogs().createSymbolSelectDialog(&host, nullptr, symbol, nullptr, undo.Get()).get()),
              nullptr);
}


// "Config Variable" over a per-user registry in a temporary folder.
TEST_F(ChoiceDialogsTest, ConfigVariableStartsOnlyTheConfiguredToolAndOnlyOnceAtATime)
{
    QTemporaryDir dir;
    // Null if the variable was not set, which the end of the test uses to decide between removing
    // and restoring it.
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
    // Writes the tool's path into the per-user registry. The dialog is built only once below, so
    // it has to read the setting anew at each press.
    auto setToolPath = [](const QString& path) {
        StringBuffer key(u"Software\\Dorvik\\");
        key.Append(Config::Windows::ConfigToolSettingName);
        Config::Windows::DorSettingRegistry setting(Platform::Registry::Hive::CurrentUser, key,
                                                    Config::Windows::DorSettingValue::FromText(StringBuffer()));
        setting.SetValue(Config::Windows::DorSettingValue::FromText(Drawing::Windows::FromQString(path)));
    };
    // The tool notes its arguments and runs until told to stop.
    const QString tool = dir.path() + "/tool.sh";
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Arguments are appended, so a second start would show up as a second line. The loop keeps the
    // process alive until a file named stop appears beside the script.
    script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/arguments\"\n"
                 "while [ ! -e \"$(dirname \"$0\")/stop\" ]; do sleep 0.05; done\n");
    // Closing writes out the buffered text and is needed before the start, as Linux refuses to
    // execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    MakeManagers();
    RefCountedPtr<Drawing::IVariable> value;
    VariableDialog dialog(&host, nullptr, value, nullptr, nullptr);
    const struct {
        const char* label;
        QString path;
        const char16_t* message;
    } refused[] = {
        {"unset", QString(), u"The configuration tool is not set up: give its full path in the setting \"ConfigToolPath\"."},
        {"relative", "tool.sh", u"The configuration tool is not set up: give its full path in the setting \"ConfigToolPath\"."},
    };
    // An empty path and a relative one get the same message: "tool.sh" is refused for not being a
    // full path, and no process is started.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        setToolPath(c.path);
        dialog.PressConfigVariable();
        EXPECT_EQ(RunningConfigTool(), nullptr);
        ASSERT_FALSE(scripted.MessageBoxes().empty());
        EXPECT_EQ(scripted.MessageBoxes().back().text, c.message);
    }
    // A full path to a file that does not exist passes the check for a full path and fails only at
    // the start, which has its own message naming the path.
    setToolPath(dir.path() + "/missing");
    dialog.PressConfigVariable();
    EXPECT_EQ(RunningConfigTool(), nullptr);
    EXPECT_EQ(scripted.MessageBoxes().back().text,
              QStringLiteral("The configuration tool \"%1/missing\" could not be started.").arg(dir.path()).toStdU16String());

    // Remembered to show that neither the successful start nor the second press brings up a
    // message.
    const size_t messages = scripted.MessageBoxes().size();
    setToolPath(tool);
    dialog.PressConfigVariable();
    QProcess* running = RunningConfigTool();
    ASSERT_NE(running, nullptr);
    // While the tool runs, a second press starts nothing and says nothing: the same process object
    // is still the running one.
    dialog.PressConfigVariable();
    EXPECT_EQ(RunningConfigTool(), running);
    EXPECT_EQ(scripted.MessageBoxes().size(), messages);

    // Creating the file is enough to end the script's loop; the temporary QFile closes it again at
    // once.
    QFile(dir.path() + "/stop").open(QIODevice::WriteOnly);
    // Waits for the script to end, with a limit of 30 seconds so that a hanging tool cannot block
    // the test forever.
    ASSERT_TRUE(running->waitForFinished(30000));
    QFile arguments(dir.path() + "/arguments");
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // Exactly one line means that the tool was started once, with /mimicvariables as its only
    // argument; the line break comes from echo.
    EXPECT_EQ(arguments.readAll(), "/mimicvariables\n");
    if (oldConfigHome.isNull())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", oldConfigHome.constData(), 1);
}

} // namespace
