#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/LoadMessage.h"

namespace TestSupport {

// The whole document (declaration and object) as the object writer writes it.
std::string WriteObjectDocument(Drawing::Object* object);

// Reads a whole document into a new object; throws Drawing::XmlReadError.
Drawing::RefCountedPtr<Drawing::Object> ReadObjectDocument(const std::string& bytes,
                                                           std::vector<Drawing::LoadMessage>* messages = nullptr);

// A drawing as the project writer saves it to the file at drawingPath (paths in it relative to that file).
std::string WriteDrawingDocument(Drawing::RootElement* root, const Drawing::StringBuffer& drawingPath);

// Reads a drawing file's bytes as the project reader reads the file at drawingPath; throws
// Drawing::XmlReadError.
Drawing::RefCountedPtr<Drawing::ProjectRootElement> ReadDrawingDocument(const std::string& bytes,
                                                                        const Drawing::StringBuffer& drawingPath);

std::string ReadFileBytes(const std::string& path);

} // namespace TestSupport
