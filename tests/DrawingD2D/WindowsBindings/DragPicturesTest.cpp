#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QImage>

#include "DrawingD2D/WindowsBindings/DragPictures.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "PlayAreaFixture.h"
#include "support/AddElement.h"
#include "support/DifferingPixels.h"

using namespace Drawing;

namespace {

// A play window that paints the drag pictures before each paint when they are due, as the editor's canvas does,
// on a screen of the given device pixel ratio.
class PicturedPlayArea : public TestSupport::AtPixelRatio<TestSupport::TestPlayArea> {
public:
    using AtPixelRatio::AtPixelRatio;

protected:
    void OnBeforePaint() override
    {
        TestPlayArea::OnBeforePaint();
        if (GetDragPictures().IsDue())
            GetDragPictures().Paint();
    }
};

// More tiles than the sprite's check samples, so that it looks at every second one; all but a last tile, far
// from them, are dragged. The tiles lie apart: the dragged showing above the rest changes no pixel.
class DragPicturesTest : public TestSupport::PlayAreaFixture {
public:
    static constexpr int columns = 80, rows = 52;
    static_assert(columns * rows > 4096, "the check samples every second dragged tile");

    void SetUp() override
    {
        const char16_t* const colours[] = {u"Red", u"Blue", u"Green"};
        for (int i = 0; i < columns * rows; ++i) {
            auto tile = TestSupport::AddElement<Drawing::Rectangle>(
                project.root.Get(), Rect{float(i % columns) * 12 + 2, float(i / columns) * 12 + 2, 8, 8});
            tile->SetFillColor(Element::GetPredefinedColorId(colours[i % 3]));
            dragged.push_back(tile.Get());
        }
        still = TestSupport::AddElement<Drawing::Rectangle>(project.root.Get(), Rect{975, 770, 10, 10}).Get();
        area = pictured = new PicturedPlayArea(TestSupport::SharedGraphics(), &host, &project);
        area->resize(1000, 800);
        Paint();
    }

    Drawing::Windows::DragPictures& Pictures() { return area->GetDragPictures(); }

    // A drag step: every dragged tile moved by the same distance while the pictures know it is the move.
    void Step(float dx, float dy)
    {
        Pictures().SetMoving(true);
        for (Element* tile : dragged) {
            const PointF at = tile->GetLocation();
            tile->SetLocation(at.x + dx, at.y + dy);
        }
        Pictures().SetMoving(false);
        Paint();
    }

    // What a repaint of the whole window without the pictures shows; the pictures stay.
    QImage WholeRepaint()
    {
        Pictures().SetSuspended(true);
        area->InvalidateRect(nullptr);
        Paint();
        Pictures().SetSuspended(false);
        return area->GetBackBuffer().copy();
    }

    // What the last paint showed had it painted its parts without the pictures; the pictures stay.
    QImage SameStepWithoutPictures()
    {
        const std::vector<PixelRect> parts = area->GetDirtyRects();
        Pictures().SetSuspended(true);
        for (const PixelRect& r : parts) {
            const RectF box{float(r.left), float(r.top), float(r.right), float(r.bottom)};
            area->InvalidateRect(&box);
        }
        Paint();
        Pictures().SetSuspended(false);
        return area->GetBackBuffer().copy();
    }

    std::vector<Element*> dragged;
    Element* still = nullptr;
    PicturedPlayArea* pictured = nullptr;
};

// Between two steps something else repaints: the pictures keep only what still shows the drawing, and the step
// after shows what a whole repaint shows. Above all, a dragged tile that the sprite's sampled check skips,
// moved otherwise than by the drag, must not show where the old sprite would put it.
TEST_F(DragPicturesTest, ARepaintBetweenStepsDropsWhatNoLongerShowsTheDrawing)
{
    struct Case {
        const char* label;
        std::function<void(DragPicturesTest&)> change;
        bool pictureKept;
        bool spriteKept;
    } const cases[] = {
        {"nothing but the drag", [](DragPicturesTest&) {}, true, true},
        {"a dragged tile the check skips moved alone",
         [](DragPicturesTest& t) {
             const PointF at = t.dragged[1]->GetLocation();
             t.dragged[1]->SetLocation(at.x + 5, at.y + 4);
         },
         true, false},
        {"a dragged tile recoloured",
         [](DragPicturesTest& t) {
             static_cast<Drawing::Rectangle*>(t.dragged[7])->SetFillColor(Element::GetPredefinedColorId(u"Yellow"));
         },
         true, false},
        {"the tile not dragged moved",
         [](DragPicturesTest& t) {
             const PointF at = t.still->GetLocation();
             t.still->SetLocation(at.x - 20, at.y);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pictures().SetAside(dragged);
        Step(3, 2);
        ASSERT_TRUE(Pictures().HasSprite()) << "most tiles dragged: painted with the picture of the rest";
        Step(3, 2);
        c.change(*this);
        EXPECT_EQ(Pictures().HasPicture(), c.pictureKept);
        EXPECT_EQ(Pictures().HasSprite(), c.spriteKept);
        const uint32_t fromSprite = Pictures().GetPaintsFromSprite();
        Step(3, 2);
        EXPECT_GT(Pictures().GetPaintsFromSprite(), fromSprite) << "shown from a sprite painted as they lie";
        const QImage shown = area->GetBackBuffer().copy();
        EXPECT_EQ(TestSupport::CountDifferingPixels(shown, WholeRepaint()), 0);
        Pictures().SetAside({});
    }
}

// The pixels of two pictures of one size whose channels differ by more than the levels.
int PixelsApart(const QImage& a, const QImage& b, int levels)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            bool far = false;
            for (int shift = 0; shift < 32; shift += 8)
                far = far || std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > levels;
            apart += far ? 1 : 0;
        }
    return apart;
}

// At every device pixel ratio the back buffer takes, a step shown from the sprite draws none of the dragged tiles
// and gives the pixels of the same step painted without the pictures: at a ratio above 1 Qt's antialiasing of an
// edge moved by whole pixels may differ by a level, at few pixels. A step that is not whole device pixels at a
// ratio that is not whole paints the tiles instead of smearing the sprite.
TEST_F(DragPicturesTest, AStepFromTheSpriteDrawsNoDraggedTileAndShowsTheStepAsDrawnAtEveryPixelRatio)
{
    struct Case {
        double pixelRatio;
        float dx, dy;
        bool fromSprite;
    } const cases[] = {
        {1, 3, 2, true},   {2, 3, 2, true},    {3, 3, 2, true},    {4, 3, 2, true},
        {1.5, 4, 2, true}, {1.5, 3, 2, false}, {1.25, 4, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.pixelRatio << ", step " << c.dx << ", " << c.dy);
        pictured->SetPixelRatio(c.pixelRatio);
        area->InvalidateRect(nullptr);
        Paint();
        ASSERT_EQ(area->GetBackBuffer().devicePixelRatio(), c.pixelRatio);
        Pictures().SetAside(dragged);
        Step(c.dx, c.dy);
        ASSERT_TRUE(Pictures().HasSprite()) << "most tiles dragged: painted with the picture of the rest";
        const uint32_t fromSprite = Pictures().GetPaintsFromSprite();
        const uint64_t drawnBefore = area->GetElementsDrawn();
        Step(c.dx, c.dy);
        const uint64_t drawnInStep = area->GetElementsDrawn() - drawnBefore;
        EXPECT_EQ(Pictures().GetPaintsFromSprite() > fromSprite, c.fromSprite);
        if (c.fromSprite)
            EXPECT_LE(drawnInStep, 4u) << "of " << dragged.size() << " dragged";
        else
            EXPECT_GE(drawnInStep, dragged.size());
        const QImage shown = area->GetBackBuffer().copy();
        const QImage drawn = SameStepWithoutPictures();
        EXPECT_EQ(PixelsApart(shown, drawn, 1), 0);
        EXPECT_LE(PixelsApart(shown, drawn, 0), shown.width() * shown.height() / 1000);
        Pictures().SetAside({});
        // Back where they began, for the next case.
        for (Element* tile : dragged) {
            const PointF at = tile->GetLocation();
            tile->SetLocation(at.x - 2 * c.dx, at.y - 2 * c.dy);
        }
    }
}

} // namespace
