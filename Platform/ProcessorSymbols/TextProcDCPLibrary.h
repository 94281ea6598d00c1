#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ProcessorSymbols/ProcDCPLibrary.h"

namespace ProcDCPLibrary {

// The processor-symbol files of this system (".dcp"): UTF-8 text (a byte-order mark is skipped), one symbol a
// line, three fields separated by tabs:
//
//     name <TAB> full name <TAB> data-type code
//
// A member is declared under its path ("SPD_01.Value"); an array carries its element count after its name
// ("SPD_01.Limits[4]", declared as "SPD_01.Limits"). Blank lines and lines starting with '#' are skipped, and
// so is a line that does not read as the three fields (a later declaration of a name replaces the earlier).
class TextProcDCPLibrary : public IProcDCPLibrary {
public:
    std::unique_ptr<IProcessorDCP> CreateProcessorDCP(uint32_t processorNumber, std::u16string path) override;
};

// One declared symbol of a file.
struct DCPDeclaration {
    std::u16string fullName;
    int32_t dataTypeCode = 0;
    // 0: not an array.
    uint32_t arrayLength = 0;
};

// The declarations of a file by declared name (indexes removed); shared by a reader and its descriptions.
using DCPTable = std::map<std::u16string, DCPDeclaration, std::less<>>;

// Reads the text of a file; lines that do not read are skipped.
std::shared_ptr<const DCPTable> ParseDCPText(std::string_view utf8);

// Looks a name up in a table, as IProcessorDCP::FindSymbol does.
std::shared_ptr<const IDCPSymbol> FindDCPSymbol(const std::shared_ptr<const DCPTable>& table,
                                                const std::u16string& name, int32_t flags);

} // namespace ProcDCPLibrary
