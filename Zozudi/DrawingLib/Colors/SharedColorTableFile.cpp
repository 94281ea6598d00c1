/*
 * Reads colour-table XML files and hands out one shared object for each path. Load looks in a
 * process-wide registry first, and only for a new path reads the bytes through the application and
 * parses them into the file's table. The registry holds plain pointers, so the last Release takes
 * the entry out before the object is deleted. A load error text marks a table that does not
 * reflect the file, and SaveToFile refuses to write while it is set.
 */
#include "DrawingLib/Colors/SharedColorTableFile.h"

#include <map>
#include <string>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"
#include "DrawingLib/Xml/XmlReadError.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Colors\\SharedColorTableFile");

namespace {

// Not owning: an entry lives exactly as long as its file object.
std::map<StringBuffer, SharedColorTableFile*>& Registry()
{
    // Allocated once and never deleted, so a file released during program exit can still take its
    // entry out.
    static auto* registry = new std::map<StringBuffer, SharedColorTableFile*>();
    return *registry;
}

SharedColorTableFile* Find(const StringBuffer& path)
{
    // The map's own lookup is not used, because a key keeps the spelling of the first Load:
    // "C:\A.xml" must also be found as "c:\a.xml".
    for (const auto& [key, file] : Registry()) {
        if (Paths::EqualNoCase(key, path))
            return file;
    }
    return nullptr;
}

// The root must name the table's own type: "Object", its base, would otherwise be accepted too.
class ColorTableFileReader : public XmlObjectReader {
public:
    using XmlObjectReader::XmlObjectReader;

protected:
    const Type* FindType(std::u16string_view name) override
    {
        return name == ColorTable::StaticType.GetTypeName() ? &ColorTable::StaticType : nullptr;
    }
};

} // namespace

SharedColorTableFile::SharedColorTableFile(const StringBuffer& path)
    : _path(path), _table(new ColorTable(this), adoptRef)
{
}

SharedColorTableFile::~SharedColorTableFile() = default;

RefCountedPtr<SharedColorTableFile> SharedColorTableFile::Load(const StringBuffer& path)
{
    if (SharedColorTableFile* existing = Find(path))
        return RefCountedPtr<SharedColorTableFile>(existing, addRef);

    RefCountedPtr<SharedColorTableFile> file(new SharedColorTableFile(path), adoptRef);
    // Registered before the read, so a file that fails to load is found as well: a later Load
    // returns the same object, without another attempt, for as long as someone holds it.
    Registry()[path] = file.Get();

    std::vector<uint8_t> bytes;
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr || !application->ReadWholeFile(path, bytes, &file->_loadErrorText)) {
        // SaveToFile takes an empty text for a good load, so a failure that brought no message
        // needs this one; otherwise the default table could be written over the file.
        if (file->_loadErrorText.IsEmpty())
            file->_loadErrorText = StringBuffer(u"The file could not be read");
        return file;
    }
    try {
        // The reader decodes the bytes as it is made, so a bad byte throws there already.
        ColorTableFileReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        reader.ReadXmlDeclaration(nullptr);
        reader.ReadNextObject(file->_table.Get());
    } catch (const XmlReadError& error) {
        // The colours read before the error are dropped: the drawing shows the predefined ones, and the
        // error text keeps the file from being saved over.
        file->_table = RefCountedPtr<ColorTable>(new ColorTable(file.Get()), adoptRef);
        file->_loadErrorText = StringBuffer::Formatted(u"Unknown XML at line %u", error.line);
        file->_syntaxError = true;
    }
    return file;
}

bool SharedColorTableFile::FindSharedColorTableFile(const StringBuffer& path)
{
    return Find(path) != nullptr;
}

void SharedColorTableFile::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

void SharedColorTableFile::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    if (_refCount <= 0 || --_refCount != 0)
        return;
    // The key is _path, just as Load stored it, and has to be used before the delete destroys that
    // member.
    const size_t erased = Registry().erase(_path);
    DRAWING_ASSERT(erased == 1, u"erased == 1");
    delete this;
}

bool SharedColorTableFile::SaveToFile(StringBuffer* errorText)
{
    if (!_loadErrorText.IsEmpty()) {
        if (errorText)
            *errorText = _loadErrorText;
        return false;
    }
    return WriteColorTableFile(_path, _table.Get(), errorText);
}

bool WriteColorTableFile(const StringBuffer& path, ColorTable* table, StringBuffer* errorText)
{
    // The whole document is built in memory first, so an exception while the table is written
    // leaves the file on disk untouched.
    RefCountedPtr<WriteBuffer> buffer(CreateWriteBuffer(), adoptRef);
    RefCountedPtr<UTF8Encoder> encoder(CreateUTF8Encoder(*buffer), adoptRef);
    XmlObjectWriter writer(*encoder);
    writer.WriteXmlDeclaration();
    writer.WriteObject(table);
    IDrawingApplication* application = GetDrawingApplication();
    return application != nullptr && application->WriteWholeFile(path, buffer->GetData(), buffer->GetSize(), errorText);
}

} // namespace Drawing
