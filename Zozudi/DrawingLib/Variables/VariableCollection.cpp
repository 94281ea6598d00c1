/*
 * Exposes the variables of a collection as one object-collection property. The descriptor works
 * through callbacks that take plain objects, cast them to the collection and call its methods, so
 * edits made through the property notify just like direct calls.
 */
#include "DrawingLib/Variables/VariableCollection.h"

namespace Drawing {

namespace {

VariableCollection* AsCollection(Object* object)
{
    return static_cast<VariableCollection*>(object);
}

const VariableCollection* AsCollection(const Object* object)
{
    return static_cast<const VariableCollection*>(object);
}

// Offers the creatable classes below MimicVariable, which are also the classes that the insert
// callback's cast relies on.
void VariableTypes(const Object*, std::vector<const Type*>& types)
{
    MimicVariable::StaticType.GetCreatableTypes(types);
}

} // namespace

ObjectCollectionPropertyDescriptor& VariableCollection::GetVariablesPD()
{
    // Built on the first call, so the class table below gets a finished descriptor whatever the
    // order of static initialization.
    static ObjectCollectionPropertyDescriptor variablesPD(
        u"Variables", u"", u"COMMON", true, true,
        [](Object* object, uint32_t index, Object* child) {
            // The cast is unchecked: the child must already be a MimicVariable.
            AsCollection(object)->InsertVariable(index, static_cast<MimicVariable*>(child));
        },
        [](Object* object, uint32_t index) {
            AsCollection(object)->RemoveVariableAt(index);
            // Removal has no refusal of its own; a bad index is caught by the list's assertion.
            return true;
        },
        [](const Object* object) { return AsCollection(object)->GetVariableCount(); },
        [](const Object* object, uint32_t index) -> Object* { return AsCollection(object)->GetVariable(index); },
        &VariableTypes);
    return variablesPD;
}

namespace {

struct VariableCollectionDescriptors {
    static inline PropertyDescriptor* const table[] = {&VariableCollection::GetVariablesPD()};
};

using D = VariableCollectionDescriptors;

} // namespace

const Type VariableCollection::StaticType(u"VariableCollection", nullptr, &Object::StaticType, nullptr,
                                          D::table, std::size(D::table));

} // namespace Drawing
