/*
 * Keeps the variables read from a collection file and works out which of them can feed a binding.
 * Reload fills a fresh collection and swaps it in only after a successful read, so lookups never
 * meet a half-filled one. GetCompatibleVariables asks each variable for a direct write first,
 * falls back on trial converter instances, and remembers the value types that passed.
 */
#include "EditorVariableManager.h"

#include <set>

#include "CollectionFile.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

EditorVariableManager::EditorVariableManager(IVariableAccessor& accessor, IDrawingApplication& application,
                                             const StringBuffer& path)
    : VariableManager(accessor), _application(application), _variables(MakeRefCounted<VariableCollection>())
{
    // The initializer has already set an empty collection, so a failed first read leaves a manager
    // without variables, not a null pointer for the loops to follow.
    Reload(path);
}

// The variables go before the manager part stops its thread.
EditorVariableManager::~EditorVariableManager()
{
    _variables.Reset();
}

void EditorVariableManager::Reload(const StringBuffer& path)
{
    auto variables = MakeRefCounted<VariableCollection>();
    if (ReadCollectionFile(_application, path, variables.Get()))
        _variables = std::move(variables);
}

RefCountedPtr<IVariable> EditorVariableManager::FindVariable(std::u16string_view name) const
{
    for (uint32_t i = 0; i < _variables->GetVariableCount(); ++i)
        if (MimicVariable* variable = _variables->GetVariable(i); variable->GetName().View() == name)
            return RefCountedPtr<IVariable>(variable, addRef);
    return nullptr;
}

// Makes one instance of each creatable converter type in turn. A converter counts only if the
// variable accepts it and it can also convert to the target; the first such one ends the search.
bool EditorVariableManager::AcceptsThroughConverter(IVariable* variable, const PropertyDescriptor* target)
{
    std::vector<const Type*> creatable;
    ConvertParams::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        if (type->factory == nullptr)
            continue;
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        ++_converterTests;
        auto* convertParams = dynamic_cast<ConvertParams*>(instance.Get());
        if (convertParams != nullptr && variable->AcceptsConvertParams(convertParams) &&
            convertParams->CanConvertTo(target))
            return true;
    }
    return false;
}

std::vector<RefCountedPtr<IVariable>> EditorVariableManager::GetCompatibleVariables(Binding* binding)
{
    // A copy of the list: a reload while the caller holds it frees none of them.
    const RefCountedPtr<VariableCollection> variables = _variables;
    std::vector<RefCountedPtr<IVariable>> taken;
    // A binding without a target descriptor gets an empty list, whereas a null binding gets every
    // variable.
    const PropertyDescriptor* target = binding != nullptr ? binding->GetTargetPropertyDescriptor() : nullptr;
    // A kind found compatible once is not tested again in this call.
    std::set<int32_t> compatibleKinds;
    for (uint32_t i = 0; i < variables->GetVariableCount(); ++i) {
        MimicVariable* variable = variables->GetVariable(i);
        bool take = binding == nullptr || compatibleKinds.contains(variable->GetValueType());
        // The direct test comes first because it needs no converter instance. Only successes are
        // remembered: with three variables of one type that pass at the second converter, two
        // instances are made, not six, while a type that fails is tested again for each variable.
        if (!take && target != nullptr &&
            (variable->CanWriteDirectly(target) || AcceptsThroughConverter(variable, target))) {
            compatibleKinds.insert(variable->GetValueType());
            take = true;
        }
        if (take)
            taken.emplace_back(variable, addRef);
    }
    return taken;
}

} // namespace Drawing::Windows
