/*
 * Clicks the symbol and variable rows of a property grid and checks what their dialogs are given,
 * what a choice writes and what the undo history records. Display, a bindable object made for
 * these tests, offers one property of each kind through a static descriptor table. The fixture
 * replaces both dialog factories with lambdas that log their arguments in calls and return a
 * scripted dialog. The factories read result, symbolChoice and variableChoice as the dialog is
 * made, so a test sets these before ClickRow.
 */
#include "PropertyGridFixture.h"

#include "DrawingD2D/WindowsBindings/SymbolValueBinding.h"
#include "DrawingD2D/WindowsBindings/VariableBinding.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/Symbols/TypedSymbol.h"
#include "DrawingLib/Variables/TypedVariable.h"
#include "PG/PGSymbolItem.h"
#include "PG/PGVariableItem.h"

using namespace Drawing;
using namespace PGTest;

namespace {

// An object with a symbol and a variable property.
class Display : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RefCountedPtr<ISymbol> symbol;
    RefCountedPtr<IVariable> variable;
};

Display* AsDisplay(Object* o)
{
    return static_cast<Display*>(o);
}
const Display* AsDisplay(const Object* o)
{
    return static_cast<const Display*>(o);
}

// Declared ahead of the descriptors because their setters look themselves up by name, while the
// table that is searched can only be defined after them.
PropertyDescriptor* DisplayPD(const char16_t* name);

struct DisplayDescriptors {
    static inline TypedObjectPropertyDescriptor<ISymbol> symbolPD{
        u"Symbol", nullptr, u"COMMON", true, true, nullptr,
        [](const Object* o) { return AsDisplay(o)->symbol.Get(); },
        [](Object* o, ISymbol* symbol) {
            // The write sits between the two notifications, so a listener can still read the old
            // symbol at the first and finds the new one at the second.
            o->OnPropertyChanging({DisplayPD(u"Symbol"), -1, -1});
            // The setter receives a raw pointer, so addRef takes a reference for the member;
            // without it the member would later release one it never took.
            AsDisplay(o)->symbol = RefCountedPtr<ISymbol>(symbol, addRef);
            o->OnPropertyChanged({DisplayPD(u"Symbol"), -1, -1});
        }};
    static inline TypedObjectPropertyDescriptor<IVariable> variablePD{
        u"Variable", nullptr, u"COMMON", true, true, nullptr,
        [](const Object* o) { return AsDisplay(o)->variable.Get(); },
        [](Object* o, IVariable* variable) {
            o->OnPropertyChanging({DisplayPD(u"Variable"), -1, -1});
            AsDisplay(o)->variable = RefCountedPtr<IVariable>(variable, addRef);
            o->OnPropertyChanged({DisplayPD(u"Variable"), -1, -1});
        }};
    static inline PropertyDescriptor* const table[] = {&symbolPD, &variablePD};
};

// Searches the table in order and gives null for a name that is not in it. The setters call it
// only when a value is written.
PropertyDescriptor* DisplayPD(const char16_t* name)
{
    for (PropertyDescriptor* pd : DisplayDescriptors::table)
        if (pd->GetName() == name)
            return pd;
    return nullptr;
}

const Type Display::StaticType(u"PgDisplay", nullptr, &BindableObject::StaticType,
                               [] { return static_cast<Object*>(new Display()); }, DisplayDescriptors::table,
                               std::size(DisplayDescriptors::table));

RefCountedPtr<ISymbol> MakeSymbol()
{
    return MakeRefCounted<DoubleSymbol>();
}
RefCountedPtr<IVariable> MakeVariable()
{
    return MakeRefCounted<FloatVariable>();
}

// A dialog that logs how it was made and answers as scripted, choosing the scripted object on OK.
template <typename Interface, typename C>
class ScriptedChoiceDialog : public Interface {
public:
    // Keeps the caller's pointer by reference, so that pointer must outlive the dialog; result and
    // choice are copies, fixed from here on.
    ScriptedChoiceDialog(RefCountedPtr<C>& value, int32_t result, RefCountedPtr<C> choice)
        : _value(value), _result(result), _choice(std::move(choice))
    {
    }
    int32_t ShowModal(void*) override
    {
        // Only 1 writes the choice, even a null one. With any other result, such as the 2 used
        // below, the caller's pointer keeps the value the dialog opened on.
        if (_result == 1)
            _value = _choice;
        return _result;
    }

private:
    RefCountedPtr<C>& _value;
    int32_t _result;
    RefCountedPtr<C> _choice;
};

// What a factory was given, noted before ShowModal can replace the value. The pointers hold no
// reference and serve only to compare identity.
struct DialogCall {
    Object* initial = nullptr;
    Binding* binding = nullptr;
    IActionList* history = nullptr;
};

class SymbolAndVariableRowsTest : public PropertyGridTest {
protected:
    SymbolAndVariableRowsTest()
    {
        dialogs.createSymbolSelectDialog = [this](auto*, IEditorProject*, RefCountedPtr<ISymbol>& symbol,
                                                  Binding* binding, IActionList* actions) {
            calls.push_back({symbol.Get(), binding, actions});
            return std::make_unique<ScriptedChoiceDialog<PG::ISymbolSelectDialog, ISymbol>>(symbol, result, symbolChoice);
        };
        // This factory takes the history before the binding, the symbol factory the other way
        // round; both log them in the order of DialogCall.
        dialogs.createVariableDialog = [this](auto*, IEditorProject*, RefCountedPtr<IVariable>& variable,
                                              IActionList* actions, Binding* binding) {
            calls.push_back({variable.Get(), binding, actions});
            return std::make_unique<ScriptedChoiceDialog<PG::IVariableDialog, IVariable>>(variable, result,
                                                                                        variableChoice);
        };
    }

    PG::ObjectItemFromPD* ClickRow(const std::string& name)
    {
        auto* row = RowAs<PG::ObjectItemFromPD>(name);
        // An ASSERT cannot be used in a function that returns a value, so a missing row is
        // reported here and the click is skipped by the check below.
        EXPECT_NE(row, nullptr) << name;
        if (row != nullptr)
            row->OnValueClick(Drawing::Windows::LeftMouseButton, {}, {}, 0, 0);
        return row;
    }

    int32_t result = 1;
    RefCountedPtr<ISymbol> symbolChoice;
    RefCountedPtr<IVariable> variableChoice;
    std::vector<DialogCall> calls;
};

TEST_F(SymbolAndVariableRowsTest, EachDialogGetsTheSharedValueTheBindingAndTheHistory)
{
    auto symbolBinding = MakeRefCounted<Windows::SymbolValueBinding>();
    auto variableBinding = MakeRefCounted<Windows::VariableBinding>();
    Show(Objects({symbolBinding.Get()}));
    ASSERT_NE(RowAs<PG::SymbolItem>("Symbol"), nullptr);
    // Both dialogs are cancelled, so nothing is written and the history must still be empty at the
    // end.
    result = 2;
    ClickRow("Symbol");
    Show(Objects({variableBinding.Get()}));
    ASSERT_NE(RowAs<PG::VariableItem>("Variable"), nullptr);
    ClickRow("Variable");
    // Stops the test here if a click opened no dialog, as calls[0] and calls[1] are read below.
    ASSERT_EQ(calls.size(), 2u);
    for (const DialogCall& call : calls) {
        EXPECT_EQ(call.history, history.Get());
        EXPECT_EQ(call.initial, nullptr);
    }
    EXPECT_EQ(calls[0].binding, symbolBinding.Get());
    EXPECT_EQ(calls[1].binding, variableBinding.Get());
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(SymbolAndVariableRowsTest, TheDialogOpensOnTheValueOnlyWhenEveryObjectSharesIt)
{
    auto shared = MakeSymbol();
    auto a = MakeRefCounted<Display>();
    auto b = MakeRefCounted<Display>();
    a->symbol = shared;
    b->symbol = shared;
    Show(Objects({a.Get(), b.Get()}));
    result = 2;
    ClickRow("Symbol");
    // Set directly, with no notification and no new Show, so the second click finds the difference
    // only if the row compares the objects' values at the time of the click.
    b->symbol = MakeSymbol();
    ClickRow("Symbol");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].initial, shared.Get());
    // The selected objects are Displays, not bindings, so the dialog gets null for the binding.
    EXPECT_EQ(calls[0].binding, nullptr);
    EXPECT_EQ(calls[1].initial, nullptr);
}

TEST_F(SymbolAndVariableRowsTest, NoChangeRecordsNothingButTheRowStillOpensAndCloses)
{
    auto shared = MakeSymbol();
    auto a = MakeRefCounted<Display>();
    auto b = MakeRefCounted<Display>();
    a->symbol = shared;
    b->symbol = shared;
    a->variable = MakeVariable();
    b->variable = MakeVariable();
    // Each case ends with the value the dialog opened on: the shared symbol chosen again, a
    // cancelled dialog, or none chosen where none was offered.
    struct Case {
        const char* label;
        const char* row;
        int32_t result;
        bool chooseShared; // else the choice is none
    };
    const Case cases[] = {
        {"the same symbol", "Symbol", 1, true},
        {"a cancelled symbol dialog", "Symbol", 2, false},
        // The variables differ: the dialog opens on none, and none is chosen.
        {"no variable for differing ones", "Variable", 1, false},
    };
    Show(Objects({a.Get(), b.Get()}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        result = c.result;
        symbolChoice = c.chooseShared ? shared : nullptr;
        variableChoice = nullptr;
        auto* row = RowAs<PG::ObjectItemFromPD>(c.row);
        ASSERT_NE(row, nullptr);
        // The grid is shown once for all cases, so a row may already be open from an earlier one:
        // the Symbol row opens in the first case and closes in the second. The check is therefore
        // against the state just before the click.
        const bool expanded = row->IsExpanded();
        ClickRow(c.row);
        EXPECT_TRUE(history->IsEmpty());
        EXPECT_NE(row->IsExpanded(), expanded);
        EXPECT_EQ(a->symbol, shared);
        // A null choice over differing variables counts as no change; were it written, both
        // objects would lose their own variable.
        EXPECT_NE(a->variable, nullptr);
        EXPECT_NE(b->variable, nullptr);
    }
}

TEST_F(SymbolAndVariableRowsTest, AChoiceIsOneStepThatUndoesToEachObjectsOwnValue)
{
    auto a = MakeRefCounted<Display>();
    auto b = MakeRefCounted<Display>();
    // The tests compare pointers, and each Make call creates a new object, so every value here can
    // be told from the others. b is left without a symbol on purpose.
    const auto symbolA = MakeSymbol();
    const auto variableA = MakeVariable();
    const auto variableB = MakeVariable();
    a->symbol = symbolA;
    a->variable = variableA;
    b->variable = variableB;
    Show(Objects({a.Get(), b.Get()}));
    symbolChoice = MakeSymbol();
    variableChoice = MakeVariable();
    ClickRow("Symbol");
    ClickRow("Variable");
    EXPECT_EQ(a->symbol, symbolChoice);
    EXPECT_EQ(b->symbol, symbolChoice);
    EXPECT_EQ(a->variable, variableChoice);
    EXPECT_EQ(b->variable, variableChoice);
    // Two clicks on two objects each make two steps, not four: one step covers every selected
    // object.
    ASSERT_EQ(history->GetCurrentIndex(), 2u);
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Change Variable variable.");
    history->Undo();
    // The step kept a value per object, so a and b get back different variables although both had
    // received the same choice.
    EXPECT_EQ(a->variable, variableA);
    EXPECT_EQ(b->variable, variableB);
    // After one undo Last gives the step before the undone one, here the symbol change.
    EXPECT_EQ(Utf8(history->Last()->GetDisplayName()), "Change Symbol symbol.");
    history->Undo();
    EXPECT_EQ(a->symbol, symbolA);
    // b had no symbol before the choice, so undo must bring back null rather than the symbol of a.
    EXPECT_EQ(b->symbol, nullptr);
    history->Redo();
    EXPECT_EQ(b->symbol, symbolChoice);
}

TEST_F(SymbolAndVariableRowsTest, WithoutAHistoryTheChoiceIsWrittenAtOnce)
{
    auto a = MakeRefCounted<Display>();
    // Makes the grid anew without a history, before Show fills it. The fixture's own history still
    // exists, which lets the end of the test check that nothing reached it.
    MakeGrid(false);
    Show(Objects({a.Get()}));
    symbolChoice = MakeSymbol();
    ClickRow("Symbol");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].history, nullptr);
    EXPECT_EQ(a->symbol, symbolChoice);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(SymbolAndVariableRowsTest, TheRowsAreNeverEditedInPlace)
{
    auto a = MakeRefCounted<Display>();
    Show(Objects({a.Get()}));
    result = 2;
    EXPECT_TRUE(RowAs<PG::SymbolItem>("Symbol")->IsReadOnly());
    EXPECT_TRUE(RowAs<PG::VariableItem>("Variable")->IsReadOnly());
    // Pressing the value opens the dialog, counted once in calls, instead of an editor within the
    // row; the result of 2 leaves the object as it was.
    PressValue("Symbol");
    EXPECT_EQ(grid->GetInplace(), nullptr);
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
