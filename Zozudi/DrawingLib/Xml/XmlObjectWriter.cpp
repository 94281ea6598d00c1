#include "DrawingLib/Xml/XmlObjectWriter.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/IPropertyCollectionObject.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlName.h"

DRAWING_ASSERT_SOURCE(u"Xml\\XmlObjectWriter");

namespace Drawing {

// Literals as views: their lengths are known when compiled, not counted for every object written.
using namespace std::string_view_literals;

namespace {

// Bytes written at every use of a name, padded so that the short ones, nearly all, are copied in one
// fixed-size move: the room taken for them has Block bytes more.
class PlannedBytes {
public:
    static constexpr size_t Block = 32;

    PlannedBytes() = default;
    explicit PlannedBytes(std::string bytes) : _size(bytes.size()), _bytes(std::move(bytes))
    {
        _bytes.resize(std::max(_size, Block));
    }

    size_t size() const noexcept { return _size; }
    std::string_view View() const noexcept { return {_bytes.data(), _size}; }
    // The bytes with the padding after them, for PutPadded.
    const char* Padded() const noexcept { return _bytes.data(); }
    uint8_t* PutAt(uint8_t* out) const noexcept { return PutPadded(out, _bytes.data(), _size); }

    // size bytes from bytes at out; bytes has Block bytes to read, and out room for them, even when size is less.
    static uint8_t* PutPadded(uint8_t* out, const char* bytes, size_t size) noexcept
    {
        // Two separate calls, so that the usual one is a fixed-size move rather than a call.
        if (size <= Block)
            std::memcpy(out, bytes, Block);
        else
            std::memcpy(out, bytes, size);
        return out + size;
    }

private:
    size_t _size = 0;
    std::string _bytes;
};

} // namespace

// One serializable descriptor of a class's plan, or the place where a class of the chain adds its
// per-instance descriptors.
struct XmlObjectWriter::PlanEntry {
    PropertyDescriptor* descriptor = nullptr; // null: the per-instance descriptors of instanceType
    const Type* instanceType = nullptr;
    ValuePropertyDescriptor* value = nullptr;
    ObjectPropertyDescriptor* object = nullptr;
    ObjectCollectionPropertyDescriptor* objects = nullptr;
    ValueCollectionPropertyDescriptor* values = nullptr;
    // Values: whether the object's value is at the default, without a virtual call; null to ask the
    // descriptor (no default, no such test, a name that is not written or a list of texts).
    ValuePropertyDescriptor::AtDefaultTest atDefault;
    // Values whose plain text the writer takes as it is: that text without a virtual call.
    ValuePropertyDescriptor::PlainTextPut putPlain = nullptr;
    // Plain colour values: read as ids, their names taken from the writer's own copies.
    const TypedValuePropertyDescriptorBase<ColorPDTraits>* colour = nullptr;
    bool validName = false;
    // Values: the writer writes the descriptor's own text. Value collections: the same for the entries.
    bool plain = false;
    bool validEntryNames = false;
    PlannedBytes open;      // values: ' Name="'; children: "<Name>\r\n"
    PlannedBytes close;     // children: "</Name>\r\n"
    PlannedBytes entryOpen; // value collections: "<Entry Attribute=\""
};

// A value of the plan as an object that does not hold it at its default meets it. The tests of the defaults,
// which every object meets, are a list of their own: most values are left out after the test alone.
struct XmlObjectWriter::ValueStep {
    ValuePropertyDescriptor::PlainTextPut putPlain = nullptr;
    const ValuePropertyDescriptor* value = nullptr;
    const TypedValuePropertyDescriptorBase<ColorPDTraits>* colour = nullptr;
    const char* open = nullptr; // ' Name="', with PlannedBytes::Block bytes to read
    uint32_t openSize = 0;
    uint32_t entry = 0; // its PlanEntry, for the values written another way
};

struct XmlObjectWriter::ClassPlan {
    // Both in the order of the descriptors, each with the places of the per-instance descriptors.
    std::vector<PlanEntry> values;
    std::vector<ValuePropertyDescriptor::AtDefaultTest> tests; // one per value, in the same order
    std::vector<ValueStep> steps;                              // the same
    std::string valueNames; // every value's ' Name="', one after another, and PlannedBytes::Block bytes after
    // The room for every plain text of an object, each with its name and quotes, and for "/>\r\n".
    size_t attributeRoom = 4;
    std::vector<PlanEntry> children;
    PlannedBytes open;  // "<TypeName"
    PlannedBytes close; // "</TypeName>\r\n"
    bool validTypeName = false;
    bool perInstance = false;
    // The runtime's list of texts: its value properties are written as SubString0, SubString1 ...
    bool writesSubStrings = false;
    // Whether objects of the C++ class last seen are lists that name their properties by position: asked of
    // the class once, not cast for every object.
    const std::type_info* checkedClass = nullptr;
    bool namesByPosition = false;
};

namespace {

// Whether a child property has anything to write, for a descriptor whose kind is known. Inline: every object
// asks it of each of its child properties.
inline bool HasPlannedContent(const Object* object, const ObjectPropertyDescriptor* objectDescriptor,
                       const ObjectCollectionPropertyDescriptor* objects, const ValueCollectionPropertyDescriptor* values)
{
    if (objectDescriptor != nullptr)
        return objectDescriptor->GetObject(object) != nullptr;
    if (objects != nullptr)
        return objects->GetCount(object) != 0;
    if (values != nullptr)
        return values->GetCount(object) != 0;
    return false;
}

bool HasContent(const Object* object, PropertyDescriptor* descriptor)
{
    return HasPlannedContent(object, descriptor->AsObjectPD(), descriptor->AsObjectCollectionPD(),
                             descriptor->AsValueCollectionPD());
}

std::string Joined(std::initializer_list<std::string_view> pieces)
{
    std::string bytes;
    for (const std::string_view piece : pieces)
        bytes.append(piece);
    return bytes;
}

uint8_t* Put(uint8_t* out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

} // namespace

XmlObjectWriter::XmlObjectWriter(UTF8Encoder& encoder) : XmlWriter(encoder)
{
    _valueText.ClearAndReserve(143);
}

XmlObjectWriter::~XmlObjectWriter() = default;

// A drawing writes objects of a few classes over and over: their plans are kept at hand by the record's
// address, and the map is asked only when another class took the place.
inline XmlObjectWriter::ClassPlan& XmlObjectWriter::GetClassPlan(const Type& type)
{
    // The records lie a few dozen bytes apart: a multiplicative hash spreads them over the places.
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&type)) * 0x9E3779B97F4A7C15u;
    const RecentPlan& recent = _recentPlans[hash >> (64 - RecentPlanBits)];
    if (recent.type == &type) [[likely]]
        return *recent.plan;
    return MakeClassPlan(type);
}

XmlObjectWriter::ClassPlan& XmlObjectWriter::MakeClassPlan(const Type& type)
{
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&type)) * 0x9E3779B97F4A7C15u;
    RecentPlan& recent = _recentPlans[hash >> (64 - RecentPlanBits)];
    if (const auto found = _plans.find(&type); found != _plans.end()) {
        recent = {&type, found->second.get()};
        return *recent.plan;
    }
    auto plan = std::make_unique<ClassPlan>();
    const std::u16string_view typeName = type.GetTypeName();
    plan->validTypeName = IsValidXmlName(typeName);
    plan->open = PlannedBytes(Joined({"<", GetNameBytes(typeName)}));
    plan->close = PlannedBytes(Joined({"</", GetNameBytes(typeName), ">\r\n"}));
    plan->writesSubStrings = typeName == u"StringPropertyCollectionObject"sv;
    std::vector<const Type*> chain;
    for (const Type* t = &type; t != nullptr; t = t->base)
        chain.push_back(t);
    for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
        for (uint32_t i = 0; i < (*t)->descriptorCount; ++i) {
            PropertyDescriptor* descriptor = (*t)->descriptors[i];
            if (!descriptor->IsSerializable())
                continue;
            PlanEntry planned;
            planned.descriptor = descriptor;
            const std::u16string_view name = descriptor->GetName().View();
            planned.validName = IsValidXmlName(name);
            if ((planned.value = descriptor->AsValuePD()) != nullptr) {
                planned.plain = !ChangesValueText(*planned.value);
                // A list of texts counts its values whether written or not.
                if (planned.validName && !plan->writesSubStrings) {
                    planned.atDefault = planned.value->GetAtDefaultTest();
                    if (planned.plain)
                        planned.putPlain = planned.value->GetPlainTextPut();
                    if (planned.putPlain != nullptr)
                        planned.colour =
                            dynamic_cast<const TypedValuePropertyDescriptorBase<ColorPDTraits>*>(planned.value);
                }
                planned.open = PlannedBytes(Joined({" ", GetNameBytes(name), "=\""}));
            } else {
                planned.object = descriptor->AsObjectPD();
                planned.objects = descriptor->AsObjectCollectionPD();
                planned.values = descriptor->AsValueCollectionPD();
                planned.open = PlannedBytes(Joined({"<", GetNameBytes(name), ">\r\n"}));
                planned.close = PlannedBytes(Joined({"</", GetNameBytes(name), ">\r\n"}));
                if (planned.values != nullptr) {
                    const std::u16string_view element = planned.values->GetEntryElementName();
                    const std::u16string_view attribute = planned.values->GetEntryAttributeName();
                    planned.plain = !ChangesEntryText(*planned.values);
                    planned.validEntryNames = IsValidXmlName(element) && IsValidXmlName(attribute);
                    planned.entryOpen = PlannedBytes(Joined({"<", GetNameBytes(element), " ", GetNameBytes(attribute), "=\""}));
                }
            }
            (planned.value != nullptr ? plan->values : plan->children).push_back(std::move(planned));
        }
        if ((*t)->instanceDescriptors != nullptr) {
            PlanEntry instance;
            instance.instanceType = *t;
            plan->values.push_back(instance);
            plan->children.push_back(std::move(instance));
            plan->perInstance = true;
        }
    }
    // The names of the values lie together, so that the few an object writes share their cache lines.
    std::vector<size_t> nameAt;
    for (const PlanEntry& entry : plan->values) {
        nameAt.push_back(plan->valueNames.size());
        plan->valueNames.append(entry.open.View());
    }
    plan->valueNames.append(PlannedBytes::Block, '\0');
    for (uint32_t i = 0; i < plan->values.size(); ++i) {
        const PlanEntry& entry = plan->values[i];
        plan->tests.push_back(entry.atDefault);
        ValueStep step;
        step.putPlain = entry.putPlain;
        step.value = entry.value;
        step.colour = entry.colour;
        step.open = plan->valueNames.data() + nameAt[i];
        step.openSize = static_cast<uint32_t>(entry.open.size());
        step.entry = i;
        plan->steps.push_back(step);
        if (step.putPlain != nullptr)
            plan->attributeRoom += entry.open.size() + PlannedBytes::Block + PlainTextRoom + 1;
    }
    // Kept only once whole: a plan left half-built by a throw would be found by the next write.
    recent = {&type, _plans.emplace(&type, std::move(plan)).first->second.get()};
    return *recent.plan;
}

void XmlObjectWriter::WriteObject(Object* object, const char16_t* elementName)
{
    ClassPlan& plan = GetClassPlan(object->GetType());
    // The start tag and every plain attribute go into room taken once, and are handed to the buffer at once;
    // a value written another way hands back what was written before it and takes the room again after.
    uint8_t* out = nullptr;
    if (elementName != nullptr) {
        WriteStartElement(elementName);
        out = _encoder.Reserve(plan.attributeRoom);
    } else {
        DRAWING_ASSERT(plan.validTypeName, u"IsValidXmlName(name)");
        DRAWING_ASSERT(_state == WritingElement, u"_state == WritingElement");
        out = _encoder.Reserve(GetIndentRoom() + plan.open.size() + PlannedBytes::Block + plan.attributeRoom);
        out = plan.open.PutAt(PutIndent(out));
        _state = WritingAttributes;
    }
    // The list's properties take the names the file gives them, so that the object matches its file. Such a
    // list is made at run time, so its class has per-instance descriptors: the cast is left to those classes.
    if (plan.perInstance) {
        if (plan.checkedClass != &typeid(*object)) {
            plan.checkedClass = &typeid(*object);
            plan.namesByPosition = dynamic_cast<IPropertyCollectionObject*>(object) != nullptr;
        }
        if (plan.namesByPosition)
            dynamic_cast<IPropertyCollectionObject*>(object)->NameByPosition();
    }

    // Most properties of a drawing are at their default, and most others numbers, names and flags: the plan's
    // functions answer both for nearly all, and the plain text goes into the room straight after the name.
    // Walked by pointers held in locals, so that the calls through the tests do not make the loop read the
    // lists' places again.
    const ValuePropertyDescriptor::AtDefaultTest* const testsEnd = plan.tests.data() + plan.tests.size();
    const ValueStep* nextStep = plan.steps.data();
    for (const ValuePropertyDescriptor::AtDefaultTest* test = plan.tests.data(); test != testsEnd; ++test, ++nextStep) {
        if (*test && (*test)(object))
            continue;
        const ValueStep& step = *nextStep;
        if (step.putPlain != nullptr) {
            char* const text = reinterpret_cast<char*>(PlannedBytes::PutPadded(out, step.open, step.openSize));
            char* const end = step.colour != nullptr ? PutColourName(step.colour->GetValue(object), text)
                                                     : step.putPlain(*step.value, object, text);
            if (end != nullptr) {
                *end = '"';
                out = reinterpret_cast<uint8_t*>(end + 1);
                continue;
            }
        }
        _encoder.Commit(out);
        const PlanEntry& entry = plan.values[step.entry];
        if (step.putPlain != nullptr)
            WriteTextAttribute(object, entry, !entry.atDefault);
        else
            WriteValueEntry(object, entry, plan.writesSubStrings);
        out = _encoder.Reserve(plan.attributeRoom);
    }
    if (const auto* missing = object->GetMissingPropertyDescriptors()) {
        _encoder.Commit(out);
        for (MissingValuePropertyDescriptor* value : *missing) {
            if (value->IsSerializable())
                WriteValueAttribute(object, value, plan.writesSubStrings, false);
        }
        out = _encoder.Reserve(plan.attributeRoom);
    }

    bool hasChildren = false;
    std::vector<PropertyDescriptor*> instance;
    for (const PlanEntry& entry : plan.children) {
        if (hasChildren)
            break;
        if (entry.descriptor != nullptr) {
            hasChildren = HasPlannedContent(object, entry.object, entry.objects, entry.values);
            continue;
        }
        instance.clear();
        entry.instanceType->instanceDescriptors(object, instance);
        for (PropertyDescriptor* descriptor : instance) {
            if (descriptor->IsSerializable() && descriptor->AsValuePD() == nullptr)
                hasChildren = hasChildren || HasContent(object, descriptor);
        }
    }

    if (!hasChildren && elementName == nullptr) {
        // An element with nothing inside, nearly every one: "/>" in the same room.
        out = Put(out, "/>\r\n"sv);
        _encoder.Commit(out);
        _state = WritingElement;
        return;
    }
    _encoder.Commit(out);
    if (hasChildren) {
        CloseStartTag();
        for (const PlanEntry& entry : plan.children) {
            if (entry.descriptor != nullptr) {
                WritePlannedChildren(object, entry);
                continue;
            }
            instance.clear();
            entry.instanceType->instanceDescriptors(object, instance);
            for (PropertyDescriptor* descriptor : instance) {
                if (descriptor->IsSerializable() && descriptor->AsValuePD() == nullptr)
                    WriteChildren(object, descriptor);
            }
        }
    }
    if (elementName != nullptr)
        WriteEndElement(elementName);
    else
        WriteEndTag(plan.close.View());
}

// Numbers, names and flags are most attributes of a drawing: one call gives their text as bytes, and only
// other texts are asked for as UTF-16 and escaped.
void XmlObjectWriter::WriteValueEntry(Object* object, const PlanEntry& entry, bool subStrings)
{
    if (entry.value == nullptr) {
        _instanceValues.clear();
        entry.instanceType->instanceDescriptors(object, _instanceValues);
        for (PropertyDescriptor* descriptor : _instanceValues) {
            if (!descriptor->IsSerializable())
                continue;
            if (ValuePropertyDescriptor* value = descriptor->AsValuePD())
                WriteValueAttribute(object, value, subStrings, false);
        }
        return;
    }
    if (subStrings) {
        WriteValueAttribute(object, entry.value, subStrings, entry.validName);
        return;
    }
    if (!entry.validName)
        return;
    // With the plan's test asked already, the value is not at its default.
    const bool unlessDefault = !entry.atDefault;
    if (!entry.plain) {
        WriteTextAttribute(object, entry, unlessDefault);
        return;
    }
    char* const text = BeginPlainAttribute(entry);
    char* end = nullptr;
    const PlainValue answer = entry.value->GetPlainValueText(object, text, end);
    if (answer == PlainValue::Written)
        EndPlainAttribute(end);
    else if (answer == PlainValue::NotPlain)
        WriteTextAttribute(object, entry, false);
}

// The name goes into the buffer first and the plain text straight after it, at the pointer returned (room for
// PlainTextRoom bytes); nothing counts as written until EndPlainAttribute, so a text that is not plain leaves
// no trace.
char* XmlObjectWriter::BeginPlainAttribute(const PlanEntry& entry)
{
    uint8_t* out = _encoder.Reserve(entry.open.size() + PlannedBytes::Block + PlainTextRoom + 1);
    return reinterpret_cast<char*>(entry.open.PutAt(out));
}

void XmlObjectWriter::EndPlainAttribute(char* textEnd)
{
    *textEnd++ = '"';
    _encoder.Commit(reinterpret_cast<uint8_t*>(textEnd));
}

void XmlObjectWriter::WriteValueAttribute(Object* object, ValuePropertyDescriptor* value, bool subStrings,
                                          bool nameChecked)
{
    // A copy only where the name changes: most objects write many properties.
    const StringBuffer* attributeName = &value->GetName();
    StringBuffer subStringName;
    if (subStrings && *attributeName != u"SubStringCount") {
        subStringName = StringBuffer::Formatted(u"SubString%d", _subStringCounter++);
        attributeName = &subStringName;
        // The binding follows its property to the name the file gives it.
        if (auto* bindable = dynamic_cast<BindableObject*>(object)) {
            if (Binding* binding = bindable->FindBinding(value->GetName().View()))
                binding->SetTargetPropertyName(subStringName);
        }
    }
    if (value->HasDefaultValue() && !value->IsNonDefault(object))
        return;
    // A name that could not be read back is never written (the reader refuses such names too).
    if ((!nameChecked || attributeName != &value->GetName()) && !IsValidXmlName(attributeName->View()))
        return;
    GetValueText(object, value, _valueText);
    // The value is taken up to a null unit, as a text of the file cannot hold one.
    WriteCheckedAttribute(attributeName->View(), _valueText.GetText());
}

void XmlObjectWriter::WriteTextAttribute(const Object* object, const PlanEntry& entry, bool unlessDefault)
{
    ValuePropertyDescriptor* value = entry.value;
    if (unlessDefault && value->HasDefaultValue() && !value->IsNonDefault(object))
        return;
    GetValueText(object, value, _valueText);
    // The value is taken up to a null unit, as a text of the file cannot hold one.
    WriteEscapedAttribute(entry.open.View(), _valueText.GetText());
}

// A drawing uses a few colours many times: each name is asked of the registry once per writer, under its lock.
inline char* XmlObjectWriter::PutColourName(ColorId id, char* out)
{
    if (id >= _colourNames.size() || _colourNames[id].length == ColourName::Unknown) [[unlikely]]
        LearnColourName(id);
    const ColourName& name = _colourNames[id];
    if (name.length == ColourName::NotPlain)
        return nullptr;
    // The whole room at once, one fixed-size move; out has as much.
    std::memcpy(out, name.bytes, sizeof name.bytes);
    return out + name.length;
}

void XmlObjectWriter::LearnColourName(ColorId id)
{
    if (id >= _colourNames.size())
        _colourNames.resize(static_cast<size_t>(id) + 1);
    ColourName& name = _colourNames[id];
    char* const end = ColorNames::PutPlainColorName(id, name.bytes, PlainTextRoom);
    name.length = end != nullptr ? static_cast<uint8_t>(end - name.bytes) : ColourName::NotPlain;
}

void XmlObjectWriter::WriteChildren(Object* object, PropertyDescriptor* descriptor)
{
    if (!HasContent(object, descriptor))
        return;
    const char16_t* name = descriptor->GetName().GetText();
    WriteStartElement(name);
    CloseStartTag();
    if (ObjectPropertyDescriptor* objectDescriptor = descriptor->AsObjectPD()) {
        WriteObject(objectDescriptor->GetObject(object));
    } else if (ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD()) {
        const uint32_t count = collection->GetCount(object);
        for (uint32_t i = 0; i < count; ++i) {
            _subStringCounter = 0;
            WriteObject(collection->GetItem(object, i));
        }
    } else if (ValueCollectionPropertyDescriptor* values = descriptor->AsValueCollectionPD()) {
        const uint32_t count = values->GetCount(object);
        for (uint32_t i = 0; i < count; ++i) {
            WriteStartElement(values->GetEntryElementName());
            GetCollectionEntryText(object, values, i, _valueText);
            WriteAttribute(values->GetEntryAttributeName(), _valueText.GetText());
            WriteEndElement(values->GetEntryElementName());
        }
    }
    WriteEndElement(name);
}

void XmlObjectWriter::WritePlannedChildren(Object* object, const PlanEntry& entry)
{
    if (!HasPlannedContent(object, entry.object, entry.objects, entry.values))
        return;
    // The wrapper's start tag and its end of line at once, as WriteStartElement and CloseStartTag write them.
    DRAWING_ASSERT(entry.validName, u"IsValidXmlName(name)");
    DRAWING_ASSERT(_state == WritingElement, u"_state == WritingElement");
    uint8_t* out = _encoder.Reserve(GetIndentRoom() + entry.open.size() + PlannedBytes::Block);
    _encoder.Commit(entry.open.PutAt(PutIndent(out)));
    ++_indent;
    if (entry.object != nullptr) {
        WriteObject(entry.object->GetObject(object));
    } else if (entry.objects != nullptr) {
        const uint32_t count = entry.objects->GetCount(object);
        for (uint32_t i = 0; i < count; ++i) {
            _subStringCounter = 0;
            WriteObject(entry.objects->GetItem(object, i));
        }
    } else if (entry.values != nullptr) {
        WriteEntries(object, entry);
    }
    WriteEndTag(entry.close.View());
}

// Each entry is one line, "<Entry Attribute="text"/>", laid out in the buffer at once.
void XmlObjectWriter::WriteEntries(const Object* object, const PlanEntry& entry)
{
    ValueCollectionPropertyDescriptor* values = entry.values;
    DRAWING_ASSERT(entry.validEntryNames, u"IsValidXmlName(name)");
    const uint32_t count = values->GetCount(object);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* out = _encoder.Reserve(GetIndentRoom() + entry.entryOpen.size() + PlannedBytes::Block +
                                        PlainTextRoom + 5);
        out = entry.entryOpen.PutAt(PutIndent(out));
        if (entry.plain) {
            if (char* end = values->GetPlainEntryText(object, i, reinterpret_cast<char*>(out))) {
                _encoder.Commit(Put(reinterpret_cast<uint8_t*>(end), "\"/>\r\n"sv));
                continue;
            }
        }
        GetCollectionEntryText(object, values, i, _valueText);
        // The value is taken up to a null unit, as a text of the file cannot hold one.
        const std::u16string_view text(_valueText.GetText());
        _encoder.Commit(out);
        out = PutEscapedValue(text, _encoder.Reserve(6 * text.size() + 5));
        _encoder.Commit(Put(out, "\"/>\r\n"sv));
    }
}

void XmlObjectWriter::GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                             uint32_t index, StringBuffer& text)
{
    descriptor->GetEntryText(object, index, text);
}

void XmlObjectWriter::GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text)
{
    descriptor->GetValueText(object, text);
}

bool XmlObjectWriter::ChangesValueText(const ValuePropertyDescriptor&) const
{
    return false;
}

bool XmlObjectWriter::ChangesEntryText(const ValueCollectionPropertyDescriptor&) const
{
    return false;
}

} // namespace Drawing
