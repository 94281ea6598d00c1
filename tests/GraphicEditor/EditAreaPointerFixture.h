#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/RendererCanvas.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedImpl.h"
#include "EditArea.h"
#include "EditorProjectTestSupport.h"
#include "GraphicEditor/RecordingHintBar.h"
#include "HintManager.h"
#include "PG/IPropertyGrid.h"
#include "Ribbon/UIFramework.h"
#include "Selection.h"
#include "ViewStates/MouseButtons.h"
#include "support/ObjectXml.h"
#include "support/AddElement.h"
#include "support/DifferingPixels.h"

namespace TestSupport {

// A property grid that notes what the canvas asks of it; its commit answers as told.
class GridLog : public Drawing::RefCountedImpl<PG::IPropertyGrid> {
public:
    QWidget* GetHWnd() override { return nullptr; }
    bool Commit() override
    {
        ++commits;
        return acceptCommit;
    }
    void SetReadOnly(bool) override {}
    void SetObjects(std::vector<Drawing::RefCountedPtr<Drawing::Object>> objects) override
    {
        ++rebuilds;
        shown.assign(objects.begin(), objects.end());
    }
    void SetObject(Drawing::Object* object) override
    {
        shown.clear();
        if (object != nullptr)
            shown.emplace_back(object, Drawing::addRef);
        ++singleObjects;
    }
    void BeginRefreshBatch() override { ++openRefreshBatches; }
    void EndRefreshBatch() override
    {
        --openRefreshBatches;
        ++refreshBatches;
    }

    bool acceptCommit = true;
    int commits = 0;
    // Refresh batches ended, and those open now.
    int refreshBatches = 0;
    int openRefreshBatches = 0;
    int rebuilds = 0;
    int singleObjects = 0;
    std::vector<Drawing::RefCountedPtr<Drawing::Object>> shown;
};

// An open canvas over a loaded drawing, driven through the canvas's input entry points with drawing
// coordinates.
class EditAreaPointerFixture : public EditorProjectFixture {
protected:
    static const Drawing::Windows::AppGraphicObjects& Graphics()
    {
        static const Drawing::Windows::AppGraphicObjects graphics;
        return graphics;
    }

    static std::string DrawingOf(int width, int height, const std::string& children = "")
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"" +
                           std::to_string(width) + "\" Height=\"" + std::to_string(height) + "\">\r\n";
        if (!children.empty())
            text += "\t<Children>\r\n" + children + "\t</Children>\r\n";
        return text + "</RootElement>\r\n";
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Lets the canvas repaint an area of the drawing.
    void RepaintAround(const Drawing::Rect& area)
    {
        Settle();
        Area().InvalidateDrawingRect(&area);
        Settle();
    }

    // The pixels shown, after what the canvas repainted of itself, that differ from a repaint of the whole window.
    int DifferenceFromWholeRepaint()
    {
        Settle();
        const QImage partial = Area().GetBackBuffer().copy();
        Area().InvalidateRect(nullptr);
        Settle();
        return TestSupport::CountDifferingPixels(Area().GetBackBuffer(), partial);
    }

    // Loads the drawing and opens the canvas; a 400 × 300 drawing in the default window shows at zoom 1.
    // The hints go to the recording bar unless another is given.
    void Open(const std::string& drawing, int width = 800, int height = 600,
              Drawing::Windows::IFramePropertyWindowManager* frameProperties = nullptr,
              Drawing::Windows::IHintManager* hintBar = nullptr)
    {
        const Drawing::StringBuffer path =
            Drawing::StringBuffer::FromUtf8((dir.path() + "/drawing.dorv").toStdString());
        host.library.files[std::u16string(path.View())] = drawing;
        ASSERT_TRUE(project->Load(path, nullptr, 0));
        auto* made = new TestSupport::AtPixelRatio<EditArea>(
            Graphics(), nullptr, QRect(0, 0, width, height), host, nullptr, project.Get(), grid.Get(), history.Get(),
            selection.Get(), hintBar != nullptr ? hintBar : hints.Get(), &ribbon, frameProperties, nullptr);
        made->SetPixelRatio(pixelRatio);
        area = std::make_unique<AreaHolder>(made);
        Area().SetModifierKeySource([this] { return modifiers; });
        Area().SetPropertyGridObjectsSink(
            [](PG::IPropertyGrid* target, const ElementList& elements) {
                target->SetObjects(std::vector<Drawing::RefCountedPtr<Drawing::Object>>(elements.begin(),
                                                                                       elements.end()));
            });
    }

    EditArea& Area() { return *area->area; }
    Drawing::RootElement* Root() { return project->GetRootElement(); }
    Drawing::IContainer* RootContainer() { return Root()->AsContainer(); }
    Drawing::Element* Child(uint32_t index) { return RootContainer()->GetChild(index); }
    ViewStateContext Context() { return {&host, &Area(), history.Get()}; }

    template <typename T>
    Drawing::RefCountedPtr<T> Add(Drawing::IContainer* container, Drawing::Rect bounds)
    {
        return TestSupport::AddElement<T>(container, bounds);
    }

    // A drawing point in client pixels.
    QPoint Pixel(float x, float y)
    {
        const Drawing::PointF dip = Area().DrawingToScreen(x, y);
        const Drawing::PixelPoint p = Area().DipsToPixels(dip.x, dip.y);
        return {p.x, p.y};
    }

    void Press(float x, float y, uint32_t held = 0, uint32_t button = LeftMouseButton)
    {
        const QPoint p = Pixel(x, y);
        Area().OnMouseDown(button, held, p.x(), p.y());
    }
    void MoveTo(float x, float y, uint32_t keyFlags = LeftButtonHeldFlag)
    {
        const QPoint p = Pixel(x, y);
        Area().OnMouseMove(keyFlags, p.x(), p.y());
    }
    void Release(float x, float y, uint32_t held = 0, uint32_t button = LeftMouseButton)
    {
        const QPoint p = Pixel(x, y);
        Area().OnMouseUp(button, held, p.x(), p.y());
    }
    // A press, one move well past the drag distance towards the end, the moves to the end and the release.
    void Drag(Drawing::PointF from, Drawing::PointF to, uint32_t held = 0, uint32_t button = LeftMouseButton)
    {
        Press(from.x, from.y, held, button);
        MoveTo(to.x, to.y, button);
        Release(to.x, to.y, held, button);
    }

    std::vector<Drawing::Element*> Selected() const { return selection->GetElementPointers(); }
    std::string Snapshot() { return WriteObjectDocument(Root()); }

    struct AreaHolder {
        explicit AreaHolder(EditArea* made) : area(made) {}
        ~AreaHolder() { area->Release(); }
        EditArea* area;
    };

    QTemporaryDir dir;
    Drawing::RefCountedPtr<ISelection> selection = CreateSelection();
    Platform::Ribbon::RecordingUIFramework ribbon;
    Drawing::RefCountedPtr<RecordingHintBar> hints = Drawing::MakeRefCounted<RecordingHintBar>();
    Drawing::RefCountedPtr<GridLog> grid = Drawing::MakeRefCounted<GridLog>();
    uint32_t modifiers = 0;
    // The device pixel ratio of the screen the canvas opens on.
    qreal pixelRatio = 1;
    std::unique_ptr<AreaHolder> area;
};

} // namespace TestSupport
