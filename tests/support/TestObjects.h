#pragma once

#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"

namespace TestSupport {

// A leaf object held by an object property.
class TestLeaf : public Drawing::Object {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    double factor = 1.0;
};

// A node with a property of each kind: values with and without defaults, one child object, a list of
// child nodes and a list of points.
class TestNode : public Drawing::Object {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    Drawing::StringBuffer name;
    float width = 0;
    bool visible = true;
    Drawing::RefCountedPtr<TestLeaf> leaf;
    std::vector<Drawing::RefCountedPtr<TestNode>> children;
    std::vector<Drawing::PointF> points;
};

// Derives from TestNode, so a file element named "TestNode" can be read into it.
class TestDerivedNode : public TestNode {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }
};

// Registers the three classes once; the test main and dorvtool call it.
void RegisterTestObjectTypes();

} // namespace TestSupport
