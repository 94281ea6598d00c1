/*
 * Turns drawing objects and whole drawings into XML bytes in memory and back. Both write functions
 * use the same chain: the writer feeds a UTF-8 encoder, the encoder fills a write buffer, and the
 * buffer's bytes are copied into a string. The read functions start from such a string, so a test
 * can round-trip without a file on disk.
 */
#include "support/ObjectXml.h"

#include <fstream>
#include <sstream>

#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"

namespace TestSupport {

std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + body;
}

std::string WriteObjectDocument(Drawing::Object* object)
{
    // The buffer is declared before the encoder built on it, so it is destroyed after it. adoptRef
    // takes over the reference the create call returned instead of adding one.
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
    // Copied after the read, replacing what the vector held; if reading throws, the caller's
    // vector stays as it was.
    if (messages)
        *messages = reader.GetLoadMessages();
    return result.object;
}

std::string WriteProjectDocument(Drawing::RootElement* root, const Drawing::StringBuffer& drawingPath)
{
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(*buffer), Drawing::adoptRef);
    Drawing::XmlProjectWriter writer(*encoder, drawingPath);
    writer.Write(root);
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
}

Drawing::RefCountedPtr<Drawing::ProjectRootElement> ReadProjectDocument(const std::string& bytes,
                                                                        const Drawing::StringBuffer& drawingPath)
{
    auto root = Drawing::MakeRefCounted<Drawing::ProjectRootElement>();
    Drawing::XmlProjectReader reader(bytes, drawingPath, root.Get(), 0);
    reader.Read();
    return root;
}

std::string ReadFileBytes(const std::string& path)
{
    // Binary mode keeps the CR LF pairs for byte comparisons. A file that cannot be opened yields
    // an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace TestSupport
