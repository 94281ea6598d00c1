// Every seed of the fuzz targets and every crash input that fuzzing found before (tests/fuzz/crashes), read
// through the reader its target feeds: none may end the process, throw past the reader or report a broken
// invariant.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawingLib/IDrawingApplication.h"
#include "FuzzReaders.h"
#include "ToolApplication.h"
#include "support/ObjectXml.h"

namespace {

using Reader = void (*)(std::string_view);

struct CorpusReader {
    const char* folder;
    Reader read;
};

constexpr CorpusReader corpusReaders[] = {
    {"object-reader", Fuzz::ReadObjectDocument},
    {"drawing-reader", Fuzz::ReadDrawing},
    {"frame-loader", Fuzz::LoadFrame},
    {"color-table", Fuzz::LoadColorTable},
    {"round-trip", Fuzz::RoundTripDrawing},
    {"draw", Fuzz::DrawDrawing},
    {"render", Fuzz::RenderDrawing},
    {"translation-table", Fuzz::ReadTranslationTable},
    {"scenario", Fuzz::ReadScenario},
    {"hand-off", Fuzz::ParseHandOff},
    {"ioserver-replies", Fuzz::ReadIoServerReplies},
    {"registry-file", Fuzz::ReadRegistryFile},
    {"clipboard", Fuzz::ReadClipboard},
    {"chat-messages", Fuzz::ReadChatMessages},
    {"daemon-requests", Fuzz::HandleDaemonRequests},
    {"camera-answers", Fuzz::ReadCameraAnswers},
};

struct SeedFile {
    const CorpusReader* reader;
    std::filesystem::path path;
};

std::vector<SeedFile> SeedFiles()
{
    std::vector<SeedFile> files;
    const std::filesystem::path corpus(KOVA_FUZZ_CORPUS_DIR);
    for (const CorpusReader& reader : corpusReaders) {
        std::vector<std::filesystem::path> paths;
        // The seeds, then the crash inputs that fuzzing found before (kept beside the corpus).
        for (const std::filesystem::path& folder : {corpus / reader.folder, corpus.parent_path() / "crashes" / reader.folder}) {
            if (!std::filesystem::is_directory(folder))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths)
            files.push_back({&reader, path});
    }
    return files;
}

class FuzzSeedCorpus : public testing::TestWithParam<SeedFile> {
protected:
    void SetUp() override
    {
        _previous = Drawing::GetDrawingApplication();
        Drawing::SetDrawingApplication(&_application);
    }
    void TearDown() override { Drawing::SetDrawingApplication(_previous); }

private:
    ToolApplication _application;
    Drawing::IDrawingApplication* _previous = nullptr;
};

TEST_P(FuzzSeedCorpus, IsReadWithoutFault)
{
    const std::string bytes = TestSupport::ReadFileBytes(GetParam().path.string());
    EXPECT_NO_THROW(GetParam().reader->read(bytes));
}

std::string SeedName(const testing::TestParamInfo<SeedFile>& info)
{
    const bool crash = info.param.path.parent_path().parent_path().filename() == "crashes";
    std::string name = std::string(info.param.reader->folder) + (crash ? "_crash_" : "_") + info.param.path.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FuzzSeedCorpus, testing::ValuesIn(SeedFiles()), SeedName);

} // namespace

// AddressSanitizer's runtime defines it where it runs.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// The heap's bytes in use as its allocator counts them: AddressSanitizer's count (its quarantine left out)
// where it runs, else glibc's over every arena.
size_t HeapInUse()
{
    if (&__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the renderer, Qt and the drawing library keep between inputs (fonts and glyphs, pictures, layouts,
// registries) is filled by the first pass over the render target's inputs: later passes, each under views it
// has not drawn before, keep no more, so that a long fuzzing run's memory does not climb toward its limit.
TEST(FuzzRenderMemory, RenderingTheInputsAgainKeepsNoMoreOfTheHeap)
{
    ToolApplication application;
    Drawing::IDrawingApplication* previous = Drawing::GetDrawingApplication();
    Drawing::SetDrawingApplication(&application);
    std::vector<std::string> inputs;
    // The seeds of up to 16 KB (shapes, text, pictures, shadows, animations, frames): the larger ones fan out to
    // the frames' budgets, as do many of the crash inputs kept beside them, which would make each pass slow.
    for (const SeedFile& file : SeedFiles()) {
        if (file.reader->read != Fuzz::RenderDrawing || file.path.parent_path().parent_path().filename() == "crashes" ||
            std::filesystem::file_size(file.path) > 16 * 1024)
            continue;
        inputs.push_back(TestSupport::ReadFileBytes(file.path.string()));
    }
    ASSERT_FALSE(inputs.empty());
    // Each input as it is and under a view the fuzzer's mutator gives it, other on every pass.
    const auto pass = [&inputs](uint32_t number) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            Fuzz::RenderDrawing(inputs[i]);
            std::string other = inputs[i];
            if (Fuzz::MutateDrawing(other, number * 1000 + static_cast<uint32_t>(i), 1 << 20))
                Fuzz::RenderDrawing(other);
        }
    };
    pass(1);
    const size_t first = HeapInUse();
    pass(2);
    const size_t second = HeapInUse();
    pass(3);
    const size_t third = HeapInUse();
    Drawing::SetDrawingApplication(previous);
    // Views not seen before still add a few tens of kilobytes a pass (the second added more, the first far more);
    // a leak of four kilobytes a drawing passes the bound.
    constexpr size_t bound = 256 * 1024;
    EXPECT_LE(third, second + bound) << "after the first pass: " << first << " bytes, the second: " << second;
}

} // namespace

namespace {

// The draw target's view line: what parses is taken, anything else keeps its default, and the line is gone
// from what is drawn.
TEST(FuzzDrawView, TheFirstLineGivesZoomWindowThemeAndCentre)
{
    const struct {
        std::string input;
        float zoom;
        int width, height;
        uint32_t theme;
        std::string rest;
        bool centred = false;
        float centreX = 0, centreY = 0;
    } cases[] = {
        {"<RootElement/>", 1, 0, 0, 1, "<RootElement/>"},
        {"#view zoom=4 size=400x300 theme=2\n<R/>", 4, 400, 300, 2, "<R/>"},
        {"#view zoom=0.05\n<R/>", 0.05f, 0, 0, 1, "<R/>"},
        {"#view theme=4 zoom=64\n", 64, 0, 0, 4, ""},
        {"#view theme=5 size=0x300 zoom=65\n<R/>", 1, 0, 0, 1, "<R/>"},
        {"#view theme=0 size=4097x1 zoom=nan\n<R/>", 1, 0, 0, 4, "<R/>"},
        {"#view zoom=-1 size=1x1", 1, 1, 1, 1, ""},
        {"#view zoom=16 centre=150.5,-75 size=1600x1000\n<R/>", 16, 1600, 1000, 1, "<R/>", true, 150.5f, -75},
        {"#view centre=1e30,2\n", 1, 0, 0, 1, "", true, 1e30f, 2},
        {"#view centre=inf,2 zoom=2\n", 2, 0, 0, 1, "", false, 0, 0},
        {"#view centre=3\n", 1, 0, 0, 1, "", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string_view input = c.input;
        const Fuzz::DrawView view = Fuzz::ReadDrawView(input);
        EXPECT_EQ(view.zoom, c.zoom);
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.height, c.height);
        EXPECT_EQ(view.theme, c.theme);
        EXPECT_EQ(view.centred, c.centred);
        EXPECT_EQ(view.centreX, c.centreX);
        EXPECT_EQ(view.centreY, c.centreY);
        EXPECT_EQ(input, c.rest);
    }
}

} // namespace

namespace {

// The drawing targets' mutator sets one numeric attribute to a size that once cost seconds, or gives the view a
// zoom of a power of two up to the largest and a centre; what it makes still reads as a view line and a drawing.
TEST(FuzzDrawingMutator, SetsNumbersToExtremesOrTheZoomToAPowerOfTwo)
{
    const std::string drawing = "#view size=400x300\n<RootElement Width=\"400\" Height=\"300\"><Children>"
                                "<Rectangle X=\"5\" Y=\"6.5\" BorderStyle=\"Raised\"/></Children></RootElement>";
    int numbers = 0, views = 0;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        std::string input = drawing;
        ASSERT_TRUE(Fuzz::MutateDrawing(input, seed, 4096));
        std::string_view rest = input;
        const Fuzz::DrawView view = Fuzz::ReadDrawView(rest);
        EXPECT_EQ(view.width, 400) << "the window stays";
        if (view.centred) {
            ++views;
            EXPECT_EQ(std::exp2(std::round(std::log2(view.zoom))), view.zoom);
            EXPECT_LE(view.zoom, Fuzz::DrawView::MaxZoom);
            EXPECT_EQ(rest, drawing.substr(drawing.find('\n') + 1));
        } else {
            ++numbers;
            EXPECT_EQ(input.find("BorderStyle=\"Raised\""), drawing.find("BorderStyle=\"Raised\"") + input.size() - drawing.size())
                << "only a number changed: " << input;
        }
    }
    EXPECT_GT(numbers, 0);
    EXPECT_GT(views, 0);
    std::string tooLong = drawing;
    for (uint32_t seed = 1; seed <= 8; ++seed)
        EXPECT_FALSE(Fuzz::MutateDrawing(tooLong, seed, 10));
    EXPECT_EQ(tooLong, drawing);
}

} // namespace
