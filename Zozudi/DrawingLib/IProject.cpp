#include "DrawingLib/IProject.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IPlayWindow.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"IProject");

void IProject::AddPlayWindow(IPlayWindow* window)
{
    const auto it = std::find(_pws.begin(), _pws.end(), window);
    DRAWING_ASSERT(it == _pws.end(), u"it == _pws.end()");
    if (it != _pws.end())
        return;
    _pws.push_back(window);
    if (RootElement* root = GetRootElement())
        root->OnAddedToPlayWindow(window);
}

void IProject::RemovePlayWindow(IPlayWindow* window)
{
    auto it = std::find(_pws.begin(), _pws.end(), window);
    DRAWING_ASSERT(it != _pws.end(), u"it != _pws.end()");
    if (it == _pws.end())
        return;
    if (RootElement* root = GetRootElement())
        root->OnRemovingFromPlayWindow(window);
    // Found again: a handler of the removal may have changed the list.
    it = std::find(_pws.begin(), _pws.end(), window);
    if (it != _pws.end())
        _pws.erase(it);
}

void IProject::InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window)
{
    if (window != nullptr) {
        window->InvalidateArea(points, count, lineWidth);
        return;
    }
    // A window told may add or remove windows: they are told from a copy. The usual one window is copied
    // without a list, as every repaint of an element passes here.
    if (_pws.size() == 1) {
        IPlayWindow* const only = _pws.front();
        only->InvalidateArea(points, count, lineWidth);
        return;
    }
    const std::vector<IPlayWindow*> windows = _pws;
    for (IPlayWindow* pw : windows)
        pw->InvalidateArea(points, count, lineWidth);
}

} // namespace Drawing
