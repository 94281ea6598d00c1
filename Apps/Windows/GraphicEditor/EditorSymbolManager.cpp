/*
 * Turns symbol names into symbol objects by way of a collection of aliases and one .dcp file per
 * processor. The part of a name before its first separator selects an alias, the alias's processor
 * number selects a reader, and the reader describes the symbol behind the alias. Readers are made
 * on first demand and kept by processor number, also across a reload. A reload replaces the alias
 * collection and then rebuilds the list of resolved aliases from it.
 */
#include "EditorSymbolManager.h"

#include <QString>

#include "CollectionFile.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Symbols/Symbol.h"
#include "DrawingLib/Paths.h"

namespace Drawing::Windows {

// The collection starts out empty rather than null, so the look-ups work even when the first
// reload cannot read its file.
EditorSymbolManager::EditorSymbolManager(ISymbolAccessor& accessor, IDrawingApplication& application,
                                         ProcDCPLibrary::IProcDCPLibrary& library, StringBuffer setupFolder,
                                         const StringBuffer& path)
    : SymbolCollector(accessor),
      _application(application),
      _library(library),
      _setupFolder(std::move(setupFolder)),
      _symbols(MakeRefCounted<SymbolDefinition>())
{
    Reload(path);
}

// The resolved list goes first, then the readers, then the aliases; the collector part stops its thread last.
EditorSymbolManager::~EditorSymbolManager()
{
    _resolvedAliases.clear();
    _processorReaders.clear();
    _symbols.Reset();
}

// Reads into a fresh collection and swaps it in only on success; after a failed read the previous
// aliases and their resolved list stay in use.
void EditorSymbolManager::Reload(const StringBuffer& path)
{
    auto symbols = MakeRefCounted<SymbolDefinition>();
    if (!ReadCollectionFile(_application, path, symbols.Get()))
        return;
    _resolvedAliases.clear();
    _symbols = std::move(symbols);
    ResolveAliases();
}

// Processor 3 gives \RQ\RQ03\Quillet_RQ03.dcp below the setup folder. The number is padded to two
// digits, not cut to them: 100 stays 100.
StringBuffer EditorSymbolManager::GetProcessorFilePath(const StringBuffer& setupFolder, uint32_t processorNumber)
{
    // Joined, not formatted: a '%' in a folder that PATHS.ini names must stay a character.
    const StringBuffer number = StringBuffer::Formatted(u"%02u", processorNumber);
    std::u16string tail = u"\\RQ\\RQ";
    tail.append(number.View());
    tail.append(u"\\Quillet_RQ");
    tail.append(number.View());
    tail.append(u".dcp");
    return Drawing::Paths::Below(setupFolder, tail);
}

// The map owns the reader; the caller gets a plain pointer that it must not delete. Null means
// that no reader could be made.
ProcDCPLibrary::IProcessorDCP* EditorSymbolManager::GetProcessorReader(uint32_t processorNumber)
{
    if (const auto it = _processorReaders.find(processorNumber); it != _processorReaders.end())
        return it->second.get();
    const std::string native = ToNativePath(GetProcessorFilePath(_setupFolder, processorNumber).View());
    // The library takes UTF-16 while the native path is a narrow string, which QString reads as
    // UTF-8.
    const QString nativeText = QString::fromStdString(native);
    std::unique_ptr<ProcDCPLibrary::IProcessorDCP> reader = _library.CreateProcessorDCP(
        processorNumber, std::u16string(reinterpret_cast<const char16_t*>(nativeText.utf16()),
                                        static_cast<size_t>(nativeText.size())));
    // A processor whose file cannot be opened is asked again next time.
    if (reader == nullptr)
        return nullptr;
    return _processorReaders.emplace(processorNumber, std::move(reader)).first->second.get();
}

// Aliases without a reader or a matching symbol are skipped, so the result can be shorter than the
// collection and its positions need not match alias indexes.
void EditorSymbolManager::ResolveAliases()
{
    _resolvedAliases.clear();
    for (uint32_t i = 0; i < _symbols->GetAliasCount(); ++i) {
        SymbolAlias* alias = _symbols->GetAlias(i);
        ProcDCPLibrary::IProcessorDCP* reader = GetProcessorReader(alias->GetProcessorNumber());
        if (reader == nullptr)
            continue;
        auto description = reader->FindSymbol(std::u16string(alias->GetSymbol().View()), ProcDCPLibrary::FindDeclared);
        if (description != nullptr)
            _resolvedAliases.push_back({RefCountedPtr<SymbolAlias>(alias, addRef), std::move(description)});
    }
}

// Compares exactly, case included, in collection order: of two equal aliases the first one wins.
RefCountedPtr<SymbolAlias> EditorSymbolManager::FindAlias(std::u16string_view alias) const
{
    for (uint32_t i = 0; i < _symbols->GetAliasCount(); ++i)
        if (SymbolAlias* entry = _symbols->GetAlias(i); entry->GetAlias().View() == alias)
            return RefCountedPtr<SymbolAlias>(entry, addRef);
    return nullptr;
}

// Works from the collection, not from the resolved list, so an alias skipped at the last reload is
// found here once its processor file can be opened. Null when any step fails.
RefCountedPtr<ISymbol> EditorSymbolManager::CreateSymbol(const StringBuffer& name)
{
    const std::u16string_view text = name.View();
    // npos is the largest size_t, so the minimum is the first separator present, or npos when
    // there is none. "Tank[2].Level" splits at 4 into "Tank" and "[2].Level".
    const size_t split = std::min(text.find(u'.'), text.find(u'['));
    const std::u16string_view aliasPart = split == std::u16string_view::npos ? text : text.substr(0, split);
    const std::u16string_view rest = split == std::u16string_view::npos ? std::u16string_view() : text.substr(split);
    RefCountedPtr<SymbolAlias> alias = FindAlias(aliasPart);
    if (alias == nullptr)
        return nullptr;
    ProcDCPLibrary::IProcessorDCP* reader = GetProcessorReader(alias->GetProcessorNumber());
    if (reader == nullptr)
        return nullptr;
    std::u16string symbolName(alias->GetSymbol().View());
    // The rest still starts with its separator, so it is appended as it is: an alias for "Vessel"
    // gives "Vessel[2].Level".
    symbolName += rest;
    const auto description = reader->FindSymbol(symbolName, ProcDCPLibrary::FindPath);
    if (description == nullptr)
        return nullptr;
    // The symbol carries the name as asked for, alias included; the name from the description is
    // set apart from it as the full name.
    RefCountedPtr<ISymbol> symbol =
        Windows::CreateSymbol(name, GetSymbolValueKind(description->GetDataTypeCode()));
    auto* made = dynamic_cast<Symbol*>(symbol.Get());
    if (made == nullptr)
        return nullptr;
    const std::u16string* fullName = description->GetFullName();
    made->SetFullName(fullName != nullptr ? StringBuffer(*fullName) : StringBuffer());
    return symbol;
}

void EditorSymbolManager::GetSymbolsForBinding(std::vector<RefCountedPtr<ISymbol>>& out, Binding*)
{
    out.clear();
}

} // namespace Drawing::Windows
