/*
 * Edits dates and times of fixed shape by sending typed digits into the fields between separators.
 * The input type picks a format, and without one every key and character is refused. For a digit,
 * OnChar derives the fields afresh from the current text and caret, then the base class places it.
 * Deleting goes through the base class too, with the separator as the fixed unit.
 */
#include "DrawingD2D/TextEditorDateTime.h"

#include "DrawingD2D/VirtualKeyCodes.h"

namespace Drawing::Windows {

using namespace VirtualKeyCodes;

// DATELEN caps the caret at 11 even when the text is longer: with 14 units the caret bound is 11,
// with 8 units it is 8.
TextEditorDateTime::TextEditorDateTime(IPlayWindow* playWindow, IRenderer* renderer,
                                       ID2DZoomableWindow* zoomableWindow, Element* element,
                                       ColorId backgroundColor, uint32_t inputType)
    : TextEditor(playWindow, renderer, zoomableWindow, element, backgroundColor, DATELEN),
      _inputType(inputType)
{
}

const TextEditorDateTime::Format* TextEditorDateTime::FindFormat(uint32_t inputType)
{
    static const Format formats[] = {
        {u'-', {2, 2, 4}, {2, 5}, 9}, // dd-mm-yyyy
        {u'/', {2, 2, 4}, {2, 5}, 9}, // mm/dd/yyyy
        {u'-', {4, 2, 2}, {4, 7}, 9}, // yyyy-mm-dd
        {u':', {2, 2, 2}, {2, 5}, 7}, // hh:mm:ss
    };
    // The table is indexed by type minus 5, so type 7 reads entry 2; this range check keeps the
    // subtraction from wrapping and the index inside the table.
    if (inputType < 5 || inputType > 8)
        return nullptr;
    return &formats[inputType - 5];
}

// The first field runs to the first separator, the second to the next one and the third to the end. Without
// a second separator the second field ends at the caret and takes any number of digits.
uint32_t TextEditorDateTime::BuildFields(const Format& format, Field* fields) const
{
    const int32_t length = static_cast<int32_t>(_text.GetLength());
    int32_t first = -1, second = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (_text[static_cast<uint32_t>(i)] != format.separator)
            continue;
        if (first < 0) {
            first = i;
        } else {
            second = i;
            break;
        }
    }
    if (first < 0) {
        fields[0] = {-1, length, length, format.maximums[0], false};
        return 1;
    }
    // For "12-05-2024" the separators are at 2 and 5, giving field lengths 2, 2 and 4.
    fields[0] = {-1, first, first, format.maximums[0], false};
    if (second < 0) {
        const int32_t caret = static_cast<int32_t>(_caretIndex);
        fields[1] = {first, caret, caret - first - 1, format.maximums[1], true};
        return 2;
    }
    fields[1] = {first, second, second - first - 1, format.maximums[1], false};
    fields[2] = {second, length, length - second - 1, format.maximums[2], false};
    return 3;
}

bool TextEditorDateTime::OnChar(char16_t unit)
{
    const Format* format = FindFormat(_inputType);
    if (format == nullptr)
        return false;
    // A separator typed at any other caret index is consumed without changing the text.
    if (unit == format->separator) {
        // The caret stays in front of the new separator.
        if (_caretIndex == format->separatorPositions[0] || _caretIndex == format->separatorPositions[1])
            _text.Insert(_caretIndex, &unit, 1);
        ShowTextChange();
        return true;
    }
    if (!IsDigit(unit))
        return false;
    // This must precede BuildFields, which reads the text and the caret that the replacement
    // changes. A fully selected "12-05-2024" has 10 units, more than 9, and becomes "00-00-0000"
    // before the digit is placed.
    if (_text.GetLength() > format->zeroingLength && HasSelection())
        ReplaceSelectedDigits(u'0');
    Field fields[3];
    const uint32_t count = BuildFields(*format, fields);
    return PutDigitInFields(unit, fields, count);
}

bool TextEditorDateTime::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    if (FindFormat(_inputType) == nullptr)
        return false;
    bool handled = false;
    // The return value tells whether the key was a shared one; handled carries the answer for the
    // caller.
    if (OnNavigationOrCopyKey(virtualKey, flags, &handled))
        return handled;
    if (flags != 0 || (virtualKey != VK_DELETE && virtualKey != VK_BACK))
        return false;
    const char16_t separator = FindFormat(_inputType)->separator;
    return DeleteKeepingFixed(virtualKey, u'_', [separator](char16_t unit) { return unit == separator; });
}

} // namespace Drawing::Windows
