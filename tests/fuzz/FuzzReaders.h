#pragma once

// Each reader of outside input, fed one input the way a fuzz target feeds it. The fuzz targets and the seed
// corpus test call the same functions, so a mended crash input stays read by the code that crashed on it.
// A reader's own refusal (read error, load message, false) is the expected end; anything else is a fault.
#include <cstdint>
#include <functional>
#include <string_view>

class ToolApplication;
namespace Drawing {
class Element;
struct DrawContext;
struct Matrix3x2;
} // namespace Drawing

namespace Fuzz {

// Drawing-library readers; they need the library's types registered and an application object installed.
void ReadObjectDocument(std::string_view input);
// The input is the drawing (or the frame's file); after each FileSeparator follows one more file of its
// folder, named F1.dorv, F2.dorv, ... in turn, for frames to name.
inline constexpr std::string_view FileSeparator = "\n--next-file--\n";
void ReadDrawing(std::string_view input);
void LoadFrame(std::string_view input);
void LoadColorTable(std::string_view input);
// A drawing read is written back; what was written must read and write again to the same bytes.
void RoundTripDrawing(std::string_view input);
// A drawing read is drawn whole, in play and in design view, through a counting renderer with fixed-metric
// text layouts, at the zoom, in the window and under the theme that an optional first line gives, such as
// "#view zoom=4 size=400x300 theme=2 centre=150,75" (each part optional: zoom 1, the drawing's size at the
// zoom, Day, the drawing's origin at the window's top left; a centre puts that drawing point in the window's
// middle, as a wheel zoom about it leaves the view). Further files for frames to name follow as for ReadDrawing.
void DrawDrawing(std::string_view input);
inline constexpr std::string_view DrawViewPrefix = "#view ";
struct DrawView {
    static constexpr float MinZoom = 0.01f, MaxZoom = 64; // as the render command takes them
    static constexpr int MaxSize = 4096;
    float zoom = 1;
    int width = 0, height = 0; // 0: the drawing's size at the zoom
    uint32_t theme = 1;
    bool centred = false;
    float centreX = 0, centreY = 0; // drawing units
};
// Reads and removes the view line from the input's start.
DrawView ReadDrawView(std::string_view& input);
// The drawing targets' own mutation, as the seed chooses: one numeric attribute value set to a size that once
// cost seconds to draw (0, 1, 1e3 … 1e7, 1e30, NaN, infinities), or the view line made anew with a zoom of a
// power of two up to the largest and a centre at one of the drawing's numbers. False when the input has no
// attribute to change or the result would pass maxSize; the input is then as it was.
bool MutateDrawing(std::string& input, uint32_t seed, size_t maxSize);
// Reads a draw input with the application object installed and hands the drawing to paint in play, then in
// design view, with the window's size in pixels and the view's transform (the zoom, and the move that puts the
// centre in the middle); what the drawing reader refuses is not painted.
using ViewPainter = std::function<void(Drawing::Element* root, const Drawing::DrawContext& context, float width,
                                       float height, const Drawing::Matrix3x2& view)>;
void DrawEachView(std::string_view input, ToolApplication& application, const ViewPainter& paint);
// The same drawn by the Qt renderer into an image of the window, with the runtime's text layouts and pictures.
void RenderDrawing(std::string_view input);
// The input holds the workbook's shared strings, then PartSeparator, then its first worksheet.
inline constexpr std::string_view PartSeparator = "\n--sheet1--\n";
void ReadTranslationTable(std::string_view input);

// Runtime readers.
void ReadScenario(std::string_view input);
void ParseHandOff(std::string_view input);
void ReadIoServerReplies(std::string_view input);
// The input is the current user's registry file.
void ReadRegistryFile(std::string_view input);
// The input is the clipboard data of the element format, pasted into a writable colour table; a single
// pasted frame is also looked through for the channel rebase.
void ReadClipboard(std::string_view input);
// The input is a series of chat server replies, each a 16-bit little-endian length and that many bytes of
// the protocol's Message.
void ReadChatMessages(std::string_view input);
// The input is a series of the daemon's requests, each a byte choosing the call (its number in the service,
// modulo 22), a 16-bit little-endian length and that many bytes of the call's request message.
void HandleDaemonRequests(std::string_view input);
// The input is what a camera sends back, one whole HTTP answer per request, separated by AnswerSeparator; the
// camera library connects, asks for stream addresses, moves, goes to a preset and sets a relay over them.
inline constexpr std::string_view AnswerSeparator = "\n--answer--\n";
void ReadCameraAnswers(std::string_view input);

} // namespace Fuzz
