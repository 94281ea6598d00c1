// Prints a libFuzzer dictionary of the drawing format's names as registered now: element (type) names,
// property names as attributes and child elements, the predefined colour names and every enum text.
#include <cstdio>
#include <set>
#include <string>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "support/TestObjects.h"

namespace {

// A dictionary entry: printable ASCII kept, anything else as \xNN.
std::string Quoted(const std::string& utf8)
{
    // Holds the opening quote; the closing one is added on return, so empty text gives a bare pair
    // of quotes.
    std::string out = "\"";
    // Read as unsigned, since a UTF-8 byte such as C3 would be negative in a signed char and print
    // as FFFFFFC3.
    for (const unsigned char c : utf8) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Backslash, x, two digits and the terminating null make exactly five.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

} // namespace

int main()
{
    // Registration has to come first: the loop below sees registered types and nothing else.
    Drawing::RegisterLibraryTypes();
    TestSupport::RegisterTestObjectTypes();
    // The set drops repeats, which are many because inherited properties come up again under each
    // derived type, and gives a sorted output.
    std::set<std::string> entries;
    auto add = [&](std::u16string_view text) {
        if (!text.empty())
            entries.insert(Drawing::StringBuffer(text).ToUtf8());
    };
    for (const Drawing::Type* type : Drawing::Type::GetRegisteredTypes()) {
        add(type->GetTypeName());
        // Null when a type has no legacy names, otherwise an array ended by a null pointer.
        if (type->legacyNames)
            for (const char16_t* const* name = type->legacyNames; *name; ++name)
                add(*name);
        // Each type's descriptors are its own level's, so the base chain is walked up to the root.
        for (const Drawing::Type* t = type; t; t = t->base) {
            for (uint32_t i = 0; i < t->descriptorCount; ++i) {
                Drawing::PropertyDescriptor* descriptor = t->descriptors[i];
                add(descriptor->GetName().View());
                if (Drawing::ValuePropertyDescriptor* value = descriptor->AsValuePD())
                    if (const Drawing::EnumNameValuePair* pairs = value->GetEnumNameValuePairs())
                        for (; pairs->name; ++pairs)
                            add(pairs->name);
            }
        }
    }
    const Drawing::PredefinedColor* colors = Drawing::ColorNames::GetPredefined();
    for (uint32_t i = 0; i < Drawing::ColorNames::PredefinedCount; ++i)
        add(colors[i].name);
    // Three forms per name: Width gives the bare name, the start of a tag as <Width, and the start
    // of an attribute, a space and Width= followed by the quote as \x22.
    for (const std::string& entry : entries) {
        std::printf("%s\n", Quoted(entry).c_str());
        std::printf("%s\n", Quoted("<" + entry).c_str());
        std::printf("%s\n", Quoted(" " + entry + "=\"").c_str());
    }
    return 0;
}
