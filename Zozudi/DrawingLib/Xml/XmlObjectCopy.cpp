/*
 * Clones objects through an in-memory XML round trip: with a null target the reader builds a new
 * object, otherwise it fills the given one.
 */
#include "DrawingLib/Xml/XmlObjectCopy.h"

#include <string_view>

#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlObjectReader.h"
#include "DrawingLib/Xml/XmlObjectWriter.h"

namespace Drawing {

namespace {

RefCountedPtr<Object> WriteAndRead(Object* source, Object* target)
{
    RefCountedPtr<WriteBuffer> buffer(CreateWriteBuffer(), adoptRef);
    RefCountedPtr<UTF8Encoder> encoder(CreateUTF8Encoder(*buffer), adoptRef);
    XmlObjectWriter writer(*encoder);
    writer.WriteXmlDeclaration();
    writer.WriteObject(source);
    // The reader gets a view of the buffer's bytes, so it is made only once the writing is done.
    XmlObjectReader reader(std::string_view(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize()),
                           StringBuffer(u"copy"));
    reader.ReadXmlDeclaration(nullptr);
    return reader.ReadNextObject(target).object;
}

} // namespace

RefCountedPtr<Object> CopyObject(Object* source)
{
    // Without a factory the reader would throw, so such a class gives null before anything is
    // written.
    if (source == nullptr || source->GetType().factory == nullptr)
        return nullptr;
    return WriteAndRead(source, nullptr);
}

void CopyObjectInto(Object* source, Object* target)
{
    if (source != nullptr && target != nullptr)
        WriteAndRead(source, target);
}

} // namespace Drawing
