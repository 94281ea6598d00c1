// Reading and writing back a 60 000-element drawing, beside pugixml parsing and saving the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "BenchDrawing.h"
#include "BenchRun.h"
#include "support/FakeApplication.h"
#include "support/ObjectXml.h"

namespace {

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

// An optional argument sets the number of runs: one run under a profiler shows where the time goes.
int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Drawing::RegisterLibraryTypes();
    // No files: the reader and writer alone are measured, not the frames' and bitmaps' own files.
    TestSupport::FakeApplication application;
    const Bench::BenchDrawing drawing = Bench::GenerateDrawing(Bench::shipDrawing);
    const Drawing::StringBuffer path(u"/bench/overview.dorv");

    std::string written, saved;
    const auto [ours, pugi] = Bench::MedianMillisecondsSideBySide(
        runs,
        [&] {
            const auto root = Bench::ReadDrawing(drawing.bytes, path);
            written = TestSupport::WriteProjectDocument(root.Get(), path);
        },
        [&] {
            pugi::xml_document document;
            if (!document.load_buffer(drawing.bytes.data(), drawing.bytes.size()))
                std::abort();
            StringWriter writer;
            document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
            saved = std::move(writer.text);
        });
    if (written != drawing.bytes) {
        std::fprintf(stderr, "bench-xml: the drawing did not write back byte for byte\n");
        return 1;
    }
    Bench::PrintFigure("read+write 60k elements", ours, "pugixml parse+save", pugi, "ms", "<= 3x", ours <= 3 * pugi);
    return 0;
}
