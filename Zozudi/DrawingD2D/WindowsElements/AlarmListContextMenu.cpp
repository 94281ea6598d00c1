/*
 * Opens, places and closes the floating menus of list elements. A press goes through
 * RowMenuPressSelects and a release through ReleaseOnRowMenu, which closes a menu still shown and,
 * for a record row, loads it afresh, puts it at the pointer and gives it the keyboard. No state is
 * kept here: list, menu and window come from the caller.
 */
#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"

namespace Drawing::Windows {

// Made by their lists only: neither is created by name nor saved on its own.
const Type AlarmListContextMenu::StaticType(u"AlarmListContextMenu", nullptr, &FloatingFrame::StaticType, nullptr,
                                            nullptr, 0);
const Type OperatorLogListContextMenu::StaticType(u"OperatorLogListContextMenu", nullptr, &FloatingFrame::StaticType,
                                                  nullptr, nullptr, 0);

AlarmListEntry MakeChannelEntry(uint32_t channel)
{
    AlarmListEntry entry;
    // Stored lowest byte first: channel 108031 is 0x1A5FF and gives FF A5 01 00. The rest of the
    // entry keeps its initial content.
    RecordBytes::WriteLittleEndian(entry.bytes, AlarmListEntry::ChannelOffset, channel);
    return entry;
}

bool LoadContextMenu(FloatingFrame& menu, IPlayWindow* window)
{
    IProject* project = window != nullptr ? window->GetProject() : nullptr;
    RootElement* root = project != nullptr ? project->GetRootElement() : nullptr;
    if (root == nullptr)
        return false;
    const Dictionary* dictionary = GetDictionary();
    // Set before Reload, so that the load can use this table and language; without a dictionary
    // the language is 0.
    menu.SetLoadParameters(root->GetTranslationTableFile(), dictionary != nullptr ? dictionary->GetCurrentLanguage() : 0);
    menu.Reload();
    return true;
}

void CloseContextMenu(FloatingFrame& menu, IPlayWindow* window)
{
    if (window != nullptr && window->IsFloatingFrameShown(&menu))
        window->CloseFloatingFrame(&menu);
}

void ShowRowContextMenu(RectangularElement& list, FloatingFrame& menu, IPlayWindow& window, float x, float y,
                        uint32_t timeOut)
{
    if (!LoadContextMenu(menu, &window))
        return;
    menu.SetLocation(true, x, y);
    const Rect b = list.GetBounds();
    // Offset from the list's centre plus half the menu's size, which puts the menu's top left
    // corner at the pointer. With a list at x 100 and 768 wide, pointer x 500 and a menu 200 wide:
    // 500 - 484 + 100 = 116. The menu must be loaded first, since its size enters here.
    PointF anchor{x - (b.x + b.width * 0.5f) + menu.GetWidth() * 0.5f,
                  y - (b.y + b.height * 0.5f) + menu.GetHeight() * 0.5f};
    list.TransformPointsToRoot(&anchor, 1);
    window.ShowFloatingFrame(&menu, &list, anchor.x, anchor.y, 0, timeOut);
    window.SetKeyboardInputElement(menu.GetInnerRootElement(), nullptr, nullptr, false);
}

void SetMenuPath(Object& list, PropertyDescriptor& descriptor, FloatingFrame& menu, const StringBuffer& path)
{
    if (path == menu.GetOwnPath())
        return;
    const EventArgs args{&descriptor, -1, -1};
    list.OnPropertyChanging(args);
    menu.SetPath(path);
    list.OnPropertyChanged(args);
}

bool RowMenuPressSelects(const ListView& list, FloatingFrame& menu, IPlayWindow* window, bool playing, float x,
                         float y)
{
    if (!playing)
        return false;
    if (list.GetBounds().Contains(x, y) && !list.AreUserActionsLocked())
        return true;
    // A press outside the list, or while user actions are locked, closes the menu and selects
    // nothing.
    CloseContextMenu(menu, window);
    return false;
}

void ReleaseOnRowMenu(ListView& list, FloatingFrame& menu, IPlayWindow* window, bool playing, float x, float y,
                      bool allowMenu, bool recordRow, uint32_t timeOut)
{
    if (!playing || window == nullptr || !allowMenu || menu.GetOwnPath().IsEmpty() ||
        list.GetScrollBar().bounds.Contains(x, y))
        return;
    // Closed before the row is looked at, so a release off the records just removes the menu; one
    // on the scroll bar has already returned and leaves it open.
    CloseContextMenu(menu, window);
    if (recordRow)
        ShowRowContextMenu(list, menu, *window, x, y, timeOut);
}

} // namespace Drawing::Windows
