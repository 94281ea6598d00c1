/*
 * Checks symbol lookup over tab-separated declarations of name, full name and type code. One part
 * opens a fixture file through the library, finds symbols in the reader it returns and compares
 * their names, codes, lengths and members. Another gives text straight to the parser to see which
 * lines survive. The last drives the recording library, which takes its texts from memory and logs
 * the calls made on it. A reader has to be obtained before a symbol can be searched for, and a
 * failed open yields null instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "ProcessorSymbols/RecordingProcDCPLibrary.h"
#include "ProcessorSymbols/TextProcDCPLibrary.h"

using namespace ProcDCPLibrary;

namespace {

std::u16string U16(const std::string& text)
{
    // Widens each byte to one unit without decoding, so it suits the ASCII names in these tests
    // only; a two-byte UTF-8 letter would become two wrong units.
    return std::u16string(text.begin(), text.end());
}

std::string Utf8(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

std::u16string FixturePath()
{
    return QString(KOVA_FIXTURES_DIR "/mimics/SETUP/RQ/RQ05/Quillet_RQ05.dcp").toStdU16String();
}

// Keeps the order of the symbols, so comparisons made with the result check order as well as
// content.
std::vector<std::string> Names(const std::vector<std::shared_ptr<const IDCPSymbol>>& symbols)
{
    std::vector<std::string> names;
    for (const auto& symbol : symbols)
        names.push_back(Utf8(symbol->GetName()));
    return names;
}

} // namespace

TEST(TextProcDCPLibrary, FindsDeclaredNamesAndWithThePathFlagMembersAndElements)
{
    TextProcDCPLibrary library;
    std::unique_ptr<IProcessorDCP> reader = library.CreateProcessorDCP(5, FixturePath());
    ASSERT_NE(reader, nullptr);
    struct Case {
        const char* name;
        int32_t flags;
        const char* fullName; // null: not found
        int32_t code;
        uint32_t arrayLength;
    };
    // Indices count from zero and must lie below the declared length: Value has length 4, so [3]
    // is found and [4] is not. A single element reports length 0, as a plain symbol does, and
    // indexing something that is no array, as in SPD_01[2], finds nothing. Malformed paths and an
    // index too large for 32 bits must give null as well.
    const Case cases[] = {
        {"SPD_01", FindDeclared, "Main.SPD_01", 21, 0},
        {"SPD_01", FindPath, "Main.SPD_01", 21, 0},
        // Without the path flag a member or element is not looked for.
        {"SPD_01.Value", FindDeclared, nullptr, 0, 0},
        {"SPD_01.Value[2]", FindDeclared, nullptr, 0, 0},
        {"SPD_01.Value", FindPath, "Main.SPD_01.Value", 4, 4},
        {"SPD_01.Value[2]", FindPath, "Main.SPD_01.Value[2]", 4, 0},
        {"SPD_01.Value[3]", FindPath, "Main.SPD_01.Value[3]", 4, 0},
        {"SPD_01.Value[4]", FindPath, nullptr, 0, 0},
        {"PMP[2].Value", FindPath, "Main.PMP[2].Value", 8, 0},
        {"PMP[2]", FindPath, "Main.PMP[2]", 22, 0},
        {"SPD_01[2].Value", FindPath, nullptr, 0, 0},
        {"SPD_01.Nothing", FindPath, nullptr, 0, 0},
        {"spd_01", FindDeclared, nullptr, 0, 0},
        {"SPD_01..Unit", FindPath, nullptr, 0, 0},
        {"SPD_01.Value[x]", FindPath, nullptr, 0, 0},
        {"SPD_01.Value[2", FindPath, nullptr, 0, 0},
        {"SPD_01.Value[-1]", FindPath, nullptr, 0, 0},
        {"SPD_01.Value[99999999999]", FindPath, nullptr, 0, 0},
        {"", FindPath, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flag " + std::to_string(c.flags));
        const auto symbol = reader->FindSymbol(U16(c.name), c.flags);
        if (c.fullName == nullptr) {
            EXPECT_EQ(symbol, nullptr);
            continue;
        }
        // A fatal check, because the lines below dereference the symbol; a failure here ends the
        // whole test and leaves the later rows unchecked.
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(Utf8(*symbol->GetFullName()), c.fullName);
        EXPECT_EQ(symbol->GetDataTypeCode(), c.code);
        EXPECT_EQ(symbol->GetArrayLength(), c.arrayLength);
        // The name is the text that was searched for, while the full name carries the Main. prefix
        // from the declaration.
        EXPECT_EQ(Utf8(symbol->GetName()), c.name);
    }
}

TEST(TextProcDCPLibrary, DescriptionsListMembersOfStructuresAndOfArrayElementsAndOutliveTheirReader)
{
    // Declared outside the block so that the symbols are used after the reader and the library are
    // destroyed; a symbol that merely pointed into its reader would dangle below.
    std::shared_ptr<const IDCPSymbol> speed;
    std::shared_ptr<const IDCPSymbol> pumps;
    std::shared_ptr<const IDCPSymbol> secondPump;
    {
        TextProcDCPLibrary library;
        std::unique_ptr<IProcessorDCP> reader = library.CreateProcessorDCP(5, FixturePath());
        ASSERT_NE(reader, nullptr);
        speed = reader->FindSymbol(u"SPD_01", FindDeclared);
        pumps = reader->FindSymbol(u"PMP", FindDeclared);
        secondPump = reader->FindSymbol(u"PMP[1]", FindPath);
    }
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(pumps, nullptr);
    ASSERT_NE(secondPump, nullptr);
    EXPECT_EQ(Names(speed->GetMembers()), (std::vector<std::string>{"SPD_01.Unit", "SPD_01.Value"}));
    EXPECT_EQ(speed->GetMembers()[0]->GetDataTypeCode(), 16);
    // An array has elements, each with the members.
    EXPECT_EQ(pumps->GetArrayLength(), 3u);
    EXPECT_TRUE(pumps->GetMembers().empty());
    // Member names are built on the path searched for, index included, and the index also enters
    // the full name: PMP[1] leads to Main.PMP[1].Value.
    EXPECT_EQ(Names(secondPump->GetMembers()), (std::vector<std::string>{"PMP[1].Value"}));
    EXPECT_EQ(Utf8(*secondPump->GetMembers()[0]->GetFullName()), "Main.PMP[1].Value");
}

TEST(TextProcDCPLibrary, LinesThatDoNotReadAreSkippedAndTheRestIsKept)
{
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows, and the A would be read as part of it.
    const std::string text = "\xEF\xBB\xBF"
                             "A\tMain.A\t4\r\n"
                             "\r\n"
                             "# B\tMain.B\t4\n"
                             "C\tMain.C\n"            // two fields
                             "D\tMain.D\t-3\n"        // a sign
                             "E\tMain.E\t4x\n"        // not a number
                             "F[x]\tMain.F\t4\n"      // not a count
                             "G[2].H\tMain.G.H\t4\n"  // an index inside a declaration
                             "\tMain.I\t4\n"          // no name
                             "J\t\t4\n"               // no full name
                             "K\tHaupt.Drehzahl_\xC3\xBC\t5\n"
                             "A\tMain.A2\t6";         // a later line replaces, no line end
    const auto table = ParseDCPText(text);
    std::vector<std::string> names;
    for (const auto& [name, declaration] : *table)
        names.push_back(Utf8(name));
    // A and K remain out of twelve lines that are not blank: the first A is stored and then
    // replaced by the last line, and the others fail to read one by one without ending the parse.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "K"}));
    EXPECT_EQ(Utf8(table->at(u"A").fullName), "Main.A2");
    EXPECT_EQ(table->at(u"K").fullName, u"Haupt.Drehzahl_\u00FC");
}

TEST(TextProcDCPLibrary, AFileThatCannotBeOpenedGivesNoReader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TextProcDCPLibrary library;
    EXPECT_EQ(library.CreateProcessorDCP(7, (folder.path() + "/missing.dcp").toStdU16String()), nullptr);
    // The folder exists, so this differs from the missing file above: a path being present is not
    // enough to get a reader.
    EXPECT_EQ(library.CreateProcessorDCP(7, folder.path().toStdU16String()), nullptr);
}

TEST(RecordingProcDCPLibrary, LogsOpensAndFindsAndCountsLiveReaders)
{
    RecordingProcDCPLibrary library;
    library.texts[5] = "SPD_01\tMain.SPD_01\t4\n";
    // No text is set for 7, so the open fails, yet the log checked below still holds it.
    EXPECT_EQ(library.CreateProcessorDCP(7, u"/x/7.dcp"), nullptr);
    {
        std::unique_ptr<IProcessorDCP> reader = library.CreateProcessorDCP(5, u"/x/5.dcp");
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(*library.liveReaders, 1);
        EXPECT_NE(reader->FindSymbol(u"SPD_01", FindDeclared), nullptr);
    }
    // The count falls when the reader is destroyed at the end of the block, not when the library
    // goes.
    EXPECT_EQ(*library.liveReaders, 0);
    EXPECT_EQ(library.calls, (std::vector<std::u16string>{u"Open 7 /x/7.dcp", u"Open 5 /x/5.dcp"}));
    // Finds have a log apart from the opens; an entry holds the reader's number, the name and the
    // flags, where 0 is FindDeclared.
    EXPECT_EQ(*library.findCalls, (std::vector<std::u16string>{u"Find 5 SPD_01 0"}));
}
