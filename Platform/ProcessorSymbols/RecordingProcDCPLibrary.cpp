/*
 * Serves symbol lookups from texts held in memory and logs the calls. Opening parses the
 * processor's text into a table, and the reader passes each lookup on that table to FindDCPSymbol.
 * Opens go to calls and lookups to findCalls, so the order between the two kinds is not kept.
 */
#include "ProcessorSymbols/RecordingProcDCPLibrary.h"

#include "ProcessorSymbols/TextProcDCPLibrary.h"

namespace ProcDCPLibrary {

namespace {

std::u16string Number(uint32_t value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

class RecordingProcessorDCP : public IProcessorDCP {
public:
    RecordingProcessorDCP(uint32_t processor, std::shared_ptr<const DCPTable> table,
                          std::shared_ptr<int32_t> liveReaders, std::shared_ptr<std::vector<std::u16string>> calls)
        : _processor(processor), _table(std::move(table)), _liveReaders(std::move(liveReaders)), _calls(std::move(calls))
    {
        ++*_liveReaders;
    }
    ~RecordingProcessorDCP() override { --*_liveReaders; }

    std::shared_ptr<const IDCPSymbol> FindSymbol(const std::u16string& name, int32_t flags) const override
    {
        // Logged before the lookup, so a name that is not found appears too.
        _calls->push_back(u"Find " + Number(_processor) + u" " + name + u" " + Number(static_cast<uint32_t>(flags)));
        return FindDCPSymbol(_table, name, flags);
    }

private:
    uint32_t _processor;
    std::shared_ptr<const DCPTable> _table;
    std::shared_ptr<int32_t> _liveReaders;
    std::shared_ptr<std::vector<std::u16string>> _calls;
};

} // namespace

std::unique_ptr<IProcessorDCP> RecordingProcDCPLibrary::CreateProcessorDCP(uint32_t processorNumber, std::u16string path)
{
    calls.push_back(u"Open " + Number(processorNumber) + u" " + path);
    const auto it = texts.find(processorNumber);
    if (it == texts.end())
        return nullptr;
    // Parsed anew at each open: a later change to texts does not reach a reader already open.
    return std::make_unique<RecordingProcessorDCP>(processorNumber, ParseDCPText(it->second), liveReaders, findCalls);
}

} // namespace ProcDCPLibrary
