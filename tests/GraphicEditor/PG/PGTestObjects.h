#pragma once

#include <vector>

#include <memory>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace PGTest {

enum class Shade : int32_t { Light = 0, Dark = 1, Odd = 7 };

// The object a nested-object property holds.
class Leaf : public Drawing::Object {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }
    int32_t size = 1;
};

// A per-object "Caption" in "EXPORTED" that keeps its value itself, as a frame's exported property does;
// it refuses every text while `refuse` is set.
class OwnTextPD : public Drawing::ValuePropertyDescriptor {
public:
    OwnTextPD();
    const char16_t* GetDataTypeName() const override { return u"String"; }
    bool IsNonDefault(const Drawing::Object*) const override { return !value.IsEmpty(); }
    void ResetToDefault(Drawing::Object* object) const override { SetValueFromText(object, u""); }
    bool SetValueFromText(Drawing::Object* object, std::u16string_view text) const override;
    void GetValueText(const Drawing::Object*, Drawing::StringBuffer& text) const override { text = value; }
    Drawing::ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view, Drawing::Object*) const override
    {
        return nullptr;
    }

    mutable Drawing::StringBuffer value;
    bool refuse = false;
};

// A bindable object with a property of every kind the grid shows, in the categories "COMMON", "LAYOUT",
// "MISC", "lower" and none. "Size" refuses 13, "Secret" is a password.
class Gadget : public Drawing::BindableObject {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    Drawing::StringBuffer name;
    int32_t size = 0;
    bool visible = true;
    Shade shade = Shade::Light;
    Drawing::StringBuffer secret;
    Drawing::ColorId fill = 1;
    Drawing::StringBuffer file;
    Drawing::StringBuffer note;
    Drawing::RefCountedPtr<Leaf> leaf;     // no default type
    Drawing::RefCountedPtr<Leaf> defLeaf;  // default type Leaf
    std::vector<Drawing::RefCountedPtr<Leaf>> items;
    std::vector<Drawing::StringBuffer> files;
    std::unique_ptr<OwnTextPD> caption; // listed when set
};

// Another class sharing "Name" and "Visible" ("COMMON") with Gadget; its "Size" is in another category.
class Widget : public Drawing::BindableObject {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    Drawing::StringBuffer name;
    bool visible = true;
    int32_t size = 0;
    Drawing::StringBuffer note;
};

// A binding with no source of values: enough for a property to count as bound.
class PlainBinding : public Drawing::TypedBinding<Drawing::Int32PDTraits> {
public:
    PlainBinding* Clone() const override { return new PlainBinding(*this); }
    const char16_t* GetDescription() const override { return u"Plain."; }
};

// Binds the object's property with a new plain binding, which the object's list holds.
inline void BindPlainly(Drawing::BindableObject* object, const char16_t* property)
{
    auto binding = Drawing::MakeRefCounted<PlainBinding>();
    binding->SetTargetPropertyName(Drawing::StringBuffer(property));
    object->InsertBinding(object->GetBindingCount(), binding.Get());
}

// The descriptor tables, for assertions.
Drawing::PropertyDescriptor* GadgetPD(const char16_t* name);

inline Drawing::RefCountedPtr<Gadget> MakeGadget()
{
    return Drawing::RefCountedPtr<Gadget>(new Gadget(), Drawing::adoptRef);
}
inline Drawing::RefCountedPtr<Widget> MakeWidget()
{
    return Drawing::RefCountedPtr<Widget>(new Widget(), Drawing::adoptRef);
}

} // namespace PGTest
