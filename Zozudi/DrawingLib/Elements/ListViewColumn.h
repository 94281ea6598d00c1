#pragma once

#include <cstdint>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class IRenderer;
class ListView;
struct DrawContext;

// A column of a list: its title, laid out in the list's HeaderFont and translated when it is a phrase, its
// width and the alignment of the title and of the column's cells. Only the hash of the title is kept, so
// a change of language can look the phrase up again.
class ListViewColumn {
public:
    ListViewColumn(ListView* owner, const StringBuffer& headerText, HorzAlignment alignment, float width);
    virtual ~ListViewColumn();
    ListViewColumn(const ListViewColumn&) = delete;
    ListViewColumn& operator=(const ListViewColumn&) = delete;

    // Rebuilds the title only when the shown text changes.
    void SetHeaderText(const StringBuffer& text);
    void SetFont(const Font& font);
    void SetWidth(float width);
    // The title in the colour, placed by the column's alignment and centred vertically; titles never flash.
    virtual void DrawHeader(IRenderer* renderer, const DrawContext& context, ColorId color, const Rect& rect) const;

    // Shows the title again in the current language; a title that is no phrase stays as it is.
    void Retranslate();

    ListView* GetOwner() const noexcept { return _owner; }
    uint32_t GetKeyPhraseHash() const noexcept { return _keyPhraseHash; }
    ITextLayout* GetHeaderLayout() const noexcept { return _headerLayout.Get(); }
    // 0 without a layout.
    float GetHeaderHeight() const;
    float GetWidth() const noexcept { return _width; }
    HorzAlignment GetAlignment() const noexcept { return _alignment; }

private:
    void RebuildLayout(const StringBuffer& text, const Font& font);
    Font GetLayoutFont() const;

    ListView* _owner;
    uint32_t _keyPhraseHash;
    RefCountedPtr<ITextLayout> _headerLayout;
    float _width;
    HorzAlignment _alignment;
};

} // namespace Drawing
