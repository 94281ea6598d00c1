/*
 * Edits latitudes and longitudes in place, either as degrees and decimal minutes or as degrees,
 * minutes and decimal seconds. The input type selects the hemisphere letters, the degree width and
 * the list of signs. FindSeparators locates those signs in the current text, and both digit entry
 * and Tab work from the positions it returns. Nothing is cached between keys, so the positions
 * always follow the text as it stands.
 */
#include "DrawingD2D/TextEditorGeo.h"

#include <algorithm>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"

namespace Drawing::Windows {

using namespace VirtualKeyCodes;

namespace {

constexpr char16_t degreeSign = u'\u00B0';
// The order is the order in the text, because FindSeparators searches left to right. The two
// notations place the point and the minute sign the other way round, and the array sizes must
// match the counts used there.
constexpr char16_t dmmSeparators[] = {degreeSign, u'.', u'\''};
constexpr char16_t dmsSeparators[] = {degreeSign, u'\'', u'.', u'"'};

} // namespace

TextEditorGeo::TextEditorGeo(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow,
                             Element* element, ColorId backgroundColor, uint32_t inputType, uint32_t decimals)
    : TextEditor(playWindow, renderer, zoomableWindow, element, backgroundColor),
      _inputType(inputType),
      _decimals(decimals)
{
}

const TextEditorGeo::Format* TextEditorGeo::FindFormat(uint32_t inputType)
{
    static const Format formats[] = {
        {u'N', u'S', 2, false}, // Latitude (DMM)
        {u'N', u'S', 2, true},  // Latitude (DMS)
        {u'E', u'W', 3, false}, // Longitude (DMM)
        {u'E', u'W', 3, true},  // Longitude (DMS)
    };
    if (inputType < 1 || inputType > 4)
        return nullptr;
    return &formats[inputType - 1];
}

// Each search starts behind the last sign found. A missing sign gets -1 and leaves the start where
// it was, so later signs can still be found. "12°34.567'N" gives 2, 5 and 9.
uint32_t TextEditorGeo::FindSeparators(const Format& format, int32_t* positions) const
{
    const char16_t* separators = format.seconds ? dmsSeparators : dmmSeparators;
    const uint32_t count = format.seconds ? 4 : 3;
    const int32_t length = static_cast<int32_t>(_text.GetLength());
    int32_t from = 0;
    for (uint32_t k = 0; k < count; ++k) {
        positions[k] = -1;
        for (int32_t i = from; i < length; ++i)
            if (_text[static_cast<uint32_t>(i)] == separators[k]) {
                positions[k] = i;
                from = i + 1;
                break;
            }
    }
    return count;
}

bool TextEditorGeo::OnChar(char16_t unit)
{
    const Format* format = FindFormat(_inputType);
    if (format == nullptr)
        return false;
    // Plus and minus act alike: either one turns N into S and S into N, and the key is consumed
    // even when nothing flips.
    if (unit == u'+' || unit == u'-') {
        // The sign only flips the hemisphere letter; a text that does not end with one keeps its last unit.
        const uint32_t length = _text.GetLength();
        if (length > 0) {
            const char16_t last = _text[length - 1];
            if (last == format->positive)
                _text.SetAt(length - 1, format->negative);
            else if (last == format->negative)
                _text.SetAt(length - 1, format->positive);
        }
        ShowTextChange();
        return true;
    }
    if (!IsDigit(unit))
        return false;
    // Selected digits turn to zero while the signs and the letter stay, so the positions looked up
    // next still delimit the fields.
    if (HasSelection())
        ReplaceSelectedDigits(u'0');
    int32_t positions[4];
    const uint32_t count = FindSeparators(*format, positions);
    // Clamping keeps a huge decimal count from turning negative in the signed field maximum.
    const int32_t decimals = static_cast<int32_t>(std::min<uint32_t>(_decimals, INT32_MAX));
    // The third field holds the decimals of the minutes or the whole seconds; the fourth entry is
    // reached only with seconds.
    const int32_t maximums[4] = {format->degreeDigits, 2, format->seconds ? 2 : decimals, decimals};
    Field fields[4];
    uint32_t fieldCount = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const int32_t before = k == 0 ? -1 : positions[k - 1];
        const int32_t after = positions[k];
        // A field whose signs are missing takes nothing.
        if (after < 0 || (k > 0 && before < 0))
            continue;
        fields[fieldCount++] = {before, after, after - before - 1, maximums[k], false};
    }
    return PutDigitInFields(unit, fields, fieldCount);
}

// Moves the caret behind the next sign at or after it. In "12°34.567'N" it goes from 0 to 3, 6 and
// then 11; from there no sign is left and the key is refused. Shift extends the selection in the
// same forward direction.
bool TextEditorGeo::OnTab(const Format& format, uint32_t flags)
{
    if (flags != 0 && flags != ShiftKeyFlag)
        return false;
    int32_t positions[4];
    const uint32_t count = FindSeparators(format, positions);
    for (uint32_t k = 0; k < count; ++k) {
        if (positions[k] < 0 || positions[k] < static_cast<int32_t>(_caretIndex))
            continue;
        // The last sign is followed by the hemisphere letter: Tab goes past both.
        const uint32_t target = static_cast<uint32_t>(positions[k]) + (k + 1 == count ? 2 : 1);
        // The bound matters when no letter follows the last sign, since the target would then lie
        // one past the end of the text.
        SetCaretIndex(std::min(target, GetCaretBound()), flags == ShiftKeyFlag);
        UpdateCaret();
        return true;
    }
    return false;
}

bool TextEditorGeo::OnKeyDown(uint32_t virtualKey, uint32_t flags)
{
    const Format* format = FindFormat(_inputType);
    if (format == nullptr)
        return false;
    bool handled = false;
    if (OnNavigationOrCopyKey(virtualKey, flags, &handled))
        return handled;
    // Tab is tested before the flags check below, which would reject it with Shift.
    if (virtualKey == VK_TAB)
        return OnTab(*format, flags);
    if (flags != 0 || (virtualKey != VK_DELETE && virtualKey != VK_BACK))
        return false;
    // Everything but a digit is fixed, so the hemisphere letter survives deletion as well as the
    // signs; selected digits become zeros.
    return DeleteKeepingFixed(virtualKey, u'0', [](char16_t unit) { return !IsDigit(unit); });
}

} // namespace Drawing::Windows
