/*
 * Keeps a column's title as a ready text layout plus the hash of the text it came from. A title is
 * hashed, swapped for its translation if it is a phrase, cut to the column's width and laid out by
 * RebuildLayout; DrawHeader then only places and paints that layout. Changes to the title, font or
 * width invalidate the owning list, which is held by plain pointer and used without a null check.
 */
#include "DrawingLib/Elements/ListViewColumn.h"

#include <stdexcept>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ListView.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"

namespace Drawing {

namespace {

constexpr float titlePadding = 4.0f;

// A phrase in the current language (added to the dictionary when new); any other text as given.
StringBuffer ShownText(const StringBuffer& text, const Dictionary::PhraseHash& hash)
{
    Dictionary* dictionary = GetDictionary();
    if (!hash.translatable || dictionary == nullptr)
        return text;
    return dictionary->Translate(text, hash.hash, false);
}

} // namespace

ListViewColumn::ListViewColumn(ListView* owner, const StringBuffer& headerText, HorzAlignment alignment, float width)
    : _owner(owner), _width(width), _alignment(alignment)
{
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(headerText);
    _keyPhraseHash = hash.hash;
    // Owner and width must be set by now: RebuildLayout cuts the text to GetWidth, and the font
    // comes from the owner because there is no layout yet to take it from.
    RebuildLayout(ShownText(headerText, hash), _owner->GetHeaderFont());
}

ListViewColumn::~ListViewColumn() = default;

float ListViewColumn::GetHeaderHeight() const
{
    return _headerLayout ? _headerLayout->GetHeight() : 0.0f;
}

Font ListViewColumn::GetLayoutFont() const
{
    // The layout is the sole record of the font in use, so without one the font falls back to the
    // list's header font.
    return _headerLayout ? _headerLayout->GetFont() : _owner->GetHeaderFont();
}

void ListViewColumn::RebuildLayout(const StringBuffer& text, const Font& font)
{
    IDrawingApplication* application = GetDrawingApplication();
    // The file's title may be of any length; a header shows a column's width of it.
    const StringBuffer shown = ShownTextCut::Shown(text, {.fontSize = font._size, .width = GetWidth()});
    _headerLayout = application != nullptr ? application->CreateTextLayout(
                                                 shown.GetText(), static_cast<int32_t>(shown.GetLength()), font, 0, true)
                                           : nullptr;
}

void ListViewColumn::SetHeaderText(const StringBuffer& text)
{
    const Dictionary::PhraseHash hash = Dictionary::HashPhrase(text);
    // An equal hash settles the matter just for plain text. A phrase goes on, because after a
    // change of language the same hash can stand for another shown text; the comparison below then
    // decides.
    if (hash.hash == _keyPhraseHash && !hash.translatable)
        return;
    _keyPhraseHash = hash.hash;
    const StringBuffer shown = ShownText(text, hash);
    if (hash.translatable && _headerLayout && shown == _headerLayout->GetText())
        return;
    RebuildLayout(shown, GetLayoutFont());
    _owner->Invalidate();
}

void ListViewColumn::SetFont(const Font& font)
{
    if (GetLayoutFont() == font)
        return;
    // The new layout takes its text from the old one, already translated and cut, since the full
    // title is not kept.
    RebuildLayout(_headerLayout ? StringBuffer(_headerLayout->GetText()) : StringBuffer(), font);
    _owner->Invalidate();
}

void ListViewColumn::SetWidth(float width)
{
    _width = width;
    _owner->Invalidate();
}

void ListViewColumn::Retranslate()
{
    const Dictionary* dictionary = GetDictionary();
    if (dictionary == nullptr)
        return;
    StringBuffer phrase;
    try {
        phrase = dictionary->GetEntry(_keyPhraseHash);
    } catch (const std::out_of_range&) {
        // The empty title and texts that are no phrases: the shown title stands.
        return;
    }
    SetHeaderText(phrase);
}

void ListViewColumn::DrawHeader(IRenderer* renderer, const DrawContext& context, ColorId color,
                                const Rect& rect) const
{
    if (!_headerLayout)
        return;
    const Rect at = AlignTextLayout(rect, _alignment, VertAlignment::Center, titlePadding, 0, _headerLayout.Get());
    renderer->DrawTextLayout(_headerLayout.Get(), at.x, at.y, Element::ResolveColor(context, color, true),
                             Matrix3x2::Identity(), nullptr, _alignment);
}

} // namespace Drawing
