#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/LoadMessage.h"

namespace TestSupport {

// The whole document (declaration and object) as the object writer writes it.
std::string WriteObjectDocument(Drawing::Object* object);

// Reads a whole document into a new object; throws Drawing::XmlReadError.
Drawing::RefCountedPtr<Drawing::Object> ReadObjectDocument(const std::string& bytes,
                                                           std::vector<Drawing::LoadMessage>* messages = nullptr);

std::string ReadFileBytes(const std::string& path);

} // namespace TestSupport
