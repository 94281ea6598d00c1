/*
 * Describes the test object classes to the drawing library's property system. Descriptors pair a
 * property name with access to a public field, through a member pointer or through lambdas that
 * cast the Object back to its class. Each class with properties lists its descriptors in a static
 * table, and its StaticType ties that table to a name, a base type and a factory.
 * RegisterTestObjectTypes then hands the types to the library.
 */
#include "support/TestObjects.h"

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

using namespace Drawing;

namespace TestSupport {

namespace {

// The cast is unchecked, so the object must be a TestNode or derive from it. That holds as long as
// the descriptors using it are listed in TestNode's table alone.
TestNode* AsNode(Object* o)
{
    return static_cast<TestNode*>(o);
}
const TestNode* AsNode(const Object* o)
{
    return static_cast<const TestNode*>(o);
}

struct TestLeafDescriptors {
    // The 1.0 repeats the initializer of TestLeaf::factor; change both together, so that a new
    // leaf still starts at the descriptor's value.
    static inline StaticValuePropertyDescriptor<DoublePDTraits> factorPD{
        u"Factor", nullptr, nullptr, true, true, 1.0, {&TestLeaf::factor}};
    static inline PropertyDescriptor* const table[] = {&factorPD};
};

// Appends without clearing the vector. The insert lambda of childrenPD casts each child to
// TestNode unchecked, so a type added here must derive from TestNode.
void ChildTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&TestNode::StaticType);
}

struct TestNodeDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", nullptr, nullptr, true, true, u"", {&TestNode::name}};
    // Passes no value where its neighbours pass u"" and true: this is the property without a
    // default.
    static inline StaticValuePropertyDescriptor<CoordPDTraits> widthPD{
        u"Width", nullptr, nullptr, true, true, std::nullopt, {&TestNode::width}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> visiblePD{
        u"Visible", nullptr, nullptr, true, true, true, {&TestNode::visible}};

    // The setter wraps the raw pointer with addRef, so the node holds a reference of its own
    // beside the caller's.
    static inline TypedObjectPropertyDescriptor<TestLeaf> leafPD{
        u"Leaf", nullptr, nullptr, true, true, nullptr, [](const Object* o) { return AsNode(o)->leaf.Get(); },
        [](Object* o, TestLeaf* leaf) { AsNode(o)->leaf = RefCountedPtr<TestLeaf>(leaf, addRef); }};

    static inline ObjectCollectionPropertyDescriptor childrenPD{
        u"Children", nullptr, nullptr, false, true,
        [](Object* o, uint32_t index, Object* child) {
            auto& list = AsNode(o)->children;
            // An index equal to the size appends; a larger one is out of range. Inserting X at 1
            // into A, B gives A, X, B.
            list.insert(list.begin() + index, RefCountedPtr<TestNode>(static_cast<TestNode*>(child), addRef));
        },
        [](Object* o, uint32_t index) {
            // Erasing drops the list's reference and moves later children down by one, so indexes
            // taken earlier no longer fit.
            AsNode(o)->children.erase(AsNode(o)->children.begin() + index);
            return true;
        },
        [](const Object* o) { return static_cast<uint32_t>(AsNode(o)->children.size()); },
        [](const Object* o, uint32_t index) -> Object* { return AsNode(o)->children[index].Get(); }, &ChildTypes};

    // Points are plain values: the getter returns a copy, and changing that copy leaves the node's
    // list as it was.
    static inline TypedValueCollectionPropertyDescriptor<VectorPDTraits> pointsPD{
        u"Points", nullptr, nullptr, false, true, false,
        [](const Object* o) { return static_cast<uint32_t>(AsNode(o)->points.size()); },
        [](Object* o, uint32_t i) { AsNode(o)->points.erase(AsNode(o)->points.begin() + i); }, u"Point", u"Coord",
        [](Object* o, uint32_t i, const PointF& p) { AsNode(o)->points.insert(AsNode(o)->points.begin() + i, p); },
        [](const Object* o, uint32_t i) { return AsNode(o)->points[i]; }};

    static inline PropertyDescriptor* const table[] = {&namePD, &widthPD, &visiblePD, &leafPD, &childrenPD, &pointsPD};
};

} // namespace

const Type TestLeaf::StaticType(u"TestLeaf", nullptr, &Object::StaticType, [] { return static_cast<Object*>(new TestLeaf()); },
                                TestLeafDescriptors::table, std::size(TestLeafDescriptors::table));
const Type TestNode::StaticType(u"TestNode", u"Test node", &Object::StaticType,
                                [] { return static_cast<Object*>(new TestNode()); }, TestNodeDescriptors::table,
                                std::size(TestNodeDescriptors::table));
// Adds no properties, hence the null table with length 0; naming TestNode as base links it to the
// descriptors there, whose casts also hold for this class.
const Type TestDerivedNode::StaticType(u"TestDerivedNode", nullptr, &TestNode::StaticType,
                                       [] { return static_cast<Object*>(new TestDerivedNode()); }, nullptr, 0);

void RegisterTestObjectTypes()
{
    // Kept across calls, so a second call returns before it registers anything again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Type::Register(TestLeaf::StaticType);
    Type::Register(TestNode::StaticType);
    Type::Register(TestDerivedNode::StaticType);
}

} // namespace TestSupport
