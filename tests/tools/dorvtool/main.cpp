// dorvtool: the command-line driver that tests use to exercise drawings end to end.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/TranslationTableFile.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "support/ObjectXml.h"
#include "support/TestObjects.h"
#include "DrawingFile.h"
#ifdef DORVTOOL_RENDER
#include <QString>

#include "Ribbon/RibbonMarkup.h"
#endif
#include "ToolApplication.h"

namespace {

// The usage on the stream, a line per command.
void PrintUsage(std::FILE* stream)
{
    // The text is itself the format string, so a percent sign added to it must be doubled. The
    // literals join into one, which lets the preprocessor leave out the lines of commands that are
    // not built.
    std::fprintf(stream,
                 "usage: dorvtool COMMAND [ARGUMENTS...]\n"
                 "The command-line driver of the tests: it reads, writes and renders drawings as the editor does.\n"
                 "  hash TEXT                print the phrase hash of TEXT (hex) and whether it is translatable\n"
                 "  xml-roundtrip IN OUT     read an object tree of test classes and write it back\n"
                 "  colortable-fresh OUT     write a colour-table file holding the predefined colours\n"
                 "  xlsx-read FILE           print the translation table read from FILE as tab-separated text\n"
                 "  roundtrip IN OUT         read a drawing with the project reader and write it back\n"
#ifdef DORVTOOL_RENDER
                 "  render IN OUT.png [OPTION...]\n"
                 "                           render a drawing offscreen into a PNG image, as a play window shows it\n"
                 "    --zoom Z               the zoom, above 0 and at most 64 (default: 1)\n"
                 "    --theme Day|Dawn|Dusk|Night\n"
                 "                           the colour theme (default: Day)\n"
                 "    --size WxH             the image's size in pixels, at most 8192 by 8192 (default: the drawing's\n"
                 "                           size at the zoom)\n"
                 "  ribbon [MARKUP]          print the ribbon's commands (id, label, control, handler), then its views\n"
#endif
                 "  --help, -h               print this and exit\n");
}

// Returns 2, the status that read errors of a drawing or object tree also give; only stderr tells
// them apart.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

int Hash(int argc, char** argv)
{
    // The count includes the program and the command, so one argument makes 3.
    if (argc != 3)
        return Usage();
    const Drawing::Dictionary::PhraseHash h = Drawing::Dictionary::HashPhrase(Drawing::StringBuffer::FromUtf8(argv[2]));
    // The hash is padded to eight upper-case digits: 0x1A2B prints as 00001A2B.
    std::printf("%08X %s\n", h.hash, h.translatable ? "translatable" : "not-translatable");
    return 0;
}

int XmlRoundTrip(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    // Both sets of types are registered before the read, which has to create objects of them.
    Drawing::RegisterLibraryTypes();
    TestSupport::RegisterTestObjectTypes();
    std::string bytes;
    if (!ReadToolFile(argv[2], bytes)) {
        std::fprintf(stderr, "dorvtool: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<Drawing::LoadMessage> messages;
    Drawing::RefCountedPtr<Drawing::Object> root;
    try {
        root = TestSupport::ReadObjectDocument(bytes, &messages);
    } catch (const Drawing::XmlReadError& error) {
        // Only the line goes out here: load messages gathered before the error are dropped, as the
        // return skips their printing.
        std::fprintf(stderr, "line %u\n", error.line);
        return 2;
    }
    PrintLoadMessages(messages);
    // The document is complete in memory before the output is touched, so a failed read leaves OUT
    // as it was, and IN and OUT may be the same file.
    const std::string written = TestSupport::WriteObjectDocument(root.Get());
    if (!ReplaceToolFile(argv[3], written.data(), written.size())) {
        std::fprintf(stderr, "dorvtool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

int ColorTableFresh(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    Drawing::RegisterLibraryTypes();
    Drawing::RefCountedPtr<Drawing::ColorTable> table(new Drawing::ColorTable(), Drawing::adoptRef);
    Drawing::StringBuffer error;
    // The library does the writing here, so the reason comes back in the error text and not
    // through errno.
    if (!Drawing::WriteColorTableFile(Drawing::StringBuffer::FromUtf8(argv[2]), table.Get(), &error)) {
        std::fprintf(stderr, "dorvtool: cannot write %s: %s\n", argv[2], error.ToUtf8().c_str());
        return 1;
    }
    return 0;
}

// Tabs, CR and LF inside a text would break the table apart.
std::string TableField(const Drawing::StringBuffer& text)
{
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and cannot match a tab, CR or LF.
    std::string field;
    for (const char c : text.ToUtf8()) {
        if (c == '\r')
            field += "\\r";
        else if (c == '\n')
            field += "\\n";
        else if (c == '\t')
            field += "\\t";
        else
            field += c;
    }
    return field;
}

// The languages, then one line per phrase (in code-unit order) with its text in each language.
int XlsxRead(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    // The file object is given the dictionary's address and fills it in Read, so the dictionary is
    // declared first and destroyed last.
    Drawing::Dictionary dictionary;
    Drawing::TranslationTableFile file(&dictionary, Drawing::StringBuffer::FromUtf8(argv[2]));
    if (!file.Read()) {
        std::fprintf(stderr, "dorvtool: cannot read %s: %s\n", argv[2], file.GetErrorText().ToUtf8().c_str());
        return 1;
    }
    const std::vector<Drawing::StringBuffer>& languages = dictionary.GetLanguages();
    std::string out;
    // The tab goes before each field but the first, so no line gets one too many at its end: "de"
    // and "fr" give "de", tab, "fr".
    for (size_t i = 0; i < languages.size(); ++i)
        out += (i == 0 ? "" : "\t") + TableField(languages[i]);
    out += '\n';
    // Sorting a copy makes the output independent of the order in which the dictionary holds its
    // entries.
    std::vector<Drawing::PhraseEntry> entries = dictionary.CopyEntries();
    std::sort(entries.begin(), entries.end(), [](const Drawing::PhraseEntry& a, const Drawing::PhraseEntry& b) {
        return a.GetPhrase() < b.GetPhrase();
    });
    for (const Drawing::PhraseEntry& entry : entries) {
        for (uint32_t i = 0; i < languages.size(); ++i) {
            // A missing text still gives an empty field, so the columns stay under their
            // languages: with the second of three missing, the line is the first text, two tabs,
            // the third text.
            const Drawing::StringBuffer* text = entry.Find(i);
            out += (i == 0 ? "" : "\t") + (text != nullptr ? TableField(*text) : std::string());
        }
        out += '\n';
    }
    // Written by length, so a zero byte inside a text would not cut the table short.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Read errors exit with 2 and their line; load messages go to stderr and the file is still written.
int RoundTrip(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    Drawing::RegisterLibraryTypes();
    DrawingFile drawing;
    // LoadDrawing has already reported the problem on stderr, so its status, 1 or 2, is passed on
    // as it is.
    if (const int status = LoadDrawing(argv[2], drawing); status != 0)
        return status;
    // The writer works on the encoder and the encoder on the buffer. Locals are destroyed in
    // reverse order, so each one outlives what was built on it; keep the declarations in this
    // order.
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(*buffer), Drawing::adoptRef);
    // The writer is given the path of the output, not of the input.
    Drawing::XmlProjectWriter writer(*encoder, AbsoluteDrawingPath(argv[3]));
    writer.Write(drawing.root.Get());
    // The file is replaced only after the whole drawing is in the buffer, so a drawing can be
    // written back onto itself.
    if (!ReplaceToolFile(argv[3], buffer->GetData(), buffer->GetSize())) {
        std::fprintf(stderr, "dorvtool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

#ifdef DORVTOOL_RENDER
int Ribbon(int argc, char** argv)
{
    // The markup argument is optional, so both 2 and 3 are accepted.
    if (argc > 3)
        return Usage();
    Platform::Ribbon::RibbonMarkup markup;
    std::string error;
    // Without an argument, the path defined as KOVA_RIBBON_MARKUP is loaded.
    if (!markup.Load(QString::fromUtf8(argc == 3 ? argv[2] : KOVA_RIBBON_MARKUP), error)) {
        std::fprintf(stderr, "dorvtool: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : markup.Describe())
        std::printf("%s\n", line.c_str());
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // The library keeps a plain pointer to this object, which lives until main returns and so
    // through every command. The render command installs its own application over it and puts this
    // one back when done.
    ToolApplication application;
    Drawing::SetDrawingApplication(&application);
    if (argc < 2)
        return Usage();
    // As a view, the argument is compared by its characters; comparing the bare pointer with a
    // literal would compare addresses.
    const std::string_view command = argv[1];
    // Help that was asked for goes to stdout with status 0, while a wrong command line gets the
    // same text on stderr with status 2.
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    // Commands get the full argument list, so their own arguments start at argv[2].
    if (command == "hash")
        return Hash(argc, argv);
    if (command == "xml-roundtrip")
        return XmlRoundTrip(argc, argv);
    if (command == "colortable-fresh")
        return ColorTableFresh(argc, argv);
    if (command == "xlsx-read")
        return XlsxRead(argc, argv);
    if (command == "roundtrip")
        return RoundTrip(argc, argv);
#ifdef DORVTOOL_RENDER
    // In a build without DORVTOOL_RENDER these two names fall through to the unknown command
    // message.
    if (command == "render")
        return Render(argc, argv);
    if (command == "ribbon")
        return Ribbon(argc, argv);
#endif
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "--foo" is called an option, "foo" a command.
    std::fprintf(stderr, "dorvtool: unknown %s '%s'\n", command.rfind('-', 0) == 0 ? "option" : "command", argv[1]);
    return Usage();
}
