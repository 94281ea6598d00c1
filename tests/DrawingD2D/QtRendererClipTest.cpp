// Every kind of drawing under a clip: a repaint of part of the window or a container that clips must show, where
// its clip lets it through wholly, the pixels the same drawing shows without any clip. Qt draws some kinds along
// other paths under a clip (its cosmetic stroker for a pen narrower than a device pixel, its image scaler), whose
// pixels once came out a level or a source pixel apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingLib/PathGeometry.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

using namespace Drawing;

// The window's size in units, not in device pixels: at a pixel ratio of 2 the picture compared is
// 480 by 320 pixels.
constexpr int ClipWindowWidth = 240, ClipWindowHeight = 160;

// A picture of many colours, each pixel unlike its neighbours, so that a source pixel taken for another shows.
QImage PictureOfManyColours(bool translucent)
{
    // The picture's 37 by 23 pixels also fix the size at which the last kind in ClipKinds draws it
    // unscaled, so a change here has to be made there too.
    QImage picture(37, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // A translucent pixel's alpha runs from 40 to 255, so none vanishes altogether. The
            // format keeps premultiplied colours and setPixel stores the value as given, hence the
            // call to qPremultiply. The pixels (0, 0) and (1, 0) already differ by 37 in red and,
            // when translucent, by 7 in alpha before premultiplying.
            const int alpha = translucent ? 40 + (x * 7 + y * 13) % 216 : 255;
            picture.setPixel(x, y, qPremultiply(qRgba((x * 37 + y * 11) % 256, (x * x + y * 5) % 256,
                                                      (x * 3 + y * y) % 256, alpha)));
        }
    return picture;
}

RefCountedPtr<IImage> Picture(bool translucent)
{
    // The image holds a single frame, which is why the callers draw frame 0.
    return MakeRefCounted<Windows::D2DBitmap>(std::vector<QImage>{PictureOfManyColours(translucent)});
}

// A turn by the angle about the point.
Matrix3x2 TurnedAbout(float degrees, PointF centre)
{
    // The factors apply from left to right: the centre is moved to the origin, turned there and
    // moved back, so the centre itself stays put. In another order the drawing would swing away
    // from the window.
    return Matrix3x2::Translation(-centre.x, -centre.y) * Matrix3x2::Rotation(degrees) *
           Matrix3x2::Translation(centre.x, centre.y);
}

void Zoomed(IRenderer& r, float zoom, float dx, float dy, const std::function<void()>& draw)
{
    // The transform in force is kept before the zoom goes on and set back after the drawing. A
    // kind that zooms twice, as the hatches do, so starts from the container's transform both
    // times, and PaintedUnder pops its clips under the transform it pushed them with.
    Matrix3x2 saved;
    r.GetTransform(&saved);
    // Scales first and shifts after: with a zoom of 0.73 and a shift of 0.25 the unit 2 lands at
    // 1.71, off the whole pixels.
    const Matrix3x2 local{zoom, 0, 0, zoom, dx, dy};
    r.PushTransform(&local);
    draw();
    r.SetTransform(&saved);
}

// Outlines, lines, a polyline and a curve of the given pen width, and a dashed outline, reaching past the panel.
void ThinStrokes(IRenderer& r, float width)
{
    for (int i = 0; i < 12; ++i) {
        // Four columns and three rows, 70 units apart, each step adding a third of a unit across
        // and a seventh down, so the edges meet the pixel grid at varying fractions. Step 5, for
        // one, starts at x = 2 + 70 + 1.67 = 73.67 and y = 4 + 70 + 0.71 = 74.71.
        const float x = 2 + float(i % 4) * 70 + float(i) / 3, y = 4 + float(i / 4) * 70 + float(i) / 7;
        const Rect box{x, y, 47 + float(i % 5), 31 + float(i % 3)};
        // Steps 2, 5, 8 and 11 are dashed, and the last argument alternates between 0 and 4, so
        // both line styles meet both of its values.
        r.DrawRectangle(0xFF000000, i % 3 == 2 ? LineStyle::Dashed : LineStyle::Flat, width, &box,
                        i % 2 == 0 ? 0 : 4);
        r.DrawLine(0xFF2040C0, x, y + 40, x + 55, y + 62, width);
        // An alpha of C0 lets what lies beneath show through, so a pixel blended twice or with
        // another coverage changes its colour.
        r.DrawLine(0xC0208020, x + 3, y + 2, x + 50, y + 24, width);
        const PointF zigzag[] = {{x, y + 50}, {x + 18, y + 41}, {x + 36, y + 57}, {x + 60, y + 44}};
        r.DrawPolyline(0xFFC02020, LineStyle::Flat, width, zigzag, 4, false, CapStyle::Flat, 0, CapStyle::Flat, 0);
        const PointF curve[] = {{x + 5, y + 60}, {x + 20, y + 30}, {x + 40, y + 80}, {x + 62, y + 35}};
        r.DrawBezier(0xFF806000, LineStyle::Flat, width, curve, 4, false);
    }
}

// A rectangle's outline and a polyline reaching thousands of units beyond the window each way.
void FarReachingLines(IRenderer& r, LineStyle style, float width)
{
    Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
        for (int i = 0; i < 2; ++i) {
            const float y = 20.3f + float(i) * 41;
            // The sides lie about 4000 units to the left and right and the bottom 3000 units down,
            // so the top edge alone crosses the window. Dashes that were counted from the clip's
            // edge rather than from the outline's start would shift there.
            const Rect box{-4000.3f, y, 8000, 3000};
            r.DrawRectangle(0xFF203080, style, width, &box, 0);
            // Both ends lie some 3000 units away, while the bend falls inside the window: for the
            // first wave at (60.4, 33), which the zoom puts near (83, 45).
            const PointF wave[] = {{-3000, y - 15}, {60.4f, y + 12.7f}, {3100, y - 40}};
            r.DrawPolyline(0xFF802030, style, width, wave, 3, false, CapStyle::Flat, 0, CapStyle::Flat, 0);
        }
    });
}

// A kind is given the pixel ratio because a pen's width is in units: a width meant in device
// pixels has to be divided by the ratio and by the kind's own zoom.
struct ClipKind {
    const char* name;
    std::function<void(IRenderer&, qreal ratio)> draw;
};

std::vector<ClipKind> ClipKinds()
{
    // The thin strokes' zoom puts them between pixels; their pens are as many device pixels wide at every ratio.
    constexpr float thinZoom = 0.73f;
    return {
        {"strokes narrower than a device pixel",
         [](IRenderer& r, qreal ratio) {
             // The pen comes out at 0.8 / ratio × 0.73 × ratio = 0.584 of a device pixel at any
             // ratio. The constant thinZoom needs no capture as long as its value alone is read; a
             // parameter taken by reference would need one.
             Zoomed(r, thinZoom, 0.25f, 0.4f, [&] { ThinStrokes(r, float(0.8 / ratio)); });
         }},
        {"strokes of one device pixel",
         [](IRenderer& r, qreal ratio) {
             Zoomed(r, thinZoom, 0.25f, 0.4f, [&] { ThinStrokes(r, float(1 / (thinZoom * ratio))); });
         }},
        {"hairlines", [](IRenderer& r, qreal) { Zoomed(r, thinZoom, 0.25f, 0.4f, [&] { ThinStrokes(r, 0); }); }},
        {"a chart's grid: long lines of half a device pixel and of one",
         [](IRenderer& r, qreal ratio) {
             Zoomed(r, 1.13f, 0.35f, 0.15f, [&] {
                 for (int i = 0; i < 9; ++i) {
                     // Zoom and ratio cancel out, leaving half a device pixel for even steps and a
                     // whole one for odd steps. The lines start 20 units outside the window and
                     // end beyond its far side, so their ends stay out of sight when nothing is
                     // turned.
                     const float at = 3.3f + float(i) * 31.7f, width = float((i % 2 == 0 ? 0.5 : 1) / (1.13 * ratio));
                     r.DrawLine(0x80203060, at, -20, at, 300, width);
                     r.DrawLine(0xC0A02010, -20, at, 330, at, width);
                 }
             });
         }},
        {"lines of a fixed width of one pixel",
         [](IRenderer& r, qreal) {
             Zoomed(r, thinZoom, 0.25f, 0.4f, [&] {
                 for (int i = 0; i < 12; ++i) {
                     const float x = 2 + float(i % 4) * 70 + float(i) / 3, y = 4 + float(i / 4) * 70 + float(i) / 7;
                     // The positions are those of ThinStrokes, and both calls for a line get the
                     // width -1 in place of a width in units.
                     r.DrawLine(0xFF2040C0, x, y + 40, x + 55, y + 62, -1);
                     r.DrawLineWithEnds(0xC0208020, LineStyle::Flat, -1, x + 3, y + 2, CapStyle::Flat, 0, x + 50,
                                        y + 24, CapStyle::Flat, 0);
                 }
             });
         }},
        {"wide strokes, solid and dashed",
         [](IRenderer& r, qreal) { Zoomed(r, 1.37f, 0.3f, -0.2f, [&] { ThinStrokes(r, 2.6f); }); }},
        {"wide dashed lines reaching far beyond the window",
         [](IRenderer& r, qreal ratio) { FarReachingLines(r, LineStyle::Dashed, true ? 2.6f : float(0.8 / (1.37 * ratio))); }},
        {"wide solid lines reaching far beyond the window",
         [](IRenderer& r, qreal ratio) { FarReachingLines(r, LineStyle::Flat, true ? 2.6f : float(0.8 / (1.37 * ratio))); }},
        {"thin dashed lines reaching far beyond the window",
         [](IRenderer& r, qreal ratio) { FarReachingLines(r, LineStyle::Dashed, false ? 2.6f : float(0.8 / (1.37 * ratio))); }},
        {"thin solid lines reaching far beyond the window",
         [](IRenderer& r, qreal ratio) { FarReachingLines(r, LineStyle::Flat, false ? 2.6f : float(0.8 / (1.37 * ratio))); }},
        {"a long wide polyline and a large polygon",
         [](IRenderer& r, qreal) {
             Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
                 std::vector<PointF> wave;
                 // The 90 points run from -10 to 176.9 units, which the zoom spreads from about
                 // -13 to 243, so the wave passes out of the window on both sides.
                 for (int i = 0; i < 90; ++i)
                     wave.push_back({-10 + float(i) * 2.1f, 60 + 35 * std::sin(float(i) / 5.3f)});
                 r.DrawPolyline(0xFF2040C0, LineStyle::Flat, 2.3f, wave.data(), uint32_t(wave.size()), false,
                                CapStyle::Flat, 0, CapStyle::Flat, 0);
                 std::vector<PointF> star;
                 for (int i = 0; i < 80; ++i) {
                     // Corners alternate between a reach of 70 and one of 45, which gives 40
                     // spikes. The shape spans 20 to 160 units across and -1 to 111 down, so its
                     // top tips leave the window.
                     const float angle = float(i) * 6.2831853f / 80, reach = i % 2 == 0 ? 70.0f : 45.0f;
                     star.push_back({90 + reach * std::cos(angle), 55 + 0.8f * reach * std::sin(angle)});
                 }
                 r.FillPolygon(0xC0E08020, 0, FillPattern::Solid, 0, star.data(), uint32_t(star.size()));
             });
         }},
        {"bevels and plain fills off whole pixels",
         [](IRenderer& r, qreal) {
             Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
                 // The three boxes overlap and have fractional edges, so the bevels are blended
                 // over the plain fill and over one another, and the first of them begins left of
                 // the window.
                 const Rect raised{-12.3f, 8.6f, 150, 50}, sunken{40.2f, 35.3f, 120, 60}, plain{20.1f, 70.7f, 90, 30};
                 r.FillRectangle(0xFF40A040, LightingStyle::None, 0, FillPattern::Solid, 0, &plain, 0);
                 r.DrawRectangle(0xFF4080C0, LineStyle::Raised, 5, &raised, 0);
                 r.DrawRectangle(0xFFC08040, LineStyle::Sunken, 4, &sunken, 0);
             });
         }},
        {"hatches, zoomed and not",
         [](IRenderer& r, qreal) {
             const FillPattern patterns[] = {FillPattern::AscendingDiagonalStripes, FillPattern::SmallCheckerboard,
                                             FillPattern::SmallWaves};
             for (int zoomed = 0; zoomed < 2; ++zoomed)
                 Zoomed(r, zoomed != 0 ? 1.37f : 1.0f, 0.3f, zoomed != 0 ? -0.2f : 0, [&] {
                     // Neighbouring boxes are 70 wide but only 60 apart, so they overlap by 10
                     // units; the zoomed row starts 55 units further down in its own units.
                     for (int i = 0; i < 3; ++i) {
                         const Rect box{-10.3f + float(i) * 60, 10.6f + float(zoomed) * 55, 70, 45};
                         r.FillRectangle(0xFF00C0C0, LightingStyle::None, 0, patterns[i], 0xFFE08000, &box, 0);
                     }
                 });
         }},
        {"text, straight and turned",
         [](IRenderer& r, qreal) {
             Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
                 const std::u16string text = u"Pump 3 pressure high\r\nValve 12 closed";
                 // One layout of two lines serves both drawings, so nothing but place, colour and
                 // turn sets them apart.
                 const auto layout = Windows::CreateD2DTextLayout(text.data(), int32_t(text.size()),
                                                                  Font{u"Arial", 15}, 0, true);
                 r.DrawTextLayout(layout.Get(), 10.3f, 20.6f, 0xFF102040, {}, nullptr, HorzAlignment::Left);
                 const Matrix3x2 turned = TurnedAbout(17, PointF{60, 80});
                 r.DrawTextLayout(layout.Get(), 20.2f, 70.1f, 0xC0802010, turned, nullptr, HorzAlignment::Left);
             });
         }},
        {"shadows",
         [](IRenderer& r, qreal) {
             Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
                 // A blur takes in the pixels around the one it makes. A shadow cut off at the
                 // clip before blurring would therefore come out lighter or darker along the
                 // clip's edge.
                 const Rect surrounded{20.3f, 20.6f, 80, 40}, right{110.2f, 50.4f, 60, 50};
                 r.DrawShadow(&surrounded, 0, 0, ShadowStyle::SurroundingShadow, 6, 0xFF000000);
                 r.DrawShadow(&right, 0, 0, ShadowStyle::RightShadow, 8, 0xFF203040);
             });
         }},
        {"pictures the zoom scales, opaque and translucent, faded and not",
         [](IRenderer& r, qreal) {
             Zoomed(r, 1.37f, 0.3f, -0.2f, [&] {
                 const RefCountedPtr<IImage> opaque = Picture(false), translucent = Picture(true);
                 // The 37 source pixels spread over 113.1 × 1.37 = 154.9 units, about 4.19 each,
                 // and the 23 rows over about 3.45 each. With such fractions, a scaler that starts
                 // counting at the clip's edge could pick another source pixel than one that
                 // starts at the picture's.
                 r.DrawImageFrame(opaque.Get(), 0, Rect{-8.3f, 7.7f, 113.1f, 57.9f}, 1);
                 r.DrawImageFrame(translucent.Get(), 0, Rect{70.2f, 40.3f, 96.4f, 61.2f}, 1);
                 r.DrawImageFrame(opaque.Get(), 0, Rect{20.6f, 60.1f, 50.3f, 48.7f}, 0.2f);
             });
         }},
        {"pictures at one unit a pixel",
         [](IRenderer& r, qreal) {
             // The target is exactly the picture's 37 by 23 units and there is no zoom, so at a
             // ratio of 1 and without a turn a source pixel fills one device pixel. The steps of
             // 31 and 17 make neighbours overlap by 6 units both ways.
             const RefCountedPtr<IImage> opaque = Picture(false);
             for (int i = 0; i < 5; ++i)
                 r.DrawImageFrame(opaque.Get(), 0, Rect{30.0f + float(i) * 31, 25.0f + float(i) * 17, 37, 23}, 1);
         }},
    };
}

// The fields combine freely: a case may limit the repaint, clip by a container and turn both at
// once. PaintedUnder takes the clipping container as an argument of its own, so a case can also be
// painted without it.
struct ClipCase {
    const char* name;
    QRegion dirty; // the part of the window repainted; empty: all of it
    bool panel;    // drawn within a container that clips
    // In degrees, about the middle of the window, (120, 80). It turns the drawing together with
    // the clip, so the unclipped picture has to be given the same angle.
    float rotation;
    bool layer = false; // drawn into the faint layer of what a container's clip cuts away, as the editor shows it
};

// The rectangle of the container that clips, in the window's units.
constexpr Rect ClippingPanel{40.3f, 30.6f, 150, 95};

std::vector<ClipCase> ClipCases()
{
    // The first two parts touch only at the corner (61, 45), and the last two overlap between 131
    // and 158 across. Odd numbers put edges inside device pixels at a fractional ratio: 61 units
    // are 76.25 pixels at 1.25.
    const QRegion severalParts = QRegion(0, 0, 61, 45) + QRegion(61, 45, 97, 71) + QRegion(131, 9, 79, 141);
    return {
        {"a repaint of one part", QRegion(83, 21, 121, 92), false, 0},
        {"a repaint of several parts", severalParts, false, 0},
        {"a container that clips", QRegion(), true, 0},
        {"a container that clips, repainted in several parts", severalParts, true, 0},
        {"a turned container that clips", QRegion(), true, 30},
        {"a turned container that clips, repainted in several parts", severalParts, true, 30},
        {"the faint layer of what a clip cuts away, repainted in one part", QRegion(83, 21, 121, 92), false, 0, true},
        {"the faint layer of what a clip cuts away, repainted in several parts", severalParts, false, 0, true},
    };
}

// The kind drawn (or, for the probe, a black fill of everything) as the case clips it, at the pixel ratio.
QImage PaintedUnder(const ClipCase& clip, qreal ratio, bool panel, const std::function<void(IRenderer&, qreal)>& draw)
{
    const QRegion all(0, 0, ClipWindowWidth, ClipWindowHeight);
    TestSupport::RendererCanvas canvas(ClipWindowWidth, ClipWindowHeight, clip.dirty.isEmpty() ? all : clip.dirty,
                                       ratio);
    IRenderer& r = canvas.Renderer();
    // The transform has to be set before the clip is pushed, so that the clip's rectangle turns
    // along with the drawing.
    const Matrix3x2 container = TurnedAbout(clip.rotation, PointF{120, 80});
    r.SetTransform(&container);
    // PushClipRect reports here how it clipped, and PopClip must be handed that same answer. The
    // clips are undone in the reverse of the order they were pushed in: the layer first, then the
    // panel.
    bool axisAligned = false;
    if (panel)
        r.PushClipRect(&ClippingPanel, &axisAligned);
    if (clip.layer)
        r.PushClipGeometry(&ClippingPanel);
    draw(r, ratio);
    if (clip.layer)
        r.PopClip(false);
    if (panel)
        r.PopClip(axisAligned);
    // A deep copy goes out, which does not depend on the canvas that ends with this function.
    return canvas.Finish().copy();
}

// Three pictures decide a case: the kind without the clip, the kind within it, and a black probe
// through the clip. Where the probe is black the first two must agree; where it is white the
// clipped one must have stayed white. The grey pixels along a slanted or fractional edge are left
// out of both checks.
TEST(QtRendererClip, EveryKindOfDrawingShowsUnderAClipThePixelsItShowsWithoutIt)
{
    const auto probe = [](IRenderer& r, qreal) {
        // Reaching from -1000 to 2000 both ways, the probe covers the window even when it is
        // turned by 30 degrees.
        const Rect everything{-1000, -1000, 3000, 3000};
        r.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &everything, 0);
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const ClipKind& kind : ClipKinds())
            for (const ClipCase& clip : ClipCases()) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << clip.name << ", pixel ratio " << ratio);
                // A layer is compared with itself repainted whole, within the part repainted.
                const ClipCase unclipped{"", QRegion(), false, clip.rotation, clip.layer};
                // Drawn through the faint layer the probe would not come out black, so for a layer
                // the probe is limited by the repainted parts alone and the layer is left off.
                const ClipCase probed = clip.layer ? ClipCase{"", clip.dirty, false, clip.rotation} : clip;
                const QImage without = PaintedUnder(unclipped, ratio, false, kind.draw);
                const QImage within = PaintedUnder(clip, ratio, clip.panel, kind.draw);
                const QImage through = PaintedUnder(probed, ratio, probed.panel, probe);
                const QImage blank = TestSupport::WhiteImage(ClipWindowWidth, ClipWindowHeight, ratio);
                // Guards against an empty success: if the kind drew nothing where the clip lets it
                // through, the two pictures would agree without proving anything.
                ASSERT_GT(TestSupport::CountDifferingWhereBlack(without, blank, through), 0)
                    << "nothing drawn within the clip";
                EXPECT_EQ(TestSupport::CountDifferingWhereBlack(within, without, through), 0);
                int changedBeyond = 0;
                // The comparison before this loop looks only where the probe is black, so drawing
                // that spills over the clip is counted here.
                for (int y = 0; y < through.height(); ++y)
                    for (int x = 0; x < through.width(); ++x)
                        changedBeyond += through.pixel(x, y) == 0xFFFFFFFF && within.pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
                EXPECT_EQ(changedBeyond, 0) << "pixels changed where the clip lets nothing through";
            }
}

} // namespace
