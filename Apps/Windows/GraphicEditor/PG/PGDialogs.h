#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/RefCountedPtr.h"

class IActionList;
class IEditorProject;

namespace Drawing {
class Binding;
class ISymbol;
class IVariable;
class Object;
class PropertyDescriptor;
class Type;
} // namespace Drawing
namespace Drawing::Windows {
class IEditorKEPClientApplication;
}

namespace PG {

// The dialogs the grid's rows open, as the grid uses them. Each is modal and runs on the GUI thread; the
// owner is an opaque window handle (a QWidget*).

// Edits the binding of one property of one object.
class IBindDialog {
public:
    virtual ~IBindDialog() = default;
    virtual int32_t ShowModal(void* owner, Drawing::Object* object, Drawing::PropertyDescriptor* descriptor) = 0;
};

// Lets the user choose a new object of one of the types; 1 with the new object in chosen, otherwise cancelled.
class IObjectSelectDialog {
public:
    virtual ~IObjectSelectDialog() = default;
    virtual int32_t ShowModal(void* owner, Drawing::Object* initial, const std::vector<const Drawing::Type*>& types,
                              Drawing::RefCountedPtr<Drawing::Object>& chosen) = 0;
};

// Lets the user pick a colour of the project's table; 1 for OK, the choice then written to the colour id the
// dialog was made with.
class IColorDialog {
public:
    virtual ~IColorDialog() = default;
    virtual int32_t ShowModal(void* owner) = 0;
};

// Lets the user choose a processor symbol (the symbol selection dialog); 1 for OK, the choice (possibly null)
// then stored in the symbol reference the dialog was made with.
class ISymbolSelectDialog {
public:
    virtual ~ISymbolSelectDialog() = default;
    virtual int32_t ShowModal(void* owner) = 0;
};

// Lets the user choose a mimic variable (the variable dialog); 1 for OK, the choice (possibly null) then stored
// in the variable reference the dialog was made with.
class IVariableDialog {
public:
    virtual ~IVariableDialog() = default;
    virtual int32_t ShowModal(void* owner) = 0;
};

// How the grid makes its dialogs; a missing factory means the dialog is not available and the click does
// nothing.
struct DialogFactories {
    std::function<std::unique_ptr<IBindDialog>(Drawing::Windows::IEditorKEPClientApplication*, IEditorProject*,
                                               IActionList*)>
        createBindDialog;
    std::function<std::unique_ptr<IObjectSelectDialog>(Drawing::Windows::IEditorKEPClientApplication*,
                                                       IEditorProject*, IActionList*)>
        createClickActionDialog;
    std::function<std::unique_ptr<IColorDialog>(Drawing::Windows::IEditorKEPClientApplication*, IEditorProject*,
                                                Drawing::ColorId& colorId)>
        createColorDialog;
    // (application, project, in/out symbol, the binding edited or null, undo history or null)
    std::function<std::unique_ptr<ISymbolSelectDialog>(Drawing::Windows::IEditorKEPClientApplication*,
                                                       IEditorProject*, Drawing::RefCountedPtr<Drawing::ISymbol>&,
                                                       Drawing::Binding*, IActionList*)>
        createSymbolSelectDialog;
    // (application, project, in/out variable, undo history or null, the binding edited or null): the last two
    // in the other order than the symbol dialog's.
    std::function<std::unique_ptr<IVariableDialog>(Drawing::Windows::IEditorKEPClientApplication*, IEditorProject*,
                                                   Drawing::RefCountedPtr<Drawing::IVariable>&, IActionList*,
                                                   Drawing::Binding*)>
        createVariableDialog;
};

} // namespace PG
