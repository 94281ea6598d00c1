// Every seed of the fuzz targets and every crash input that fuzzing found before (tests/fuzz/crashes), read
// through the reader its target feeds: none may end the process, throw past the reader or report a broken
// invariant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
