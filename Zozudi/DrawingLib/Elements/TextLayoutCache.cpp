/*
 * Looks a layout up by a linear scan and has the application create one on a miss, moving each hit
 * to the back of the vector.
 */
#include "DrawingLib/Elements/TextLayoutCache.h"

#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing {

RefCountedPtr<ITextLayout> TextLayoutCache::GetOrCreateTextLayout(const StringBuffer& whole, const Font& font)
{
    // Labels of channels and values from a server may be of any length.
    const StringBuffer text = ShownTextCut::Shown(whole, {.fontSize = font._size});
    for (auto it = _layouts.begin(); it != _layouts.end(); ++it) {
        ITextLayout* layout = it->Get();
        if (layout->GetText().View() == text.View() && layout->GetFont() == font && layout->GetMaxWidth() == 0) {
            // This copy holds a reference while erase drops the vector's own and invalidates the
            // iterator.
            RefCountedPtr<ITextLayout> found = *it;
            _layouts.erase(it);
            _layouts.push_back(found);
            return found;
        }
    }
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    RefCountedPtr<ITextLayout> layout = application->CreateTextLayout(text.GetText(), -1, font, 0, true);
    if (!layout)
        return nullptr;
    if (_layouts.size() >= MaxEntries)
        _layouts.erase(_layouts.begin());
    _layouts.push_back(layout);
    return layout;
}

} // namespace Drawing
