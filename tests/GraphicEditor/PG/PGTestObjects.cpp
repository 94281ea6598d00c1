/*
 * Defines the objects that the property grid tests edit, by giving Leaf, Gadget and Widget their
 * property tables and runtime types. A table entry either points at a field directly or goes
 * through callbacks that change the object and raise the notices around the change. Those
 * callbacks find their own descriptor by name through GadgetPD, which searches the gadget's table,
 * so the names in both places must agree. A gadget may also carry a caption descriptor of its own,
 * which is added per object and is not in the table.
 */
#include "PGTestObjects.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FileFilter.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"

using namespace Drawing;

namespace PGTest {

namespace {

// The cast is unchecked, so the object must really be a Gadget. That holds for the callbacks here
// because they are attached only to Gadget's type and table.
Gadget* AsGadget(Object* o)
{
    return static_cast<Gadget*>(o);
}
const Gadget* AsGadget(const Object* o)
{
    return static_cast<const Gadget*>(o);
}

constexpr char16_t ShadeTypeName[] = u"Shade";
// No length is passed along with these arrays, so the entry with the null name marks the end and
// must stay last.
constexpr EnumNameValuePair ShadeNames[] = {{u"Light", 0}, {u"Dark", 1}, {nullptr, 0}};
// "Odd" has a value the grid's list does not offer: the text form still names it.
constexpr EnumNameValuePair ShadeTextNames[] = {{u"Light", 0}, {u"Dark", 1}, {u"Odd", 7}, {nullptr, 0}};
// The base is given the longer list for text, while this function hides the base's and returns the
// shorter one. A value of 7 therefore reads "Odd" though the list offers only "Light" and "Dark".
// The function is static, so it takes effect only where ShadePDTraits itself is named.
struct ShadePDTraits : EnumPDTraits<Shade, ShadeTypeName, ShadeTextNames> {
    static const EnumNameValuePair* GetEnumNameValuePairs() { return ShadeNames; }
};

// Refuses 13, as a property whose setter checks its range would.
struct SizePDTraits : Int32PDTraits {
    static bool FromString(std::u16string_view text, int32_t& value)
    {
        // Parses into a local so that a refused text leaves the caller's value alone: "13" returns
        // false and writes nothing, "14" stores 14.
        int32_t parsed = 0;
        if (!Int32PDTraits::FromString(text, parsed) || parsed == 13)
            return false;
        value = parsed;
        return true;
    }
};

class SecretPD : public StaticValuePropertyDescriptor<StringPDTraits> {
public:
    using StaticValuePropertyDescriptor<StringPDTraits>::StaticValuePropertyDescriptor;
    bool IsSecret() const override { return true; }
};

void ImageFilter(FileFilter& filter)
{
    // Static because the filter keeps a pointer to the array after this function returns. The
    // count below must match its length.
    static const FileFilterEntry entries[] = {{u"Images", u"*.png"}};
    filter.entries = entries;
    filter.count = 1;
    filter.defaultExtension = u"png";
}

// Puts a null type ahead of Leaf, where DefaultLeafTypes gives Leaf alone. The "Leaf" and
// "DefLeaf" properties differ in this and in the field they use.
void NoLeafTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(nullptr);
    types.push_back(&Leaf::StaticType);
}
void DefaultLeafTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&Leaf::StaticType);
}
void ItemTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&Leaf::StaticType);
}

// Raises only the notice before the change; the caller edits the list and then raises
// OnPropertyChanged with the same kind and index. Kind is 0 for an insertion and 1 for a removal.
void RaiseCollection(Object* o, PropertyDescriptor* pd, int32_t kind, uint32_t index)
{
    o->OnPropertyChanging({pd, kind, static_cast<int32_t>(index)});
}

struct LeafDescriptors {
    static inline StaticValuePropertyDescriptor<Int32PDTraits> sizePD{u"LeafSize", nullptr, u"COMMON", true, true, 1,
                                                                      {&Leaf::size}};
    static inline PropertyDescriptor* const table[] = {&sizePD};
};

// The callbacks call GadgetPD, which reads the table declared at the end of this struct. This
// works because the lookup happens when a callback runs, not while the descriptors are being
// built. A misspelt name would put a null descriptor into the notice.
struct GadgetDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{u"Name", u"The name.", u"COMMON", true, true,
                                                                       u"", {&Gadget::name}};
    // Uses SizePDTraits, so this row refuses 13 while the widget's "Size" takes it.
    static inline StaticValuePropertyDescriptor<SizePDTraits> sizePD{u"Size", nullptr, u"LAYOUT", true, true, 0,
                                                                     {&Gadget::size}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> visiblePD{u"Visible", nullptr, u"COMMON", true, true,
                                                                        true, {&Gadget::visible}};
    static inline StaticValuePropertyDescriptor<ShadePDTraits> shadePD{u"Shade", nullptr, u"LAYOUT", true, true,
                                                                       Shade::Light, {&Gadget::shade}};
    static inline SecretPD secretPD{u"Secret", nullptr, u"MISC", true, true, u"", {&Gadget::secret}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> fillPD{u"Fill", nullptr, u"COMMON", true, true,
                                                                      ColorId(1), {&Gadget::fill}};
    static inline StaticValuePropertyDescriptor<PathPDTraits> filePD{u"File", nullptr, u"MISC", true, true, u"",
                                                                     {&Gadget::file}, &ImageFilter};
    // Has a null category, unlike the other entries of this table.
    static inline StaticValuePropertyDescriptor<StringPDTraits> notePD{u"Note", nullptr, nullptr, true, true, u"",
                                                                       {&Gadget::note}};
    // Shares the note field with notePD, so a change through either property shows in both.
    static inline StaticValuePropertyDescriptor<StringPDTraits> lowerPD{u"Lower", nullptr, u"lower", true, true, u"",
                                                                        {&Gadget::note}};
    static inline TypedObjectPropertyDescriptor<Leaf> leafPD{
        u"Leaf", nullptr, u"MISC", true, true, &NoLeafTypes, [](const Object* o) { return AsGadget(o)->leaf.Get(); },
        [](Object* o, Leaf* leaf) {
            // The notice before the change goes out while the old leaf is still in place. Both
            // numbers are -1 because no list position is involved.
            o->OnPropertyChanging({GadgetPD(u"Leaf"), -1, -1});
            AsGadget(o)->leaf = RefCountedPtr<Leaf>(leaf, addRef);
            o->OnPropertyChanged({GadgetPD(u"Leaf"), -1, -1});
        }};
    static inline TypedObjectPropertyDescriptor<Leaf> defLeafPD{
        u"DefLeaf", nullptr, u"MISC", true, true, &DefaultLeafTypes,
        [](const Object* o) { return AsGadget(o)->defLeaf.Get(); },
        [](Object* o, Leaf* leaf) {
            o->OnPropertyChanging({GadgetPD(u"DefLeaf"), -1, -1});
            AsGadget(o)->defLeaf = RefCountedPtr<Leaf>(leaf, addRef);
            o->OnPropertyChanged({GadgetPD(u"DefLeaf"), -1, -1});
        }};
    static inline ObjectCollectionPropertyDescriptor itemsPD{
        u"Items", nullptr, u"MISC", true, true,
        [](Object* o, uint32_t index, Object* child) {
            // Index may equal the list's size, which appends: 2 on a list of two adds a third
            // item. Anything larger is undefined for insert. The cast to Leaf relies on ItemTypes
            // naming no other type.
            RaiseCollection(o, GadgetPD(u"Items"), 0, index);
            auto& list = AsGadget(o)->items;
            list.insert(list.begin() + index, RefCountedPtr<Leaf>(static_cast<Leaf*>(child), addRef));
            o->OnPropertyChanged({GadgetPD(u"Items"), 0, static_cast<int32_t>(index)});
        },
        [](Object* o, uint32_t index) {
            // Raised before the erase, so a listener can still read the item that is about to go.
            // The index must be below the size.
            RaiseCollection(o, GadgetPD(u"Items"), 1, index);
            AsGadget(o)->items.erase(AsGadget(o)->items.begin() + index);
            o->OnPropertyChanged({GadgetPD(u"Items"), 1, static_cast<int32_t>(index)});
            return true;
        },
        [](const Object* o) { return static_cast<uint32_t>(AsGadget(o)->items.size()); },
        [](const Object* o, uint32_t index) -> Object* { return AsGadget(o)->items[index].Get(); }, &ItemTypes};
    static inline TypedValueCollectionPropertyDescriptor<PathPDTraits> filesPD{
        u"Files", nullptr, u"MISC", true, true, false,
        [](const Object* o) { return static_cast<uint32_t>(AsGadget(o)->files.size()); },
        [](Object* o, uint32_t i) {
            // Follows the same order as "Items": notice, edit, notice, with kind 1 here and 0 in
            // the insertion below.
            RaiseCollection(o, GadgetPD(u"Files"), 1, i);
            AsGadget(o)->files.erase(AsGadget(o)->files.begin() + i);
            o->OnPropertyChanged({GadgetPD(u"Files"), 1, static_cast<int32_t>(i)});
        },
        u"File", u"Path",
        [](Object* o, uint32_t i, const StringBuffer& p) {
            RaiseCollection(o, GadgetPD(u"Files"), 0, i);
            AsGadget(o)->files.insert(AsGadget(o)->files.begin() + i, p);
            o->OnPropertyChanged({GadgetPD(u"Files"), 0, static_cast<int32_t>(i)});
        },
        [](const Object* o, uint32_t i) { return AsGadget(o)->files[i]; }};

    // A descriptor missing from this table is unknown both to the type and to GadgetPD, even if it
    // is declared above.
    static inline PropertyDescriptor* const table[] = {&namePD,  &sizePD, &visiblePD, &shadePD,   &secretPD,
                                                       &fillPD,  &filePD, &notePD,    &lowerPD,   &leafPD,
                                                       &defLeafPD, &itemsPD, &filesPD};
};

// Overlaps with the gadget on purpose-built differences: "Name", "Visible", "Size" and "Note"
// occur in both, but "Size" sits in another category, uses the plain integer traits, and "Visible"
// comes before "Name" in the table.
struct WidgetDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{u"Name", nullptr, u"COMMON", true, true, u"",
                                                                       {&Widget::name}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> visiblePD{u"Visible", nullptr, u"COMMON", true, true,
                                                                        true, {&Widget::visible}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> sizePD{u"Size", nullptr, u"OTHER", true, true, 0,
                                                                      {&Widget::size}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> notePD{u"Note", nullptr, nullptr, true, true, u"",
                                                                       {&Widget::note}};
    static inline PropertyDescriptor* const table[] = {&visiblePD, &namePD, &sizePD, &notePD};
};

// Runs per object, so two gadgets can have different property lists. The pointer handed out is
// still owned by the gadget and must not be used after its caption is gone.
void CaptionDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out)
{
    if (AsGadget(object)->caption != nullptr)
        out.push_back(AsGadget(object)->caption.get());
}

} // namespace

OwnTextPD::OwnTextPD() : ValuePropertyDescriptor(StringBuffer(u"Caption"), nullptr, u"EXPORTED", true, true, true) {}

// The text is kept in the descriptor, not in the object, which serves only as the source of the
// notices. The refusal is tested first, so a refused text raises no notice and leaves the old
// value.
bool OwnTextPD::SetValueFromText(Object* object, std::u16string_view text) const
{
    if (refuse)
        return false;
    RaiseValueChanging(object);
    value = StringBuffer(text);
    RaiseValueChanged(object);
    return true;
}

const Type Leaf::StaticType(u"PgLeaf", u"Leaf", &Object::StaticType, [] { return static_cast<Object*>(new Leaf()); },
                            LeafDescriptors::table, std::size(LeafDescriptors::table));
// Besides the fixed table, this type gets CaptionDescriptors as its last argument; Leaf and Widget
// have only their tables.
const Type Gadget::StaticType(u"PgGadget", nullptr, &BindableObject::StaticType,
                              [] { return static_cast<Object*>(new Gadget()); }, GadgetDescriptors::table,
                              std::size(GadgetDescriptors::table), &CaptionDescriptors);
const Type Widget::StaticType(u"PgWidget", nullptr, &BindableObject::StaticType,
                              [] { return static_cast<Object*>(new Widget()); }, WidgetDescriptors::table,
                              std::size(WidgetDescriptors::table));

// Returns null for a name outside the table. That includes "Caption", which belongs to a single
// gadget.
PropertyDescriptor* GadgetPD(const char16_t* name)
{
    for (PropertyDescriptor* pd : GadgetDescriptors::table)
        if (pd->GetName() == name)
            return pd;
    return nullptr;
}

} // namespace PGTest
