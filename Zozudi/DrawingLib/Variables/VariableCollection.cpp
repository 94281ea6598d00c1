#include "DrawingLib/Variables/VariableCollection.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/Variables/MimicVariable.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Variables/VariableCollection");

namespace {

VariableCollection* AsCollection(Object* object)
{
    return static_cast<VariableCollection*>(object);
}

const VariableCollection* AsCollection(const Object* object)
{
    return static_cast<const VariableCollection*>(object);
}

void VariableTypes(const Object*, std::vector<const Type*>& types)
{
    MimicVariable::StaticType.GetCreatableTypes(types);
}

} // namespace

ObjectCollectionPropertyDescriptor& VariableCollection::GetVariablesPD()
{
    static ObjectCollectionPropertyDescriptor variablesPD(
        u"Variables", u"", u"COMMON", true, true,
        [](Object* object, uint32_t index, Object* child) {
            AsCollection(object)->InsertVariable(index, static_cast<MimicVariable*>(child));
        },
        [](Object* object, uint32_t index) { AsCollection(object)->RemoveVariableAt(index); },
        [](const Object* object) { return AsCollection(object)->GetVariableCount(); },
        [](const Object* object, uint32_t index) -> Object* { return AsCollection(object)->GetVariable(index); },
        &VariableTypes);
    return variablesPD;
}

namespace {

PropertyDescriptor* const variableCollectionTable[] = {&VariableCollection::GetVariablesPD()};

} // namespace

const Type VariableCollection::StaticType(u"VariableCollection", nullptr, &Object::StaticType, nullptr,
                                          variableCollectionTable, 1);

void VariableCollection::InsertVariable(uint32_t index, MimicVariable* variable)
{
    DRAWING_ASSERT(index <= _variables.size(), u"index <= _variables.size()");
    DRAWING_ASSERT(variable != nullptr, u"variable != nullptr");
    const EventArgs args{&GetVariablesPD(), 0, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    _variables.insert(_variables.begin() + index, RefCountedPtr<MimicVariable>(variable, addRef));
    OnPropertyChanged(args);
}

void VariableCollection::RemoveVariableAt(uint32_t index)
{
    DRAWING_ASSERT(index < _variables.size(), u"index < _variables.size()");
    const EventArgs args{&GetVariablesPD(), 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    _variables.erase(_variables.begin() + index);
    OnPropertyChanged(args);
}

} // namespace Drawing
