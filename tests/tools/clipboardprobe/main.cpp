// clipboardprobe copy: puts two rectangles on the clipboard, prints "copied" and serves the clipboard until
// its standard input closes. clipboardprobe paste: pastes and prints one line per element ("Rectangle 30x40
// ClipTeal") or "refused".
#include <cstdio>
#include <cstring>
#include <vector>

#include <QGuiApplication>
#include <QSocketNotifier>

#include "ClipboardHelpers.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/Rectangle.h"

namespace {

int Copy(QGuiApplication& application)
{
    // A file-less owner makes the table writable, so that the colour can have values of its own.
    auto table = Drawing::MakeRefCounted<Drawing::ColorTable>(reinterpret_cast<Drawing::SharedColorTableFile*>(0x10));
    const Drawing::ColorId teal = Drawing::ColorNames::GetColorIdByName(u"ClipTeal");
    table->InsertColor(teal);
    table->SetArgb(teal, Drawing::Themes::Day, 0xFF008080);
    auto first = Drawing::MakeRefCounted<Drawing::Rectangle>();
    first->SetSize(false, 30, 40);
    first->SetFillColor(teal);
    auto second = Drawing::MakeRefCounted<Drawing::Rectangle>();
    second->SetSize(false, 7, 8);
    CopyElementsToClipboard(*table, {first.Get(), second.Get()});
    std::printf("copied\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        if (std::fread(buffer, 1, sizeof buffer, stdin) == 0)
            application.quit();
    });
    return application.exec();
}

int Paste()
{
    auto table = Drawing::MakeRefCounted<Drawing::ColorTable>();
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> elements;
    std::vector<Drawing::ColorId> added;
    if (!PasteElementsFromClipboard(nullptr, *table, elements, added)) {
        std::printf("refused\n");
        return 0;
    }
    for (const auto& element : elements) {
        auto* rectangle = dynamic_cast<Drawing::Rectangle*>(element.Get());
        if (rectangle == nullptr)
            continue;
        std::printf("%s %gx%g %s\n", Drawing::StringBuffer(element->GetType().GetTypeName()).ToUtf8().c_str(), rectangle->GetWidth(),
                    rectangle->GetHeight(), Drawing::ColorNames::GetColorName(rectangle->GetFillColor()).ToUtf8().c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "paste") != 0)) {
        std::fprintf(stderr, "usage: clipboardprobe copy|paste\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    Drawing::RegisterLibraryTypes();
    return std::strcmp(argv[1], "copy") == 0 ? Copy(application) : Paste();
}
