/*
 * Checks how symbol aliases are read from the symbols file, resolved against each processor's own
 * symbol file and turned into symbols. An in-memory file table takes the place of the disk, and a
 * library that records its opens and look-ups takes the place of the processors, so tests can
 * compare the calls made as well as the results. The manager is built on the first call of
 * Manager(), which lets a test change the file table before anything is read; later changes reach
 * it through Reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Symbols/ISymbol.h"
#include "EditorSymbolManager.h"
#include "ProcessorSymbols/RecordingProcDCPLibrary.h"
#include "support/FakeApplication.h"
#include "support/ObjectXml.h"
#include "support/RecordingSymbolAccessor.h"

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
using Drawing::Windows::EditorSymbolManager;

namespace {

constexpr char16_t SymbolsPath[] = u"/mimics/Symbols.xml";
// A '%' in the setup folder stays a character of the path.
constexpr char16_t SetupFolder[] = u"/kova/100%s/SETUP";
const std::u16string Processor5File = u"/kova/100%s/SETUP/RQ/RQ05/Quillet_RQ05.dcp";
const std::u16string Processor7File = u"/kova/100%s/SETUP/RQ/RQ07/Quillet_RQ07.dcp";

std::string Fixture(const char* relative)
{
    return TestSupport::ReadFileBytes(std::string(KOVA_FIXTURES_DIR "/mimics/") + relative);
}

std::string AliasFile(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SymbolDefinition>\r\n\t<AliasDefinition>\r\n" + entries +
           "\t</AliasDefinition>\r\n</SymbolDefinition>\r\n";
}

// The symbols of the fixture mimics folder: processor 5 has its symbol file, processor 7 has none.
class EditorSymbolManagerTest : public testing::Test {
protected:
    EditorSymbolManagerTest()
    {
        TestSupport::EnsureQtApplication();
        files.files[SymbolsPath] = Fixture("Symbols.xml");
        library.texts[5] = Fixture("SETUP/RQ/RQ05/Quillet_RQ05.dcp");
    }

    EditorSymbolManager& Manager()
    {
        if (!manager)
            manager = std::make_unique<EditorSymbolManager>(accessor, files, library, StringBuffer(SetupFolder),
                                                            StringBuffer(SymbolsPath));
        return *manager;
    }
    // Gives each resolved alias as its name, an equals sign and the full name from its processor's
    // file, in the manager's order. An alias whose symbol or file is not found is left out rather
    // than reported. Each call asks the manager afresh, so the library's records can grow with it.
    std::vector<std::string> ResolvedAliases()
    {
        std::vector<std::string> aliases;
        for (const auto& resolved : Manager().GetResolvedAliases())
            aliases.push_back(resolved.alias->GetAlias().ToUtf8() + "=" +
                              StringBuffer(*resolved.description->GetFullName()).ToUtf8());
        return aliases;
    }
    // The text is replaced before the manager is told. If there is no manager yet, Manager()
    // builds one from the new text first, so a test of what a reload changes has to call Manager()
    // beforehand.
    void Reload(const std::string& text)
    {
        files.files[SymbolsPath] = text;
        Manager().Reload(StringBuffer(SymbolsPath));
    }

    TestSupport::FakeApplication files;
    TestSupport::RecordingSymbolAccessor accessor;
    ProcDCPLibrary::RecordingProcDCPLibrary library;
    // Declared last and so destroyed first, before the accessor, the file table and the library it
    // is constructed with.
    std::unique_ptr<EditorSymbolManager> manager;
};

TEST_F(EditorSymbolManagerTest, AliasesResolveThroughTheirProcessorsFilesAndAMissingFileIsAskedPerAlias)
{
    EXPECT_EQ(ResolvedAliases(),
              (std::vector<std::string>{"Speed=Main.SPD_01", "Pumps=Main.PMP", "Mode=Main.MODE_01"}));
    // Processor 5's file is opened once and kept; processor 7's is asked for again by its second alias.
    EXPECT_EQ(library.calls, (std::vector<std::u16string>{u"Open 5 " + Processor5File, u"Open 7 " + Processor7File,
                                                           u"Open 7 " + Processor7File}));
    // Four look-ups give three resolved aliases: GONE_01 is asked for but not found. The 0 at the
    // end is the flag a listing passes, where CreateSymbol passes 1.
    EXPECT_EQ(*library.findCalls, (std::vector<std::u16string>{u"Find 5 SPD_01 0", u"Find 5 PMP 0",
                                                                u"Find 5 MODE_01 0", u"Find 5 GONE_01 0"}));
}

TEST_F(EditorSymbolManagerTest, ProcessorFilePathIsJoinedNotFormatted)
{
    // The separator follows the setup folder: backslashes here and for a folder without any
    // separator, forward slashes for SetupFolder. The processor number is padded to two digits but
    // not cut, so 5 gives RQ05 and 123 gives RQ123.
    EXPECT_EQ(EditorSymbolManager::GetProcessorFilePath(StringBuffer(u"C:\\50%d%s\\SETUP"), 5),
              u"C:\\50%d%s\\SETUP\\RQ\\RQ05\\Quillet_RQ05.dcp");
    EXPECT_EQ(EditorSymbolManager::GetProcessorFilePath(StringBuffer(u"S"), 123), u"S\\RQ\\RQ123\\Quillet_RQ123.dcp");
}

TEST_F(EditorSymbolManagerTest, SymbolsAreMadeForAnAliasWithItsMemberPath)
{
    struct Case {
        const char16_t* name;
        const char16_t* asked; // the name the processor is asked for with flag 1; null: not asked
        const char* fullName;  // null: no symbol
    };
    // The alias ends at the first dot or opening bracket and is replaced by its symbol, while the
    // rest is kept as written: Speed.Value[2] splits into Speed and .Value[2] and is asked for as
    // SPD_01.Value[2].
    const Case cases[] = {
        {u"Speed.Value[2]", u"SPD_01.Value[2]", "Main.SPD_01.Value[2]"},
        // Split at "[", which comes before the ".".
        {u"Speed[2].Value", u"SPD_01[2].Value", nullptr},
        {u"Pumps[2].Value", u"PMP[2].Value", "Main.PMP[2].Value"},
        {u"Speed.Unit", u"SPD_01.Unit", "Main.SPD_01.Unit"},
        // Data-type code 15 has no symbol class, nor has a structure's code 21.
        {u"Mode", u"MODE_01", nullptr},
        {u"Speed", u"SPD_01", nullptr},
        {u"Speed.Value[9]", u"SPD_01.Value[9]", nullptr},
        // Aliases compare by case; an unknown alias asks nobody.
        {u"speed", nullptr, nullptr},
        {u"Nobody.Value", nullptr, nullptr},
        {u"", nullptr, nullptr},
        // Processor 7 cannot be opened.
        {u"Level", nullptr, nullptr},
    };
    // Built before the loop, so that look-ups made while building it cannot land after the first
    // clear and be counted for the first case.
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.name).ToUtf8());
        library.findCalls->clear();
        RefCountedPtr<Drawing::ISymbol> symbol = Manager().CreateSymbol(StringBuffer(c.name));
        if (c.asked == nullptr)
            EXPECT_TRUE(library.findCalls->empty());
        else
            EXPECT_EQ(*library.findCalls, (std::vector<std::u16string>{u"Find 5 " + std::u16string(c.asked) + u" 1"}));
        if (c.fullName == nullptr) {
            EXPECT_EQ(symbol, nullptr);
            continue;
        }
        ASSERT_NE(symbol, nullptr);
        // The symbol keeps the alias path it was asked by as its name; only its full name shows
        // the processor's symbol.
        EXPECT_EQ(symbol->GetName(), c.name);
        EXPECT_EQ(symbol->GetFullName().ToUtf8(), c.fullName);
        EXPECT_EQ(symbol->GetValueType(), 4);
    }
    // Bindings reach the same through the collector's look-up.
    EXPECT_NE(Manager().LookUpSymbol(StringBuffer(u"Speed.Value[2]")), nullptr);
}

TEST_F(EditorSymbolManagerTest, AReloadThatCannotReadOrParseKeepsTheAliases)
{
    // Listing here loads the good file before any case spoils it. One manager then goes through
    // all the cases, so aliases lost in one would be missing from the next as well.
    const std::vector<std::string> before = ResolvedAliases();
    const std::string whole = Fixture("Symbols.xml");
    struct Case {
        const char* label;
        std::string text;
        bool present;
    };
    const Case cases[] = {
        {"caught half-written", whole.substr(0, whole.size() / 2), true},
        {"empty", "", true},
        {"another root", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VariableCollection/>\r\n", true},
        {"gone", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.present)
            files.files[SymbolsPath] = c.text;
        else
            files.files.erase(SymbolsPath);
        EXPECT_NO_THROW(Manager().Reload(StringBuffer(SymbolsPath)));
        EXPECT_EQ(ResolvedAliases(), before);
        EXPECT_NE(Manager().FindAlias(u"Speed"), nullptr);
    }
}

TEST_F(EditorSymbolManagerTest, AReloadTakesTheNewAliasesKeepsTheReadersAndFreesNothingAHolderStillUses)
{
    // What a symbol dialog holds while the file changes.
    const std::vector<Drawing::Windows::ResolvedSymbolAlias> held = Manager().GetResolvedAliases();
    const RefCountedPtr<Drawing::SymbolAlias> speed = Manager().FindAlias(u"Speed");
    // held[0] and held[2] are read below, so the test stops here if the list is shorter.
    ASSERT_EQ(held.size(), 3u);

    Reload(AliasFile("\t\t<SymbolAlias Symbol=\"SPD_01\" Alias=\"Rate\" ProcessorNumber=\"5\"/>\r\n"));
    EXPECT_EQ(ResolvedAliases(), (std::vector<std::string>{"Rate=Main.SPD_01"}));
    EXPECT_EQ(Manager().FindAlias(u"Speed"), nullptr);
    EXPECT_NE(Manager().CreateSymbol(StringBuffer(u"Rate.Value[1]")), nullptr);
    EXPECT_EQ(held[0].alias->GetAlias(), u"Speed");
    EXPECT_EQ(StringBuffer(*held[2].description->GetFullName()).ToUtf8(), "Main.MODE_01");
    EXPECT_EQ(speed->GetSymbol(), u"SPD_01");
    // Processor 5's reader is kept, and goes with the manager.
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), u"Open 5 " + Processor5File), 1);
    EXPECT_EQ(*library.liveReaders, 1);
    // held and speed are still alive at this point, yet the count of readers falls to 0: holding
    // an alias or a description does not keep a processor's reader.
    manager.reset();
    EXPECT_EQ(*library.liveReaders, 0);
}

TEST_F(EditorSymbolManagerTest, AnUnreadableFileAtTheStartLeavesNoAliasesAndOffersNoSymbolToBindings)
{
    // Has to come before the first use of Manager(), or the manager would start with the fixture's
    // aliases and keep them.
    files.files.erase(SymbolsPath);
    EXPECT_TRUE(ResolvedAliases().empty());
    EXPECT_EQ(Manager().CreateSymbol(StringBuffer(u"Speed.Value[2]")), nullptr);
    // Starts with one null entry, so the empty result shows that the call clears what the vector
    // held, and does not merely add nothing.
    std::vector<RefCountedPtr<Drawing::ISymbol>> offered(1);
    Manager().GetSymbolsForBinding(offered, nullptr);
    EXPECT_TRUE(offered.empty());
}

} // namespace
