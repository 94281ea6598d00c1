#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/LoadMessage.h"

namespace TestSupport {

// A document's bytes: the declaration every writer puts first, then the body.
std::string Document(const std::string& body);

// The whole document (declaration and object) as the object writer writes it.
std::string WriteObjectDocument(Drawing::Object* object);

// Reads a whole document into a new object; throws Drawing::XmlReadError.
Drawing::RefCountedPtr<Drawing::Object> ReadObjectDocument(const std::string& bytes,
                                                           std::vector<Drawing::LoadMessage>* messages = nullptr);

// A drawing as the project writer writes it for a file at the path, and read back the way a project reads it.
std::string WriteProjectDocument(Drawing::RootElement* root, const Drawing::StringBuffer& drawingPath);
Drawing::RefCountedPtr<Drawing::ProjectRootElement> ReadProjectDocument(const std::string& bytes,
                                                                        const Drawing::StringBuffer& drawingPath);

std::string ReadFileBytes(const std::string& path);

} // namespace TestSupport
