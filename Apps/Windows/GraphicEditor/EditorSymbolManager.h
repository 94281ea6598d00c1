#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Symbols/SymbolAlias.h"
#include "DrawingLib/Symbols/SymbolDefinition.h"
#include "ProcessorSymbols/ProcDCPLibrary.h"

namespace Drawing {
class IDrawingApplication;
}

namespace Drawing::Windows {

// An alias of the symbol collection together with the description its processor gives of its symbol.
struct ResolvedSymbolAlias {
    RefCountedPtr<SymbolAlias> alias;
    std::shared_ptr<const ProcDCPLibrary::IDCPSymbol> description;
};

// The editor's symbol collector: the aliases of the symbol collection file ("SymbolDefinition"), resolved to
// the processors' symbols through the processor library, and the symbols that bindings and trend runs ask for
// by alias and member path ("Speed.Value[2]"). The collector part polls on its own thread; the aliases, the
// processor readers and the resolved list are the GUI thread's. Everything handed out is counted, so that a
// reload frees nothing its holder still uses.
class EditorSymbolManager : public SymbolCollector {
public:
    // Reads the collection file at once. Files are read through the application; the processor files lie
    // under the setup folder. Nothing given is owned.
    EditorSymbolManager(ISymbolAccessor& accessor, IDrawingApplication& application,
                        ProcDCPLibrary::IProcDCPLibrary& library, StringBuffer setupFolder, const StringBuffer& path);
    ~EditorSymbolManager() override;

    // Reads the aliases anew and resolves them. A file that cannot be read or parsed (one caught half-written)
    // leaves the aliases as they were; nothing is thrown.
    void Reload(const StringBuffer& path);

    // The first alias whose "Alias" is exactly the text, or null.
    RefCountedPtr<SymbolAlias> FindAlias(std::u16string_view alias) const;
    // A new symbol for an alias with an optional member path, named so and carrying the processor's full name;
    // null when the alias, its processor, the symbol or a symbol class of its data type is missing.
    RefCountedPtr<ISymbol> CreateSymbol(const StringBuffer& name);

    RefCountedPtr<ISymbol> LookUpSymbol(const StringBuffer& name) override { return CreateSymbol(name); }
    // The editor offers a new binding no symbol.
    void GetSymbolsForBinding(std::vector<RefCountedPtr<ISymbol>>& out, Binding* binding) override;

    // The aliases whose symbols their processors know, in collection order.
    std::vector<ResolvedSymbolAlias> GetResolvedAliases() const { return _resolvedAliases; }
    RefCountedPtr<SymbolDefinition> GetSymbolDefinition() const { return _symbols; }
    // The reader of a processor's symbol file, opened on first use and kept; null when it cannot be opened.
    ProcDCPLibrary::IProcessorDCP* GetProcessorReader(uint32_t processorNumber);

    // The stored path of a processor's symbol file: setup folder + "\RQ\RQ" + p + "\Quillet_RQ" + p + ".dcp",
    // p in at least two digits.
    static StringBuffer GetProcessorFilePath(const StringBuffer& setupFolder, uint32_t processorNumber);

private:
    void ResolveAliases();

    IDrawingApplication& _application;
    ProcDCPLibrary::IProcDCPLibrary& _library;
    StringBuffer _setupFolder;
    RefCountedPtr<SymbolDefinition> _symbols;
    std::unordered_map<uint32_t, std::unique_ptr<ProcDCPLibrary::IProcessorDCP>> _processorReaders;
    std::vector<ResolvedSymbolAlias> _resolvedAliases;
};

} // namespace Drawing::Windows
