#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProcessorSymbols/ProcDCPLibrary.h"

namespace ProcDCPLibrary {

// A processor library for tests: each processor's symbols come from the text a test gives (in the format of
// TextProcDCPLibrary), a processor without text cannot be opened, and every call is logged as a readable line
// ("Open 5 <path>", "Find 5 SPD_01 0"). It counts the readers alive, so a test sees who releases them.
class RecordingProcDCPLibrary : public IProcDCPLibrary {
public:
    std::unique_ptr<IProcessorDCP> CreateProcessorDCP(uint32_t processorNumber, std::u16string path) override;

    // The file text of a processor, by number.
    std::map<uint32_t, std::string> texts;
    std::vector<std::u16string> calls;
    // Shared with the readers, which may outlive the library in a faulty caller.
    std::shared_ptr<int32_t> liveReaders = std::make_shared<int32_t>(0);
    std::shared_ptr<std::vector<std::u16string>> findCalls = std::make_shared<std::vector<std::u16string>>();
};

} // namespace ProcDCPLibrary
