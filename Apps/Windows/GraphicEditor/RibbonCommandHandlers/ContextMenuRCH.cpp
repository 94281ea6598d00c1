/*
 * Answers the ribbon for commands that act on the selection or on what lies under the point of the
 * last context popup. UpdateCommandProperty tells whether a command is enabled and fills the list
 * of overlapped elements; ExecuteCommand carries the command out. Both sides rely on the same
 * small queries, so what is offered and what is done follow one rule. Query results are not kept
 * between calls: hit tests run again at execution, and their results are checked again there. Size
 * and page changes go through the action list as undoable steps.
 */
#include "RibbonCommandHandlers/ContextMenuRCH.h"

#include <memory>
#include <string>

#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/NavFrame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Paths.h"
#include "EditActions/RestoreSizeEA.h"
#include "IEditArea.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\ContextMenuRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The part after the last separator; the whole path when it has none.
std::u16string_view FileNameOf(std::u16string_view path)
{
    // Both kinds of separator count, so "Plant/Parts\pump.dorv" gives "pump.dorv", and a path
    // ending in a separator gives an empty name. The result is a view into the path and must not
    // outlive it.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// A path with a folder in it: an empty path and a bare file name say nothing about where the drawing lies.
bool HasFolder(std::u16string_view path)
{
    // The colon counts as well: "D:pump.dorv" passes, as does "Parts\pump.dorv", while "pump.dorv"
    // does not.
    return path.find_first_of(u"\\/:") != std::u16string_view::npos;
}

// Null without a selection, with none or several elements selected, and for a single element that
// is not a Panel, so callers need just one test. The pointer is borrowed from the selection; no
// reference is added.
Panel* SinglePanel(const ISelection* selection)
{
    if (selection == nullptr || selection->GetElements().size() != 1)
        return nullptr;
    return dynamic_cast<Panel*>(selection->GetElements().front().Get());
}

} // namespace

// Handler ------------------------------------------------------------------------------------------------------

RibbonCommandHandler* SelectCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new SelectCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& SelectCommandHandler::GetCommandIds() const
{
    // Each pair of command and property named here needs its branch in UpdateCommandProperty.
    // Overlapped Elements has a second property because its items are supplied at run time.
    static const CommandPropertyMap map = {
        {RestoreSizeCommand, {PropertyKey::Enabled}},
        {EditFrameCommand, {PropertyKey::Enabled}},
        {EditPanelCommand, {PropertyKey::Enabled}},
        {LockPanelCommand, {PropertyKey::Enabled}},
        {OverlappedElementsCommand, {PropertyKey::Enabled, PropertyKey::ItemsSource}},
        {AddPageCommand, {PropertyKey::Enabled}},
        {RemovePageCommand, {PropertyKey::Enabled}}};
    return map;
}

bool SelectCommandHandler::DependsOnSelection(uint32_t commandId) const
{
    // The elements under the context menu's point are asked for each time the menu opens; asked at each
    // selection change they cost a hit test of the whole drawing for a menu that is not shown.
    return commandId != OverlappedElementsCommand;
}

void SelectCommandHandler::OnPlayStateChanged()
{
    // These three follow the play state although playing leaves the others alone.
    for (uint32_t id : {RestoreSizeCommand, AddPageCommand, RemovePageCommand})
        InvalidateProperty(id, PropertyKey::Enabled);
}

bool SelectCommandHandler::IsPlaying() const
{
    return _project != nullptr && _project->IsPlaying();
}

// Needs an edit area with a zoomable window; both callers test for them first. The popup point is
// held in pixels, whereas the hit tests work in DIPs.
PointF SelectCommandHandler::GetContextPointDips() const
{
    const PixelPoint point = _editArea->GetContextMenuPoint();
    return _editArea->GetZoomableWindow()->PixelsToDips(point.x, point.y);
}

// A missing edit area, project, root element or window gives an empty list, which callers treat
// like a point with nothing under it. The pointers are borrowed, so they are meant for use within
// the current call and not for keeping.
std::vector<Element*> SelectCommandHandler::CollectElementsAtContextPoint() const
{
    std::vector<Element*> elements;
    if (!_editArea || _project == nullptr || _project->GetRootElement() == nullptr ||
        _editArea->GetZoomableWindow() == nullptr)
        return elements;
    const PointF point = GetContextPointDips();
    _editArea->CollectElementsAt(_project->GetRootElement(), point.x, point.y, elements);
    return elements;
}

int32_t SelectCommandHandler::FindTabPageAtContextPoint(TabPanel* tabPanel) const
{
    if (!_editArea || _editArea->GetZoomableWindow() == nullptr)
        return -1;
    const Windows::ZoomableWindow& window = *_editArea->GetZoomableWindow();
    const PointF point = GetContextPointDips();
    // The tab outlines come in the panel's own coordinates. They are carried forward to the
    // window, through the root and then the zoom, instead of carrying the point back, so no matrix
    // has to be inverted.
    const Matrix3x2 toRoot = GetElementToRootTransform(tabPanel);
    int32_t found = -1;
    tabPanel->LayoutTabs([&](uint32_t index, const Rect& outline, const Rect&, bool, bool, bool* stop) {
        PointF corners[4] = {{outline.x, outline.y},
                             {outline.x + outline.width, outline.y},
                             {outline.x + outline.width, outline.y + outline.height},
                             {outline.x, outline.y + outline.height}};
        // All four corners are transformed because a rotated or skewed panel turns the outline
        // into a general quadrilateral, which a test against left, top, width and height would
        // miss.
        for (PointF& corner : corners) {
            const PointF inRoot = toRoot.TransformPoint(corner);
            corner = window.DrawingToScreen(inRoot.x, inRoot.y);
        }
        // The first tab that contains the point wins and ends the layout walk; if none does, found
        // stays -1.
        if (IsPointInPolygon(corners, 4, point.x, point.y)) {
            found = static_cast<int32_t>(index);
            *stop = true;
        }
    });
    return found;
}

std::u16string SelectCommandHandler::GetOverlappedElementLabel(Element* element)
{
    StringBuffer typeName;
    element->GetDisplayName(typeName);
    // A frame also shows its file name, so that several frames on top of each other can be told
    // apart. The name is copied into a string because the formatter needs terminated text; that
    // temporary lives until the whole return expression is done.
    if (const auto* frame = dynamic_cast<const Frame*>(element))
        return std::u16string(StringBuffer::Formatted(u"Select %s : %s", typeName.GetText(),
                                                      std::u16string(FileNameOf(frame->GetPath().View())).c_str())
                                  .View());
    return std::u16string(StringBuffer::Formatted(u"Select %s", typeName.GetText()).View());
}

bool SelectCommandHandler::CanRestoreSize() const
{
    // One element with a content size is enough. In a mixed selection the command is therefore
    // enabled, and executing it skips the elements that have no such size.
    return _selection && _selection->AnyOf([](Element* e) {
        const auto* sizable = dynamic_cast<SizableRectangularElement*>(e);
        SizeF size;
        return sizable != nullptr && sizable->GetContentSize(&size);
    });
}

// Serves both the enabled state and the execution of Edit Frame. For a navigation frame the frame
// it shows at the moment counts, which may be null and then gives an empty path. A bare file name
// such as "pump.dorv" also gives an empty path, because HasFolder rejects it.
StringBuffer SelectCommandHandler::GetEditableFramePath() const
{
    if (!_selection || _selection->GetElements().size() != 1)
        return {};
    Element* element = _selection->GetElements().front().Get();
    const Frame* frame = dynamic_cast<Frame*>(element);
    if (const auto* navFrame = dynamic_cast<NavFrame*>(element))
        frame = navFrame->GetCurrentFrame();
    if (frame == nullptr || !HasFolder(frame->GetPath().View()))
        return {};
    return frame->GetPath();
}

TabPanel* SelectCommandHandler::GetSingleSelectedTabPanel() const
{
    if (!_selection || _selection->GetElements().size() != 1)
        return nullptr;
    return dynamic_cast<TabPanel*>(_selection->GetElements().front().Get());
}

HRESULT SelectCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                    const PropVariant* currentValue, PropVariant* newValue)
{
    // The item list is not returned through newValue: the collection that arrives in currentValue
    // is filled in place.
    if (commandId == OverlappedElementsCommand && key == PropertyKey::ItemsSource)
        return FillOverlappedElements(currentValue);
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    bool enabled = false;
    switch (commandId) {
    case RestoreSizeCommand:
        enabled = !IsPlaying() && CanRestoreSize();
        break;
    case EditFrameCommand:
        enabled = !GetEditableFramePath().IsEmpty();
        break;
    case EditPanelCommand:
    case LockPanelCommand:
        // Exactly one of the two commands is enabled for a single panel. A locked panel gives true
        // == true for Edit Panel and true == false for Lock Panel; an unlocked one gives the
        // reverse.
        if (const Panel* panel = SinglePanel(_selection.Get()))
            enabled = panel->GetLocked() == (commandId == EditPanelCommand);
        break;
    case OverlappedElementsCommand:
        // With a single element under the point there is nothing to choose between.
        enabled = CollectElementsAtContextPoint().size() >= 2;
        break;
    case AddPageCommand:
        enabled = !IsPlaying();
        break;
    case RemovePageCommand:
        // The panel must be selected and the popup point must lie on one of its tabs, since the
        // tab tells which page is meant.
        if (TabPanel* tabPanel = GetSingleSelectedTabPanel(); tabPanel != nullptr && !IsPlaying())
            enabled = FindTabPageAtContextPoint(tabPanel) != -1;
        break;
    default:
        return E_NOTIMPL;
    }
    return SetBooleanValue(key, enabled, newValue);
}

HRESULT SelectCommandHandler::FillOverlappedElements(const PropVariant* currentValue)
{
    DRAWING_ASSERT(currentValue != nullptr && currentValue->GetType() == VarType::Unknown,
                   u"currentValue->vt == VT_UNKNOWN");
    if (currentValue == nullptr || currentValue->GetUnknown() == nullptr)
        return E_INVALIDARG;
    ComPtr<IUICollection> items;
    const HRESULT hr = QueryItemsCollection(currentValue, &items);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    if (!Succeeded(hr))
        return hr;
    // The collection may still hold the items of an earlier opening. The new ones are added in the
    // order of the hit test, and ExecuteOverlappedElement relies on that order to turn an item
    // index back into an element.
    items->Clear();
    for (Element* element : CollectElementsAtContextPoint()) {
        const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(GetOverlappedElementLabel(element));
        items->Add(static_cast<IUISimplePropertySet*>(item.Get()));
    }
    return S_OK;
}

HRESULT SelectCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                             const PropVariant* currentValue, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    switch (commandId) {
    case RestoreSizeCommand: {
        if (!_selection || !_actionList || IsPlaying())
            return S_OK;
        auto action = std::make_unique<UndoRedoRestoreSize>();
        // Elements without a content size are passed over, so one line and two images in the
        // selection give an action with two entries.
        for (Element* element : _selection->GetElementPointers()) {
            SizeF size;
            if (auto* sizable = dynamic_cast<SizableRectangularElement*>(element);
                sizable != nullptr && sizable->GetContentSize(&size))
                action->Add(sizable, size);
        }
        // An empty action would leave an undo step that changes nothing.
        if (!action->IsEmpty())
            _actionList->DoAndRecord(std::move(action));
        return S_OK;
    }
    case EditFrameCommand:
        return ExecuteEditFrame();
    case EditPanelCommand:
    case LockPanelCommand: {
        const bool unlock = commandId == EditPanelCommand;
        // The lock state is tested again, so a command that no longer fits the panel does nothing.
        // Edit Panel on a locked panel has unlock true and calls SetLocked(false).
        if (Panel* panel = SinglePanel(_selection.Get()); panel != nullptr && panel->GetLocked() == unlock)
            panel->SetLocked(!unlock);
        return S_OK;
    }
    case OverlappedElementsCommand:
        return ExecuteOverlappedElement(currentValue);
    case AddPageCommand:
        return ExecuteAddPage();
    case RemovePageCommand:
        return ExecuteRemovePage();
    default:
        return E_NOTIMPL;
    }
}

HRESULT SelectCommandHandler::ExecuteEditFrame()
{
    StringBuffer path = GetEditableFramePath();
    if (path.IsEmpty() || _application == nullptr)
        return E_NOTIMPL;
    // A relative path is relative to this drawing's file, not to the editor's working folder.
    if (Paths::IsRelative(path) && _project != nullptr && !_project->GetFilePath().IsEmpty()) {
        // RemoveFileSpec cuts the file name off in place, hence the copy. With the drawing at
        // "D:\Plant\main.dorv", the frame path "Parts\pump.dorv" becomes
        // "D:\Plant\Parts\pump.dorv". If either step fails, the relative path is passed on as it
        // is.
        StringBuffer folder = _project->GetFilePath();
        StringBuffer combined;
        if (Paths::RemoveFileSpec(folder) && Paths::Combine(folder, path, combined))
            path = combined;
    }
    // The path goes over as a path, never as a command line: a quote is a legal character of a file name here.
    _application->OpenProjectWindowAtPath(StringBuffer::FromUtf8(Windows::ToNativePath(path.View())),
                                          _projectWindow, 0, false);
    return S_OK;
}

HRESULT SelectCommandHandler::ExecuteOverlappedElement(const PropVariant* currentValue)
{
    DRAWING_ASSERT(currentValue != nullptr && currentValue->GetType() == VarType::UInt32,
                   u"currentValue->vt == VT_UI4");
    if (currentValue == nullptr || currentValue->GetType() != VarType::UInt32 || !_selection)
        return S_OK;
    // The value is an index into the list as it was when the menu was filled. The list is
    // collected anew from the same popup point, and the range test covers a drawing that has fewer
    // elements there by now.
    const std::vector<Element*> elements = CollectElementsAtContextPoint();
    const uint32_t index = currentValue->GetUInt32();
    if (index < elements.size() && !_selection->Equals({elements[index]}))
        _selection->SetElement(elements[index]);
    return S_OK;
}

HRESULT SelectCommandHandler::ExecuteAddPage()
{
    TabPanel* tabPanel = GetSingleSelectedTabPanel();
    if (tabPanel == nullptr || !_actionList || IsPlaying())
        return S_FALSE;
    // The action keeps references to the panel and the page, so both outlive a removal from the
    // drawing and can be put back by a later undo or redo.
    const RefCountedPtr<TabPanel> panel(tabPanel, addRef);
    const RefCountedPtr<TabPage> page = MakeRefCounted<TabPage>();
    _actionList->DoAndRecord(MakeUndoRedoAction(u"Add Tab Page", [panel, page](UndoOrRedo direction) {
        if (direction == UndoOrRedo::Redo) {
            panel->AppendChild(page.Get());
            // The index is taken after the append: a panel that had three pages now has four
            // children, and index 3 selects the new one.
            panel->SetSelectedPageIndex(static_cast<int32_t>(panel->GetChildCount()) - 1);
        } else if (page->GetContainer() == panel.Get()) {
            panel->GetContainerElement().RemoveChild(panel->IndexOfChild(page.Get()), false);
        }
    }));
    // Relies on DoAndRecord having already run the Redo branch, so that the last child is the new
    // page.
    _selection->SetElement(panel->GetChild(panel->GetChildCount() - 1));
    return S_OK;
}

HRESULT SelectCommandHandler::ExecuteRemovePage()
{
    TabPanel* tabPanel = GetSingleSelectedTabPanel();
    if (tabPanel == nullptr || !_actionList || IsPlaying())
        return S_OK;
    // The page is looked up at execution from the popup point. The index is also checked against
    // the child count, because it comes from the tab layout and is used to fetch a child.
    const int32_t index = FindTabPageAtContextPoint(tabPanel);
    if (index < 0 || static_cast<uint32_t>(index) >= tabPanel->GetChildCount())
        return S_OK;
    const RefCountedPtr<TabPanel> panel(tabPanel, addRef);
    const RefCountedPtr<Element> page(tabPanel->GetChild(static_cast<uint32_t>(index)), addRef);
    _actionList->DoAndRecord(MakeUndoRedoAction(u"Remove Tab Page", [panel, page](UndoOrRedo direction) {
        if (direction == UndoOrRedo::Redo) {
            // The page is removed only while it still belongs to this panel, and its index is
            // asked for at that moment because other steps may have shifted it.
            if (page->GetContainer() == panel.Get())
                panel->GetContainerElement().RemoveChild(panel->IndexOfChild(page.Get()), false);
        } else {
            panel->AppendChild(page.Get());
        }
    }));
    return S_OK;
}
