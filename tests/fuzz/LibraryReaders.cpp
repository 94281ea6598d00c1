#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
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
    const std::string_view drawing = input.substr(0, input.find(FileSeparator));
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    std::optional<Drawing::XmlProjectReader> reader;
    try {
        reader.emplace(drawing, path, root.Get(), 0);
        reader->Read();
    } catch (const Drawing::XmlReadError&) {
    }
}

void LoadFrame(std::string_view input)
{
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
        written = TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(std::string(input), path).Get(), path);
    } catch (const Drawing::XmlReadError&) {
        return;
    }
    std::string again;
    try {
        again = TestSupport::WriteProjectDocument(TestSupport::ReadProjectDocument(written, path).Get(), path);
    } catch (const Drawing::XmlReadError& error) {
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
        const Drawing::StringBuffer copy = length < 0 ? Drawing::StringBuffer(text)
                                                      : Drawing::StringBuffer(text, static_cast<uint32_t>(length));
        return Drawing::MakeRefCounted<TestSupport::FixedTextLayout>(copy.GetText(), font);
    }
};

class InstalledApplication {
public:
    explicit InstalledApplication(Drawing::IDrawingApplication* application) : _previous(Drawing::GetDrawingApplication())
    {
        Drawing::SetDrawingApplication(application);
    }
    ~InstalledApplication() { Drawing::SetDrawingApplication(_previous); }
    InstalledApplication(const InstalledApplication&) = delete;
    InstalledApplication& operator=(const InstalledApplication&) = delete;

private:
    Drawing::IDrawingApplication* _previous;
};

} // namespace

DrawView ReadDrawView(std::string_view& input)
{
    DrawView view;
    if (!input.starts_with(DrawViewPrefix))
        return view;
    const size_t lineEnd = input.find('\n');
    const std::string line(input.substr(0, lineEnd));
    input = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    float zoom = 1;
    int width = 0, height = 0;
    unsigned theme = 0;
    // Each part is optional; what does not parse keeps its default.
    if (const size_t at = line.find("zoom="); at != std::string::npos && std::sscanf(line.c_str() + at, "zoom=%f", &zoom) == 1 &&
        zoom >= DrawView::MinZoom && zoom <= DrawView::MaxZoom)
        view.zoom = zoom;
    if (const size_t at = line.find("size="); at != std::string::npos &&
        std::sscanf(line.c_str() + at, "size=%dx%d", &width, &height) == 2 && width > 0 && height > 0 &&
        width <= DrawView::MaxSize && height <= DrawView::MaxSize) {
        view.width = width;
        view.height = height;
    }
    if (const size_t at = line.find("theme="); at != std::string::npos && std::sscanf(line.c_str() + at, "theme=%u", &theme) == 1)
        view.theme = 1 + (theme + Drawing::Themes::Count - 1) % Drawing::Themes::Count; // 1 to 4 as they are
    return view;
}

void DrawEachView(std::string_view input, ToolApplication& application, const ViewPainter& paint)
{
    const DrawView view = ReadDrawView(input);
    application.SetSelectedTheme(view.theme);
    const InstalledApplication installed(&application);
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.WriteWithNeighbours("drawing.dorv", input, FileSeparator);
    try {
        const auto root = TestSupport::ReadProjectDocument(std::string(input.substr(0, input.find(FileSeparator))), path);
        static const auto predefined = Drawing::MakeRefCounted<Drawing::ColorTable>();
        Drawing::DrawContext context;
        context.colorTable = predefined.Get();
        if (Drawing::SharedColorTableFile* file = root->GetSharedColorTableFile(); file != nullptr && file->GetTable())
            context.colorTable = file->GetTable();
        // The window: the drawing's size at the zoom, as the render command takes it, unless the view says.
        float width = static_cast<float>(view.width), height = static_cast<float>(view.height);
        if (view.width == 0) {
            const Drawing::Rect bounds = root->GetBounds();
            const auto pixels = [&view](float length) {
                const float scaled = std::ceil(length * view.zoom);
                return scaled >= 1 ? std::min(scaled, static_cast<float>(DrawView::MaxSize)) : 1.0f;
            };
            width = pixels(bounds.width);
            height = pixels(bounds.height);
        }
        for (const bool designView : {false, true}) {
            context.designView = designView;
            paint(root.Get(), context, width, height, view.zoom);
        }
    } catch (const Drawing::XmlReadError&) {
    }
}

void DrawDrawing(std::string_view input)
{
    DrawApplication application;
    DrawEachView(input, application,
                 [](Drawing::Element* root, const Drawing::DrawContext& context, float width, float height, float zoom) {
                     // Counted, not recorded: formatting every primitive as text costs more than drawing a
                     // whole element budget.
                     TestSupport::CountingRenderer renderer(width, height);
                     const Drawing::Matrix3x2 scale = Drawing::Matrix3x2::Scale(zoom, zoom);
                     renderer.SetTransform(&scale);
                     DrawTree(root, renderer, context);
                 });
}

namespace {

// Hands over the workbook's parts from memory: the archive itself is libzip's to read.
class PartsApplication : public ToolApplication {
public:
    std::string_view sharedStrings;
    std::string_view sheet;

    bool ReadFileFromZip(const Drawing::StringBuffer&, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer*) override
    {
        const std::string_view part = innerPath == Drawing::StringBuffer(u"xl\\sharedStrings.xml") ? sharedStrings : sheet;
        bytes.assign(part.begin(), part.end());
        return true;
    }
};

} // namespace

void ReadTranslationTable(std::string_view input)
{
    PartsApplication application;
    const size_t split = input.find(PartSeparator);
    application.sharedStrings = input.substr(0, split);
    if (split != std::string_view::npos)
        application.sheet = input.substr(split + PartSeparator.size());
    Drawing::IDrawingApplication* previous = Drawing::GetDrawingApplication();
    Drawing::SetDrawingApplication(&application);
    Drawing::Dictionary dictionary;
    Drawing::TranslationTableFile file(&dictionary, Drawing::StringBuffer(u"table.xlsx"));
    file.Read();
    Drawing::SetDrawingApplication(previous);
}

} // namespace Fuzz
