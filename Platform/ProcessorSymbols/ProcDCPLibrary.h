#pragma once
// Stands in for the maker's closed processor-symbol library: the operations the editor's symbol manager and
// symbol dialog call, over a text format of our own (TextProcDCPLibrary.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ProcDCPLibrary {

// The description of one symbol of a processor, or of one member or array element reached through a path.
// Immutable; it stays valid after the reader that found it is gone. Any thread.
class IDCPSymbol {
public:
    virtual ~IDCPSymbol() = default;

    // The name as it was looked up ("SPD_01.Value[2]").
    virtual const std::u16string& GetName() const = 0;
    // The full name the processor gives it ("Main.SPD_01.Value[2]").
    virtual const std::u16string* GetFullName() const = 0;
    // The processor's data-type code.
    virtual int32_t GetDataTypeCode() const = 0;
    // The members of a structure, in name order, each named by its path from this symbol's name.
    virtual std::vector<std::shared_ptr<const IDCPSymbol>> GetMembers() const = 0;
    // The element count of an array, 0 for anything else; element i is found as the name followed by "[i]".
    virtual uint32_t GetArrayLength() const = 0;
};

// Flags of IProcessorDCP::FindSymbol.
enum FindFlags : int32_t {
    // Only a symbol declared under exactly that name.
    FindDeclared = 0,
    // Also member paths (".Member") and array elements ("[3]").
    FindPath = 1,
};

// The symbols of one processor, read once when it was opened. GUI thread.
class IProcessorDCP {
public:
    virtual ~IProcessorDCP() = default;
    // Empty when the processor has no such symbol. Names compare code unit by code unit.
    virtual std::shared_ptr<const IDCPSymbol> FindSymbol(const std::u16string& name, int32_t flags) const = 0;
};

// Opens processor symbol files.
class IProcDCPLibrary {
public:
    virtual ~IProcDCPLibrary() = default;
    // The reader of the processor's file at the native path (UTF-16), owned by the caller; null when the file
    // cannot be opened.
    virtual std::unique_ptr<IProcessorDCP> CreateProcessorDCP(uint32_t processorNumber, std::u16string path) = 0;
};

} // namespace ProcDCPLibrary
