/*
 * Builds drawings as XML text and passes them once through the project reader and writer, so that
 * callers get the writer's bytes. The scattered drawing takes sizes, places and options from one
 * seeded Dice that AppendElement and its helpers share, so an added or dropped roll shifts the
 * rolls after it. The dense drawing uses no dice and derives each shape from its grid cell. Both
 * come with the same small frame drawing.
 */
#include "BenchDrawing.h"

#include <cstdio>
#include <iterator>
#include <random>

#include "BenchRun.h"
#include "support/ObjectXml.h"

namespace Bench {

namespace {

// Where the generated text is read and written; the relative paths in it stay as they are.
constexpr char16_t normalisingPath[] = u"/bench/overview.dorv";

// Pick and the dense grid both take the remainder by the table's length, so adding a name changes
// the colours throughout the generated drawings.
const char* const colours[] = {"Yellow", "Blue", "Green", "Red", "Cyan", "Orange", "Magenta", "Black", "Gray",
                               "White"};
const char* const patterns[] = {"AscendingDiagonalStripes", "DescendingDiagonalStripes", "SmallCheckerboard",
                                "LargeCheckerboard", "SmallWaves"};
const char* const lightings[] = {"Horizontal", "Vertical", "Radial"};
const char* const borders[] = {"Dashed", "Raised", "Sunken"};
const char* const caps[] = {"Round", "Arrow", "FilledArrow"};

// Picks with the generator's raw output only: the standard distributions differ between libraries.
class Dice {
public:
    explicit Dice(uint32_t seed) : _engine(seed) {}
    // The remainder gives 0 to n - 1; n must not be 0.
    uint32_t Below(uint32_t n) { return _engine() % n; }
    // Both ends are included: Between(0, 4) asks Below(5) and gives 0 to 4. high must not be below
    // low, or the count becomes 0 or wraps to a huge unsigned number.
    int Between(int low, int high) { return low + int(Below(uint32_t(high - low + 1))); }
    template <size_t N>
    const char* Pick(const char* const (&names)[N])
    {
        return names[Below(N)];
    }

private:
    std::mt19937 _engine;
};

// Where an element was dragged with the mouse at a zoom: whole pixels of the screen, so a fraction of a DIP
// that a float keeps to eight or nine digits (a drag of 37 pixels at 1.37 moves 27.007299 DIPs).
struct Drag {
    float dips = 0;
};

// Without fractional no roll is spent, with it two are, so the same seed gives drawings that
// differ in more than the offsets.
Drag RollDrag(Dice& dice, bool fractional)
{
    static const float zooms[] = {0.75f, 1.1f, 1.25f, 1.37f, 1.5f, 2.2f, 3.3f};
    if (!fractional)
        return {};
    // At least one pixel, so a rolled drag is never 0, which Coordinate takes to mean no drag.
    const float pixels = float(dice.Between(1, 400));
    return {pixels / zooms[dice.Below(std::size(zooms))]};
}

// A coordinate: a whole number, or moved by the element's drag, in the digits that read back to the float.
std::string Coordinate(int value, Drag drag)
{
    if (drag.dips == 0)
        return std::to_string(value);
    char text[32];
    // The sum is rounded to a float before it is printed, so the digits describe a value that a
    // float holds exactly.
    std::snprintf(text, sizeof text, "%.9g", double(float(value) + drag.dips));
    return text;
}

// A polyline or a Bézier: its attributes, then its points from (x, y) rightwards.
void AppendPointShape(std::string& out, Dice& dice, const std::string& element, const std::string& attributes,
                      int x, int y, int count, Drag drag)
{
    out += "\t\t<" + element + " " + attributes + ">\r\n\t\t\t<Points>\r\n";
    for (int i = 0; i < count; ++i) {
        // Points are 20 apart with at most 15 added, so each lies to the right of the one before.
        out += "\t\t\t\t<Point Coord=\"" + Coordinate(x + i * 20 + dice.Between(0, 15), drag) + ";" +
               Coordinate(y + dice.Between(0, 60), drag) + "\"/>\r\n";
    }
    out += "\t\t\t</Points>\r\n\t\t</" + element + ">\r\n";
}

// One element of each kind in turn, with its options varied by the dice; x and y are its top left corner.
void AppendElement(std::string& out, Dice& dice, uint32_t index, int x, int y, bool fractional)
{
    const auto n = [](int value) { return std::to_string(value); };
    // Rolled for every kind, even for the point shapes, which use neither w nor h.
    const int w = dice.Between(20, 120), h = dice.Between(16, 80);
    const Drag drag = RollDrag(dice, fractional);
    // Moves positions only, both axes by the same drag; sizes are written with n and stay whole.
    const auto at = [drag](int value) { return Coordinate(value, drag); };
    const std::string box = "Width=\"" + n(w) + "\" Height=\"" + n(h) + "\" X=\"" + at(x) + "\" Y=\"" + at(y) + "\"";
    std::string colour = dice.Pick(colours);
    // A round of 20 holds 4 rectangles, 3 ellipses, 3 lines, 4 point shapes, 2 buttons, 1 check
    // box, 2 bitmaps and 1 frame; 2000 elements are 100 rounds.
    switch (index % 20) {
    case 0:
    case 1:
    case 2:
    case 3: {
        out += "\t\t<Rectangle " + box + " BorderWidth=\"" + n(dice.Between(0, 4)) + "\" FillColor=\"" + colour + "\"";
        // The options go by the full index, so those whose divisor does not divide 20 vary between
        // rounds: element 0 gets a border style, element 20 does not (20 % 3 is 2). 5 and 4 divide
        // 20, so the pattern stays with case 1 and the corner radius with case 3.
        if (index % 3 == 0)
            out += " BorderStyle=\"" + std::string(dice.Pick(borders)) + "\"";
        if (index % 5 == 1)
            out += " FillPattern=\"" + std::string(dice.Pick(patterns)) + "\"";
        if (index % 7 == 2)
            out += " LightingStyle=\"" + std::string(dice.Pick(lightings)) + "\"";
        if (index % 4 == 3)
            out += " CornerRoundRadius=\"" + n(dice.Between(2, 12)) + "\"";
        out += "/>\r\n";
        break;
    }
    case 4:
    case 5:
    case 6: {
        // Halves are whole numbers, so the ellipse stays inside its box: a width of 25 gives a
        // radius of 12.
        out += "\t\t<Ellipse BorderWidth=\"" + n(dice.Between(1, 3)) + "\" FillColor=\"" + colour + "\" CenterX=\"" +
               at(x + w / 2) + "\" CenterY=\"" + at(y + h / 2) + "\" RadiusX=\"" + n(w / 2) + "\" RadiusY=\"" +
               n(h / 2) + "\"";
        if (index % 3 == 0)
            out += " LightingStyle=\"Radial\"";
        // Element 4 becomes a pie, element 25 a chord.
        if (index % 3 == 1)
            out += " ArcBegin=\"" + n(dice.Between(0, 180)) + "\" ArcLength=\"" + n(dice.Between(90, 270)) +
                   "\" ArcCloseStyle=\"" + (index % 2 ? "Chord" : "Pie") + "\" OutlineClosed=\"True\"";
        out += "/>\r\n";
        break;
    }
    case 7:
    case 8:
    case 9:
        out += "\t\t<Line Width=\"" + n(dice.Between(1, 5)) + "\" Color=\"" + colour + "\" X0=\"" + at(x) + "\" Y0=\"" +
               at(y) + "\" X1=\"" + at(x + w) + "\" Y1=\"" + at(y + h) + "\"";
        if (index % 2 == 0)
            out += " P1CapStyle=\"" + std::string(dice.Pick(caps)) + "\" P1CapSize=\"" + n(dice.Between(8, 16)) + "\"";
        out += "/>\r\n";
        break;
    case 10:
    case 11:
    case 12:
    case 13: {
        // 10 is an open polyline, 11 a closed one, 12 an open Bézier of one segment (4 points) and
        // 13 a closed one of two (1 + 2 * 3 = 7 points).
        const bool closed = index % 2 == 1;
        const bool bezier = index % 20 >= 12;
        std::string attributes = "Width=\"" + n(dice.Between(1, 4)) + "\" LineColor=\"" + colour + "\"";
        if (closed)
            attributes += " ClosedOutline=\"True\"";
        else if (!bezier)
            attributes += " EndCapStyle=\"FilledArrow\" EndCapSize=\"12\"";
        // A Bézier takes one point and three more per segment.
        const int count = bezier ? (closed ? 7 : 4) : dice.Between(3, 6);
        AppendPointShape(out, dice, bezier ? "Bezier" : "Polyline", attributes, x, y, count, drag);
        break;
    }
    case 14:
    case 15:
        out += "\t\t<Button " + box + " Text=\"Pump " + n(int(index)) + "\" FillColor=\"" + colour + "\"/>\r\n";
        break;
    case 16:
        out += "\t\t<CheckBox " + box + "/>\r\n";
        break;
    case 17:
    case 18:
        // Relative to the drawing, where PlaceDrawing writes the bitmap under the same constant.
        out += "\t\t<Bitmap " + box + " FilePath=\".\\" + bitmapFileName + "\"/>\r\n";
        break;
    case 19:
        out += "\t\t<Frame " + box + " Path=\".\\" + frameFileName + "\"/>\r\n";
        break;
    }
}

// Reader and writer get the same path. The root is a temporary that lives until the writer has
// returned.
std::string Normalise(const std::string& text)
{
    const Drawing::StringBuffer path(normalisingPath);
    return TestSupport::WriteProjectDocument(ReadDrawing(text, path).Get(), path);
}

std::string DrawingText(uint32_t elementCount, float width, float height, uint32_t seed, bool fractional = false)
{
    Dice dice(seed);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"" +
                       std::to_string(int(width)) + "\" Height=\"" + std::to_string(int(height)) +
                       "\">\r\n\t<Children>\r\n";
    // The margins exceed the largest box, 120 × 80: at a width of 200, x is at most 70 and the box
    // ends by 190. A width below 130 or a height below 90 would break Between's precondition. A
    // drag is added later and can carry an element past the edge.
    for (uint32_t i = 0; i < elementCount; ++i)
        AppendElement(text, dice, i, dice.Between(0, int(width) - 130), dice.Between(0, int(height) - 90), fractional);
    text += "\t</Children>\r\n</RootElement>\r\n";
    return text;
}

// Keeps six significant digits, enough for 34.56 but not to read every double back exactly.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string DenseDrawingText(const DenseSize& size)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"" +
                       std::to_string(int(size.width)) + "\" Height=\"" + std::to_string(int(size.height)) +
                       "\">\r\n\t<Children>\r\n";
    // 1920 × 1080 in 50 columns and 40 rows gives cells of 38.4 × 27, so the rectangle in one is
    // 34.56 × 21.6.
    const double w = double(size.width) / size.columns, h = double(size.height) / size.rows;
    // Runs on across rows: with 50 columns the second row starts at 50 % 4 = 2, an ellipse, so the
    // kinds do not line up in columns.
    uint32_t index = 0;
    for (uint32_t row = 0; row < size.rows; ++row) {
        for (uint32_t column = 0; column < size.columns; ++column, ++index) {
            const double x = column * w, y = row * h;
            const std::string colour = colours[index % std::size(colours)];
            switch (index % 4) {
            case 0:
                text += "\t\t<Rectangle Width=\"" + Number(0.9 * w) + "\" Height=\"" + Number(0.8 * h) + "\" X=\"" +
                        Number(x + 0.05 * w) + "\" Y=\"" + Number(y + 0.1 * h) +
                        "\" BorderWidth=\"1.5\" CornerRoundRadius=\"3\" FillColor=\"" + colour + "\"/>\r\n";
                break;
            case 1:
                text += "\t\t<Line Width=\"2\" Color=\"" + colour + "\" X0=\"" + Number(x) + "\" Y0=\"" + Number(y) +
                        "\" X1=\"" + Number(x + w) + "\" Y1=\"" + Number(y + h) + "\"/>\r\n";
                break;
            case 2:
                text += "\t\t<Ellipse FillColor=\"" + colour + "\" CenterX=\"" + Number(x + w / 2) + "\" CenterY=\"" +
                        Number(y + h / 2) + "\" RadiusX=\"" + Number(0.4 * w) + "\" RadiusY=\"" + Number(0.4 * h) +
                        "\"/>\r\n";
                break;
            default: {
                // Fractions of the cell; in a 38.4 × 27 cell the first point lies 3.84 right of
                // and 21.6 below its corner.
                static const double points[5][2] = {{0.1, 0.8}, {0.3, 0.2}, {0.5, 0.7}, {0.7, 0.15}, {0.9, 0.75}};
                text += "\t\t<Polyline LineColor=\"" + colour + "\">\r\n\t\t\t<Points>\r\n";
                for (const auto& p : points)
                    text += "\t\t\t\t<Point Coord=\"" + Number(x + p[0] * w) + ";" + Number(y + p[1] * h) + "\"/>\r\n";
                text += "\t\t\t</Points>\r\n\t\t</Polyline>\r\n";
                break;
            }
            }
        }
    }
    text += "\t</Children>\r\n</RootElement>\r\n";
    return text;
}

} // namespace

BenchDrawing GenerateDenseDrawing(const DenseSize& size)
{
    // The dense drawing shows no frame, but PlaceDrawing writes frameBytes for whatever drawing it
    // is given.
    return {Normalise(DenseDrawingText(size)), Normalise(DrawingText(6, 200, 120, 7))};
}

BenchDrawing GenerateDrawing(const DrawingSize& size)
{
    // Six elements end at index 5, so the frame drawing holds only rectangles and ellipses and
    // never a frame that would refer to itself.
    return {Normalise(DrawingText(size.elementCount, size.width, size.height, 20261216, size.fractional)),
            Normalise(DrawingText(6, 200, 120, 7))};
}

} // namespace Bench
