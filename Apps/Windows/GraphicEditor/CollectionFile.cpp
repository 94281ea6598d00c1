#include "CollectionFile.h"

#include <exception>
#include <string_view>
#include <vector>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "LoadMessageReport.h"

namespace Drawing::Windows {

bool ReadCollectionFile(IDrawingApplication& application, const StringBuffer& path, Object* into)
{
    std::vector<uint8_t> bytes;
    if (!application.ReadWholeFile(path, bytes, nullptr))
        return false;
    // The reload runs from the file watch: an exception leaving it would end the editor.
    try {
        XmlObjectReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        reader.ReadXmlDeclaration(nullptr);
        reader.ReadNextObject(into);
        // Read at start-up and again from the file watch, with no window to ask over: the log names them.
        LogLoadMessages(path, reader.GetLoadMessages());
        return true;
    } catch (const XmlReadError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Drawing::Windows
