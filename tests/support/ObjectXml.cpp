#include "support/ObjectXml.h"

#include <fstream>
#include <sstream>

#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"

namespace TestSupport {

std::string WriteObjectDocument(Drawing::Object* object)
{
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(*buffer), Drawing::adoptRef);
    Drawing::XmlObjectWriter writer(*encoder);
    writer.WriteXmlDeclaration();
    writer.WriteObject(object);
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
}

Drawing::RefCountedPtr<Drawing::Object> ReadObjectDocument(const std::string& bytes,
                                                           std::vector<Drawing::LoadMessage>* messages)
{
    Drawing::XmlObjectReader reader(bytes, Drawing::StringBuffer(u"test"));
    reader.ReadXmlDeclaration(nullptr);
    Drawing::XmlObjectReader::ReadResult result = reader.ReadNextObject(nullptr);
    if (messages)
        *messages = reader.GetLoadMessages();
    return result.object;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace TestSupport
