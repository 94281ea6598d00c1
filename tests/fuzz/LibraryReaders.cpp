/*
 * Feeds fuzz input to the drawing library: document readers, frame and colour table loaders, a
 * write-and-reread check, painting and the translation table. Functions that need files first put
 * the input in a TemporaryFolder that lasts for the call. Where XmlReadError is caught it counts
 * as a normal refusal, except when a drawing the library itself wrote fails to read, which becomes
 * a logic_error. Input to be painted goes through ReadDrawView, which strips the view line, and
 * DrawEachView, which paints by a callback, while MutateDrawing edits that same text form. The
 * library's types must be registered beforehand.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>
#include <vector>
#include <cctype>
#include <stdexcept>
#include <string>

#include "FuzzReaders.h"
#include "FuzzSupport.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/TranslationTableFile.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "ToolApplication.h"
#include "support/DrawTree.h"
#include "support/FixedTextLayout.h"
#include "support/ObjectXml.h"
#include "support/CountingRenderer.h"

namespace Fuzz {

void ReadObjectDocument(std::string_view input)
{
    // Just the reader's own error type is caught; any other exception goes on to the caller and
    // shows up as a fault.
    try {
        TestSupport::ReadObjectDocument(std::string(input));
    } catch (const Drawing::XmlReadError&) {
    }
}

// Paths in the drawing resolve inside the run's own folder, so a frame or colour table it names is looked
// for there only: among the input's further files.
void ReadDrawing(std::string_view input)
{
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.WriteWithNeighbours("drawing.dorv", input, FileSeparator);
    // Without a separator find gives npos and the whole input is the drawing.
    const std::string_view drawing = input.substr(0, input.find(FileSeparator));
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    // Built inside the try so that an error from the constructor is caught as well. Declared after
    // the root, it is destroyed before the root it was given as a plain pointer.
    std::optional<Drawing::XmlProjectReader> reader;
    try {
        reader.emplace(drawing, path, root.Get(), 0);
        reader->Read();
    } catch (const Drawing::XmlReadError&) {
    }
}

void LoadFrame(std::string_view input)
{
    // There is no catch here, unlike in ReadDrawing: an exception that leaves the load reaches the
    // caller.
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.WriteWithNeighbours("inner.dorv", input, FileSeparator);
    auto frame = Drawing::MakeRefCounted<Drawing::FrameElement>();
    frame->LoadFromPath(path);
}

// A fresh folder gives a path not loaded before, so the shared table is read from this input.
void LoadColorTable(std::string_view input)
{
    const TemporaryFolder folder;
    Drawing::SharedColorTableFile::Load(folder.Write("colors.colortable", input));
}

// The first write may differ from the input (defaults dropped, old forms upgraded); from then on a drawing
// written and read again must write the same bytes, or a save and reopen changes the drawing.
void RoundTripDrawing(std::string_view input)
{
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.Write("drawing.dorv", input);
    std::string written;
    try {
        // The same path serves every read and write here, so a difference in the bytes cannot come
        // from a different base folder.
        written = TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(std::string(input), path).Get(), path);
    } catch (const Drawing::XmlReadError&) {
        // Refused input has no written form to compare.
        return;
    }
    std::string again;
    try {
        again = TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(written, path).Get(), path);
    } catch (const Drawing::XmlReadError& error) {
        // The text came from the library's own writer, so a refusal here is a fault and must not
        // be swallowed like the one above.
        throw std::logic_error("a drawing as written fails to read at line " + std::to_string(error.line));
    }
    if (again != written)
        throw std::logic_error("a drawing written and read again writes other bytes");
}

namespace {

// Text layouts of fixed metrics, so that the elements lay out and scroll their texts.
class DrawApplication : public ToolApplication {
public:
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float, bool) override
    {
        // A negative length means that the text runs to its terminating null; otherwise exactly
        // that many characters are taken.
        const Drawing::StringBuffer copy = length < 0 ? Drawing::StringBuffer(text)
                                                      : Drawing::StringBuffer(text, static_cast<uint32_t>(length));
        return Drawing::MakeRefCounted<TestSupport::FixedTextLayout>(copy.GetText(), font);
    }
};

// Installs an application for the length of a scope. The former one is fetched in the initialiser,
// before the constructor's body replaces it, and comes back on every way out, exceptions included.
// The application passed in must outlive this object.
class InstalledApplication {
public:
    explicit InstalledApplication(Drawing::IDrawingApplication* application) : _previous(Drawing::GetDrawingApplication())
    {
        Drawing::SetDrawingApplication(application);
    }
    ~InstalledApplication() { Drawing::SetDrawingApplication(_previous); }
    // A copy would put the former application back a second time, possibly while another is meant
    // to be installed.
    InstalledApplication(const InstalledApplication&) = delete;
    InstalledApplication& operator=(const InstalledApplication&) = delete;

private:
    Drawing::IDrawingApplication* _previous;
};

} // namespace

// Input without the prefix is left whole and gets the default view. With it, the line is removed
// even if none of its parts parse.
DrawView ReadDrawView(std::string_view& input)
{
    DrawView view;
    if (!input.starts_with(DrawViewPrefix))
        return view;
    const size_t lineEnd = input.find('\n');
    const std::string line(input.substr(0, lineEnd));
    // A view line without a newline is the entire input, which leaves an empty drawing.
    input = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    // Parsing goes into locals because sscanf can fill one number and then fail: size=400 sets the
    // local width but leaves the view at 0 by 0. It also accepts nan, which fails both comparisons
    // with the zoom limits.
    float zoom = 1;
    int width = 0, height = 0;
    unsigned theme = 0;
    // Each part is optional; what does not parse keeps its default.
    if (const size_t at = line.find("zoom="); at != std::string::npos && std::sscanf(line.c_str() + at, "zoom=%f", &zoom) == 1 &&
        zoom >= DrawView::MinZoom && zoom <= DrawView::MaxZoom)
        view.zoom = zoom;
    // Both sides are taken or neither, so a width of 0 is enough to tell later that no size was
    // given.
    if (const size_t at = line.find("size="); at != std::string::npos &&
        std::sscanf(line.c_str() + at, "size=%dx%d", &width, &height) == 2 && width > 0 && height > 0 &&
        width <= DrawView::MaxSize && height <= DrawView::MaxSize) {
        view.width = width;
        view.height = height;
    }
    // Any finite point: a centre far out shows what an element draws beyond its edges.
    float x = 0, y = 0;
    if (const size_t at = line.find("centre="); at != std::string::npos &&
        std::sscanf(line.c_str() + at, "centre=%f,%f", &x, &y) == 2 && std::isfinite(x) && std::isfinite(y)) {
        view.centred = true;
        view.centreX = x;
        view.centreY = y;
    }
    // Any number wraps into the valid range: with four themes, 5 gives 1 + 8 % 4 = 1 and 0 gives 1
    // + 3 % 4 = 4.
    if (const size_t at = line.find("theme="); at != std::string::npos && std::sscanf(line.c_str() + at, "theme=%u", &theme) == 1)
        view.theme = 1 + (theme + Drawing::Themes::Count - 1) % Drawing::Themes::Count; // 1 to 4 as they are
    return view;
}

namespace {

// The attribute values that read as numbers (or a point's "x;y"), as offsets of their text.
std::vector<std::pair<size_t, size_t>> NumericValues(const std::string& text)
{
    // Start and end offsets, the end exclusive, let the caller splice a new value into the text:
    // X="5" gives 3 and 4.
    std::vector<std::pair<size_t, size_t>> values;
    for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 2)) {
        const size_t start = at + 2, end = text.find('"', start);
        if (end == std::string::npos)
            break;
        const std::string_view value(text.data() + start, end - start);
        // The character test alone would pass a lone minus sign or the letter e, so at least one
        // digit is required as well. Values written as nan or inf do not count as numbers.
        const bool numeric = !value.empty() && value.size() <= 40 &&
                             std::all_of(value.begin(), value.end(), [](char c) {
                                 return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                                        c == '+' || c == 'e' || c == 'E' || c == ';';
                             }) &&
                             std::any_of(value.begin(), value.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (numeric)
            values.emplace_back(start, end);
    }
    return values;
}

} // namespace

bool MutateDrawing(std::string& input, uint32_t seed, size_t maxSize)
{
    static constexpr const char* extremes[] = {"0",   "1",   "1e3", "1e5", "1e6",  "3e6", "1e7",
                                               "1e30", "nan", "inf", "-inf", "-1e6", "4294967295"};
    // The same seed and input give the same mutation, so a result can be repeated; seeds 0 and 1
    // share one sequence.
    std::minstd_rand random(seed == 0 ? 1 : seed);
    // This view points into input, which therefore must stay unchanged until the result is
    // complete.
    std::string_view rest = input;
    const DrawView old = ReadDrawView(rest);
    std::string body(rest);
    // Offsets are relative to the body, so numbers in the view line are not candidates.
    const std::vector<std::pair<size_t, size_t>> numbers = NumericValues(body);
    std::string mutated;
    // Half of the draws change a number and the other half the view.
    if (random() % 2 == 0) {
        if (numbers.empty())
            return false;
        const auto [start, end] = numbers[random() % numbers.size()];
        const std::string extreme = extremes[random() % std::size(extremes)];
        // A point's value takes the extreme on one of its axes.
        const std::string value = body.substr(start, end - start);
        // For 5;6.5 and the extreme 1e6 the result is either 1e6;6.5 or 5;1e6.
        const size_t semicolon = value.find(';');
        std::string replaced = extreme;
        if (semicolon != std::string::npos)
            replaced = random() % 2 == 0 ? extreme + value.substr(semicolon) : value.substr(0, semicolon + 1) + extreme;
        // What precedes the rest is the old view line with its newline, kept byte for byte.
        mutated = input.substr(0, input.size() - rest.size()) + body.substr(0, start) + replaced + body.substr(end);
    } else {
        // 2^-3 up to the largest zoom, 64; the centre at a number of the drawing on each axis.
        const int power = static_cast<int>(random() % 10) - 3;
        // The power runs from -3 to 6, so the zoom from 0.125 to 64, all within the limits of
        // ReadDrawView and exact in the six decimals that to_string prints.
        std::string line = "#view zoom=" + std::to_string(std::ldexp(1.0, power));
        // Window and theme carry over from the old line; values left at their defaults are not
        // written.
        if (old.width > 0)
            line += " size=" + std::to_string(old.width) + "x" + std::to_string(old.height);
        if (old.theme != 1)
            line += " theme=" + std::to_string(old.theme);
        // Gives a point's first half, 5 for 5;6.5, as the comma form of the centre needs single
        // numbers; a drawing without numbers gets 0.
        const auto anyNumber = [&]() -> std::string {
            if (numbers.empty())
                return "0";
            const auto [start, end] = numbers[random() % numbers.size()];
            const std::string value = body.substr(start, end - start);
            return value.substr(0, value.find(';'));
        };
        line += " centre=" + anyNumber() + "," + anyNumber();
        mutated = line + "\n" + body;
    }
    // Replacing a value by itself, such as 0 by 0, is no mutation and is reported as a failure,
    // like a result that is too long.
    if (mutated.size() > maxSize || mutated == input)
        return false;
    input = std::move(mutated);
    return true;
}

void DrawEachView(std::string_view input, ToolApplication& application, const ViewPainter& paint)
{
    // This has to come before the files are written and the drawing is read, as the view line is
    // not part of the document.
    const DrawView view = ReadDrawView(input);
    application.SetSelectedTheme(view.theme);
    // Installed before the read, so that reading and painting both see this application. The root
    // is released at the end of the try block, while the application is still installed.
    const InstalledApplication installed(&application);
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.WriteWithNeighbours("drawing.dorv", input, FileSeparator);
    try {
        const auto root = TestSupport::ReadProjectDocument(std::string(input.substr(0, input.find(FileSeparator))), path);
        // Made for the first drawing read successfully and kept for later ones, as the fallback
        // when a drawing has no shared colour table loaded.
        static const auto predefined = Drawing::MakeRefCounted<Drawing::ColorTable>();
        Drawing::DrawContext context;
        context.colorTable = predefined.Get();
        if (Drawing::SharedColorTableFile* file = root->GetSharedColorTableFile(); file != nullptr && file->GetTable())
            context.colorTable = file->GetTable();
        // The window: the drawing's size at the zoom, as the render command takes it, unless the view says.
        float width = static_cast<float>(view.width), height = static_cast<float>(view.height);
        // Testing the width is enough, since ReadDrawView sets both sides together.
        if (view.width == 0) {
            const Drawing::Rect bounds = root->GetBounds();
            // Rounded up and held between 1 and 4096 pixels: a length of 400 at zoom 64 would be
            // 25600 and becomes 4096, while 50 at zoom 0.01 gives 1. NaN fails the comparison and
            // also gives 1.
            const auto pixels = [&view](float length) {
                const float scaled = std::ceil(length * view.zoom);
                return scaled >= 1 ? std::min(scaled, static_cast<float>(DrawView::MaxSize)) : 1.0f;
            };
            width = pixels(bounds.width);
            height = pixels(bounds.height);
        }
        // Scale first, then the move. At zoom 4 in a 400 pixel wide window a centre of 150 moves
        // by 200 - 600 = -400, so drawing point 150 lands on 150 * 4 - 400 = 200, the middle.
        const Drawing::Matrix3x2 transform{view.zoom, 0, 0, view.zoom,
                                           view.centred ? width / 2 - view.centreX * view.zoom : 0,
                                           view.centred ? height / 2 - view.centreY * view.zoom : 0};
        // Both passes paint the same root, so the design view meets whatever state the first pass
        // left in the elements.
        for (const bool designView : {false, true}) {
            context.designView = designView;
            paint(root.Get(), context, width, height, transform);
        }
    } catch (const Drawing::XmlReadError&) {
    }
}

void DrawDrawing(std::string_view input)
{
    DrawApplication application;
    DrawEachView(input, application,
                 [](Drawing::Element* root, const Drawing::DrawContext& context, float width, float height,
                    const Drawing::Matrix3x2& view) {
                     // Counted, not recorded: formatting every primitive as text costs more than drawing a
                     // whole element budget.
                     TestSupport::CountingRenderer renderer(width, height);
                     // Set before the tree is drawn, so that everything in it is painted under the
                     // view. Each pass has a renderer of its own, and its counts start afresh.
                     renderer.SetTransform(&view);
                     DrawTree(root, renderer, context);
                 });
}

namespace {

// Hands over the workbook's parts from memory: the archive itself is libzip's to read.
class PartsApplication : public ToolApplication {
public:
    // Views into the fuzz input, not copies: the input must outlive the reading.
    std::string_view sharedStrings;
    std::string_view sheet;

    bool ReadFileFromZip(const Drawing::StringBuffer&, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer*) override
    {
        // The archive's path is ignored, and any inner name other than the shared strings gets the
        // worksheet. An empty part is still reported as read.
        const std::string_view part = innerPath == Drawing::StringBuffer(u"xl\\sharedStrings.xml") ? sharedStrings : sheet;
        bytes.assign(part.begin(), part.end());
        return true;
    }
};

} // namespace

void ReadTranslationTable(std::string_view input)
{
    PartsApplication application;
    // Without a separator the whole input becomes the shared strings and the worksheet stays
    // empty.
    const size_t split = input.find(PartSeparator);
    application.sharedStrings = input.substr(0, split);
    if (split != std::string_view::npos)
        application.sheet = input.substr(split + PartSeparator.size());
    Drawing::IDrawingApplication* previous = Drawing::GetDrawingApplication();
    // Installed before Read so that the request for the workbook's parts reaches the object above;
    // table.xlsx is just a name and no such file is written.
    Drawing::SetDrawingApplication(&application);
    Drawing::Dictionary dictionary;
    Drawing::TranslationTableFile file(&dictionary, Drawing::StringBuffer(u"table.xlsx"));
    file.Read();
    // The application is a local of this function, so its address must not stay installed after
    // the return.
    Drawing::SetDrawingApplication(previous);
}

} // namespace Fuzz
