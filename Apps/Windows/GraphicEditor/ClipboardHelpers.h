#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Xml/LoadMessage.h"

namespace Drawing {
class Frame;
class ValuePropertyDescriptor;
} // namespace Drawing

// Elements travel between drawings, windows and running editors on the system clipboard, under the one
// format of their own (stands in for a registered Windows clipboard format: the same name, the same bytes,
// through QClipboard). The data is the UTF-8 element text followed by one zero byte.
inline constexpr char16_t ElementsClipboardFormatName[] = u"ElementsXml-{AF37E1D4-4A34-4EA3-BB87-D0A23F2F6F75}";

// Offers the channel-number rebase for a single pasted frame: the frame and its exported channel-number
// properties. On OK it sets each listed property of the frame to its rebased number; Cancel leaves them.
// The project window supplies it (the rebase dialog, parented to itself).
using ShowRebaseDialog =
    std::function<void(Drawing::Frame* frame, const std::vector<Drawing::ValuePropertyDescriptor*>& properties)>;

// Puts exactly the element format on the clipboard, the elements in the given order and their colours
// defined from the source drawing's colour table.
void CopyElementsToClipboard(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements);

// Reads the elements on the clipboard into new elements in no container, merging their colours into the
// target colour table; both lists are cleared first. False when the clipboard holds no data of the element
// format, or data that is not a well-formed element list. A single pasted frame whose exported properties
// feed alarm-system channel numbers is offered to the rebase dialog (when one is given). The values the
// reader refused go to messages when given.
bool PasteElementsFromClipboard(const ShowRebaseDialog& showRebaseDialog, Drawing::ColorTable& colorTable,
                                std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements,
                                std::vector<Drawing::ColorId>& addedColors,
                                std::vector<Drawing::LoadMessage>* messages = nullptr);

// The raw clipboard data of the element format: the bytes with their zero byte.
void WriteClipboardData(const std::string& bytes);
// False when the clipboard holds no data of the element format.
bool ReadClipboardData(std::string& bytes);
