// Reading and writing back a 60 000-element drawing, beside pugixml parsing and saving the same bytes; and
// reading one element of 160 000 attributes that no descriptor knows, beside pugixml parsing it.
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

    // One element of 160 000 attributes no descriptor knows against 1 600 elements of 100 each: the same
    // names and values, so the ratio shows what one long list costs beyond many short ones.
    const auto unknownDrawing = [](int elements, int perElement) {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"100\">\r\n"
                           "<Children>\r\n";
        for (int e = 0; e < elements; ++e) {
            text += "<Rectangle";
            for (int i = 0; i < perElement; ++i)
                text += " U" + std::to_string(e * perElement + i) + "=\"1\"";
            text += "/>\r\n";
        }
        return text + "</Children>\r\n</RootElement>\r\n";
    };
    const std::string oneLong = unknownDrawing(1, 160000);
    const std::string manyShort = unknownDrawing(1600, 100);
    const auto [longList, shortLists] = Bench::MedianMillisecondsSideBySide(
        runs, [&] { Bench::ReadDrawing(oneLong, path); }, [&] { Bench::ReadDrawing(manyShort, path); });
    Bench::PrintFigure("read 160k unknown attributes on one element", longList, "on 1600 elements", shortLists, "ms",
                       "<= 3x", longList <= 3 * shortLists);
    return 0;
}
