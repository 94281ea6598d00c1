#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/XmlWriter.h"

namespace Drawing {

class Object;
class PropertyDescriptor;
class Type;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Writes any object tree by reflection, the mirror of XmlObjectReader: value properties as attributes
// (those at their default left out), then one wrapper element per object, object-collection and
// value-collection property that has content. The project and clipboard writers change the hooks.
class XmlObjectWriter : public XmlWriter {
public:
    explicit XmlObjectWriter(UTF8Encoder& encoder);
    virtual ~XmlObjectWriter();

    // With no element name, the object's registered type name is used.
    void WriteObject(Object* object, const char16_t* elementName = nullptr);

protected:
    // The hooks a writer overrides to give a value other text than the descriptor's own. Such a writer also
    // answers, in ChangesValueText and ChangesEntryText, for which descriptors it does: the others take
    // the descriptor's plain text straight into the bytes (GetPlainValueText) without asking the hooks.
    // Asked once per class and descriptor, so the answer must depend on the descriptor alone.
    virtual void GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                        uint32_t index, StringBuffer& text);
    virtual void GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text);
    virtual bool ChangesValueText(const ValuePropertyDescriptor& descriptor) const;
    virtual bool ChangesEntryText(const ValueCollectionPropertyDescriptor& descriptor) const;

private:
    struct PlanEntry;
    struct ValueStep;
    struct ClassPlan;

    // The class's plan, made on its first object: its serializable descriptors in the order that
    // Object::GetPropertyDescriptors gives them, with their names laid out as bytes.
    ClassPlan& GetClassPlan(const Type& type);
    ClassPlan& MakeClassPlan(const Type& type);
    // A value that the plan cannot write alone: per-instance and Missing descriptors, the runtime's list of
    // texts. nameChecked: the name is the descriptor's own and was found valid when the plan was made.
    void WriteValueAttribute(Object* object, ValuePropertyDescriptor* value, bool subStrings, bool nameChecked);
    // The colour's name as ColorPDTraits::ToPlainText writes it at out, or null where it is not plain.
    char* PutColourName(ColorId id, char* out);
    void LearnColourName(ColorId id);
    // A value of the plan that its test did not find at the default (or that has no test).
    void WriteValueEntry(Object* object, const PlanEntry& entry, bool subStrings);
    char* BeginPlainAttribute(const PlanEntry& entry);
    void EndPlainAttribute(char* textEnd);
    // The value's text from GetValueText, escaped; unlessDefault: left out at its default.
    void WriteTextAttribute(const Object* object, const PlanEntry& entry, bool unlessDefault);
    void WriteChildren(Object* object, PropertyDescriptor* descriptor);
    void WritePlannedChildren(Object* object, const PlanEntry& entry);
    void WriteEntries(const Object* object, const PlanEntry& entry);

    StringBuffer _valueText; // reused for every attribute
    std::vector<PropertyDescriptor*> _instanceValues; // reused for every object's per-instance values
    uint32_t _subStringCounter = 0;
    std::unordered_map<const Type*, std::unique_ptr<ClassPlan>> _plans;
    struct RecentPlan {
        const Type* type = nullptr;
        ClassPlan* plan = nullptr;
    };
    static constexpr unsigned RecentPlanBits = 8;
    RecentPlan _recentPlans[size_t(1) << RecentPlanBits];
    // Colour names as PutPlainColorName writes them, by id.
    struct ColourName {
        static constexpr uint8_t Unknown = 0xFF;
        static constexpr uint8_t NotPlain = 0xFE;
        uint8_t length = Unknown;
        char bytes[PlainTextRoom];
    };
    std::vector<ColourName> _colourNames;
};

} // namespace Drawing
