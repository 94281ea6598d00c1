#pragma once

#include <cstdint>
#include <string>

namespace Bench {

// A generated drawing of a ship overview: every shape kind, buttons with texts, check boxes, bitmaps and
// frames, scattered over width × height with a fixed seed, so that every run reads the same bytes.
struct BenchDrawing {
    std::string bytes;      // the drawing file, as the project writer lays it out
    std::string frameBytes; // the small drawing every frame shows
};

// The drawing refers to its frame file and bitmap by these names, beside it.
inline constexpr char frameFileName[] = "valve.dorv";
inline constexpr char bitmapFileName[] = "pump.png";

// The sizes the benchmarks use: a screen of a ship's overview, and a whole ship in one drawing.
struct DrawingSize {
    uint32_t elementCount;
    float width, height;
    // Each element moved by a fraction of a DIP, as dragging it with the mouse at a zoom leaves it.
    bool fractional = false;
};
inline constexpr DrawingSize screenDrawing{2000, 1920, 1080};
inline constexpr DrawingSize shipDrawing{60000, 19200, 10800};
inline constexpr DrawingSize fractionalShipDrawing{60000, 19200, 10800, true};

// A dense drawing of small plain shapes: an even grid of columns × rows equal cells over width × height, each
// holding in turn a rounded rectangle of 90 % × 80 % of the cell (border 1.5, corner radius 3), the cell's
// diagonal line of width 2, an ellipse of radii 40 % of the cell and a five-point polyline inside it. The
// numbers are written with %g, so with fractions.
struct DenseSize {
    uint32_t columns, rows;
    float width, height;
    uint32_t ElementCount() const { return columns * rows; }
};
inline constexpr DenseSize denseScreenDrawing{50, 40, 1920, 1080};
inline constexpr DenseSize denseShipDrawing{250, 240, 1920, 1080};
// Written through the project reader and writer once, as GenerateDrawing's.
BenchDrawing GenerateDenseDrawing(const DenseSize& size);

// Written through the project reader and writer once, so that the bytes are exactly the writer's; the
// library's types must be registered. A load message or read error ends the process.
BenchDrawing GenerateDrawing(const DrawingSize& size);

} // namespace Bench
