#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingD2D/WindowsBindings/SubStringProperty.h"
#include "DrawingLib/Bindings/IPropertyCollectionObject.h"

namespace Drawing::Windows {

// The sub-strings of a string-interpolate binding: one text property per sub-string, "SubString<n>", with
// numbers never reused while the object lives, so that a binding never moves to another sub-string.
class StringPropertyCollectionObject : public IPropertyCollectionObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringPropertyCollectionObject() = default;
    // A copy has the same names and texts, and a clone of each sub-string's binding.
    StringPropertyCollectionObject(const StringPropertyCollectionObject& other);

    std::vector<PropertyDescriptor*> GetPropertyDescriptors() const override;
    uint32_t GetCount() const override { return static_cast<uint32_t>(_pdCollection.size()); }
    void InsertAt(uint32_t index) override;
    void RemoveAt(uint32_t index) override;
    void SetValueAt(uint32_t index, const StringBuffer& text) override;
    StringBuffer GetValueAt(uint32_t index) const override;
    void NameByPosition() override;

    // "SubStringCount": makes the list n long, adding empty sub-strings at the end or removing the last
    // ones with their bindings.
    uint32_t GetSubStringCount() const noexcept { return GetCount(); }
    void SetSubStringCount(uint32_t count);

private:
    static void GetInstanceDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out);

    std::vector<std::unique_ptr<SubStringProperty>> _pdCollection;
    uint32_t _nextIndex = 0;
};

} // namespace Drawing::Windows
