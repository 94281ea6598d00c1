#include <optional>
#include <string>

#include "FuzzReaders.h"
#include "FuzzSupport.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/TranslationTableFile.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "ToolApplication.h"
#include "support/ObjectXml.h"

namespace Fuzz {

void ReadObjectDocument(std::string_view input)
{
    try {
        TestSupport::ReadObjectDocument(std::string(input));
    } catch (const Drawing::XmlReadError&) {
    }
}

// Paths in the drawing resolve inside the run's own folder, so a frame or colour table it names is looked
// for there only.
void ReadDrawing(std::string_view input)
{
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.Write("drawing.dorv", input);
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    std::optional<Drawing::XmlProjectReader> reader;
    try {
        reader.emplace(input, path, root.Get(), 0);
        reader->Read();
    } catch (const Drawing::XmlReadError&) {
    }
}

void LoadFrame(std::string_view input)
{
    const TemporaryFolder folder;
    const Drawing::StringBuffer path = folder.Write("inner.dorv", input);
    auto frame = Drawing::MakeRefCounted<Drawing::FrameElement>();
    frame->LoadFromPath(path);
}

// A fresh folder gives a path not loaded before, so the shared table is read from this input.
void LoadColorTable(std::string_view input)
{
    const TemporaryFolder folder;
    Drawing::SharedColorTableFile::Load(folder.Write("colors.colortable", input));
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
