#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "ElementTestFixture.h"
#include "support/RecordingRenderer.h"

namespace TestSupport {

// A shape in an attached, non-playing project whose window logs its repaints, drawn and hit-tested with
// the predefined colours.
class ShapeTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        context.colorTable = table.Get();
    }

    template <typename T>
    Drawing::RefCountedPtr<T> Add(Drawing::RefCountedPtr<T> shape, const std::string& name)
    {
        project.root->AppendChild(shape.Get());
        AttachProject(false);
        LogPropertyNotifications(shape.Get(), name);
        return shape;
    }

    static Drawing::ColorId Id(const char16_t* name) { return Drawing::Element::GetPredefinedColorId(name); }

    using Lines = std::vector<std::string>;

    struct HitCase {
        float zoom;
        Drawing::PointF at;
        uint32_t expected;
    };

    // Each point, in window coordinates of a view zoomed by the case's factor, with the editor's tolerance.
    void ExpectHits(Drawing::Element& element, std::initializer_list<HitCase> cases)
    {
        for (const HitCase& c : cases) {
            TestZoom zoom(Drawing::Matrix3x2::Scale(c.zoom, c.zoom));
            EXPECT_EQ(element.HitTest(&zoom, context, c.at.x, c.at.y, 3), c.expected)
                << "zoom " << c.zoom << " at " << c.at.x << "," << c.at.y;
        }
    }

    // The renderer's calls without its dirty tests.
    Lines DrawCalls()
    {
        Lines calls;
        for (std::string& call : renderer.TakeCalls()) {
            if (call.rfind("IsRectDirty", 0) != 0)
                calls.push_back(std::move(call));
        }
        return calls;
    }

    Drawing::RefCountedPtr<Drawing::ColorTable> table = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    RecordingRenderer renderer;
};

} // namespace TestSupport
