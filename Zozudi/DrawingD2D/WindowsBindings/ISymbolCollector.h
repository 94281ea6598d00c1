#pragma once

#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Symbols/ISymbol.h"

namespace Drawing {
class Binding;
class Object;
} // namespace Drawing

namespace Drawing::Windows {

class ISymbolBinding;

// The symbols the playing drawings show: one live symbol object per wanted name, fed from the alarm
// server. GUI thread only.
class ISymbolCollector {
public:
    // Raised with the collector as source when one of its symbols took a new value.
    struct AfterWriteToSymbolEvent {
        using Sender = ISymbolCollector;
        using Argument = ISymbol*;
    };

    virtual ~ISymbolCollector() = default;

    // The collector's symbol of a wanted name (null until its first read), or for another name a symbol
    // read once from the server, not kept; null when the read failed or no symbol class fits.
    virtual RefCountedPtr<ISymbol> GetSymbol(const StringBuffer& name) = 0;
    // The binding once as object (may be null) and once as its symbol interface; each registration is one
    // use of its symbol name, also across edits of the name.
    virtual void RegisterBinding(Object* source, ISymbolBinding* binding) = 0;
    virtual void UnregisterBinding(Object* source, ISymbolBinding* binding) = 0;
    // The named symbol of the editor's loaded symbol data, or null.
    virtual RefCountedPtr<ISymbol> LookUpSymbol(const StringBuffer& name) = 0;
    // The symbols offered to a binding that has none yet.
    virtual void GetSymbolsForBinding(std::vector<RefCountedPtr<ISymbol>>& out, Binding* binding) = 0;
};

} // namespace Drawing::Windows
