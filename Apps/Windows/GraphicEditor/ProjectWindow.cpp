/*
 * Runs one top-level window of the editor. ProjectFrame receives the Qt events and passes them to
 * ProjectWindow, which builds, lays out and later unbinds the ribbon, the properties pane and the
 * canvas. The constructor creates the pane before the canvas and binds the ribbon handlers after
 * both, since each step uses the results of the earlier ones. From then on resizes and pane
 * changes lead to Layout, while project and undo events refresh the title or lock the grid.
 * Closing runs through Close, which may ask to save, then Destroy and the frame's destructor,
 * whose call of OnFrameDestroying detaches the parts.
 */
#include "ProjectWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include "ApplicationKey.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/SingleInstance.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/RootElement.h"
#include "IEditorApplication.h"
#include "PG/IPropertyGrid.h"
#include "PlayAreaCanvas.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"
#include "UndoRedo.h"

// The markup resource lives in the editor library.
static void InitRibbonResource()
{
    // The macro declares an external function, so it has to be expanded outside any namespace;
    // that is why this function stands at file scope.
    Q_INIT_RESOURCE(Ribbon);
}

DRAWING_ASSERT_SOURCE(u"ProjectWindow");

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The place of a window until its stored placement is applied, and the normal rectangle of one
// that opens maximized because nothing usable is stored.
constexpr int32_t InitialLeft = 100;
constexpr int32_t InitialTop = 100;
constexpr int32_t InitialWidth = 1100;
constexpr int32_t InitialHeight = 800;
// At 96 dots per inch.
constexpr int32_t PaneWidth = 300;

// Show commands as the placement stores them.
constexpr uint32_t ShowNormal = 1;
constexpr uint32_t ShowMaximized = 3;

// The five values form one placement: if one of them is missing or malformed, RestorePlacement
// ignores them all.
constexpr char16_t WindowStateName[] = u"WindowState";
constexpr char16_t WindowLeftName[] = u"WindowLeft";
constexpr char16_t WindowTopName[] = u"WindowTop";
constexpr char16_t WindowRightName[] = u"WindowRight";
constexpr char16_t WindowBottomName[] = u"WindowBottom";

constexpr char16_t SaveQuestion[] = u"Save changes?";

// Shared by all project windows and held without a reference, so OnFrameDestroying has to clear it
// before its window goes.
ProjectWindow* lastActivated = nullptr;

// Returns false and leaves the value untouched when the entry is missing or is not exactly four
// bytes long.
bool ReadDWord(const char16_t* name, uint32_t& value)
{
    QByteArray data;
    if (!Config::Windows::ReadApplicationValue(name, data) || data.size() != 4)
        return false;
    // The bytes are little-endian whatever the processor: 64 00 00 00 in hexadecimal reads as 100.
    value = qFromLittleEndian<uint32_t>(data.constData());
    return true;
}

bool WriteDWord(const char16_t* name, uint32_t value)
{
    QByteArray data(4, '\0');
    qToLittleEndian<uint32_t>(value, data.data());
    return Config::Windows::WriteApplicationValue(name, Platform::Registry::ValueType::DWord, data);
}

// The rectangle moved onto the screen nearest to it when it lies on none; a rectangle larger than that
// screen keeps its top-left corner on it.
QRect OntoNearestScreen(const QRect& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* nearest = nullptr;
    int64_t nearestDistance = 0;
    for (QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        // A partial overlap is enough: a window hanging half off a screen stays where the user put
        // it.
        if (area.intersects(rect))
            return rect;
        // The gap between the facing edges, 0 on an axis where the two overlap. For an area from 0
        // to 1919 and a rectangle starting at 2000, dx is 81; with dy 0 the squared distance is
        // 6561.
        const int64_t dx = std::max({area.left() - rect.right(), rect.left() - area.right(), 0});
        const int64_t dy = std::max({area.top() - rect.bottom(), rect.top() - area.bottom(), 0});
        const int64_t distance = dx * dx + dy * dy;
        // The strict comparison keeps the earlier screen of the list when two are equally far.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
        return rect;
    const QRect area = nearest->availableGeometry();
    QRect moved = rect;
    // The inner min pulls the right edge onto the screen, the outer max wins when the rectangle is
    // too wide. On an area 1920 wide, left 2000 and width 1100 give min(2000, 820), so 820; width
    // 2500 gives -580, which the max raises to 0.
    moved.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    moved.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return moved;
}

} // namespace

// The project window's own window: it forwards what it receives to its object and holds a reference on it
// while it exists.
class ProjectFrame final : public QWidget {
public:
    explicit ProjectFrame(ProjectWindow& owner) : _owner(owner)
    {
        // Paired with the Release in the destructor, so the owner outlives the frame even when no
        // one else holds it.
        _owner.AddRef();
        setWindowTitle(QString());
        setAttribute(Qt::WA_NoSystemBackground);
        // The frame must be able to take the focus, because its FocusIn case is what passes the
        // focus on to the canvas.
        setFocusPolicy(Qt::StrongFocus);
    }

    ~ProjectFrame() override
    {
        // The order matters: OnFrameDestroying still compares the canvas's parent with _hwnd, the
        // cleared pointer then tells later calls that the window is gone, and Release comes last
        // because it may delete the owner.
        _owner.OnFrameDestroying();
        _owner._hwnd = nullptr;
        _owner.Release();
    }

    // Deletes the window now, or after the event under way when called from one of its handlers.
    void Destroy()
    {
        // Hidden first, so the window disappears at once even when its deletion has to wait for
        // the running event.
        hide();
        if (_eventDepth > 0)
            deleteLater();
        else
            delete this;
    }

protected:
    bool event(QEvent* event) override
    {
        // A deferred deletion deletes the window inside this call.
        if (fatalErrorReportInProgress.load() || event->type() == QEvent::DeferredDelete)
            return QWidget::event(event);
        // A handler may release the last outside reference.
        const RefCountedPtr<ProjectWindow> keep(&_owner, addRef);
        // Counted rather than flagged, because a handler can cause another event to be delivered
        // to this window before it returns, for example a resize.
        ++_eventDepth;
        // Of the cases listed, WindowActivate alone is also passed on to QWidget; the others end
        // here, and true marks them as handled.
        bool result = true;
        // The posted-call number lies outside Qt's enumeration.
        switch (static_cast<int>(event->type())) {
        // A posted call runs inside the depth count and under the kept reference, so a call that
        // closes the window merely schedules the frame's deletion.
        case PostedCallQueue::PostedCallEvent:
            _owner._deferredCalls->RunOldest();
            break;
        case QEvent::Close:
            // The window goes only through the object's Close, which may keep it open.
            event->ignore();
            _owner.Close();
            break;
        case QEvent::Resize:
            // The canvas check below is needed because a resize can arrive while the constructor
            // is still building the parts, and Layout asserts that there is a canvas.
            _owner.KeepNormalRect();
            if (_owner._editArea && _owner._editArea->GetHWnd())
                _owner.Layout();
            break;
        case QEvent::Move:
            _owner.KeepNormalRect();
            break;
        case QEvent::WindowActivate:
            _owner.OnActivated();
            result = QWidget::event(event);
            break;
        case QEvent::FocusIn:
            // The frame itself has no use for the keyboard, so it records the activation and hands
            // the focus to the canvas.
            _owner.OnActivated();
            if (_owner._editArea)
                if (QWidget* canvas = _owner._editArea->GetHWnd())
                    canvas->setFocus(Qt::OtherFocusReason);
            break;
        default:
            result = QWidget::event(event);
            break;
        }
        --_eventDepth;
        return result;
    }

private:
    ProjectWindow& _owner;
    // The number of event() calls on the stack. While it is above 0, Destroy must not delete the
    // frame, as event() still touches this field on its way out.
    int32_t _eventDepth = 0;
};

// Every factory may be empty. Without one for the pane or the canvas the standard part is created;
// without one for the grid, the selection or a box a null pointer is passed on.
ProjectWindow::ProjectWindow(IEditorApplication* application, const AppGraphicObjects& graphics,
                             IEditorProject* project, UndoRedoActionList* actionList, const void*,
                             const char16_t* ribbonResourceName,
                             EditAreaFactory editAreaFactory, PropertiesWindowFactory propertiesWindowFactory,
                             ProjectPropertyGridFactory propertyGridFactory, SelectionFactory selectionFactory,
                             HintManagerFactory hintManagerFactory, FramePropertiesFactory framePropertiesFactory,
                             ProgressBarFactory progressBarFactory)
    : _application(application), _project(project, addRef), _graphics(graphics), _actionList(actionList, addRef)
{
    // The frame's constructor calls AddRef, which requires a positive count; the member
    // initializer has already set it to 1.
    _hwnd = new ProjectFrame(*this);
    _deferredCalls = std::make_unique<PostedCallQueue>(_hwnd);
    _dpiX = _hwnd->logicalDpiX();
    _dpiY = _hwnd->logicalDpiY();
    _hwnd->setGeometry(InitialLeft, InitialTop, InitialWidth, InitialHeight);
    // Recorded by hand, because KeepNormalRect ignores a window that is not visible yet.
    _normalRect = _hwnd->geometry();
    const QRect client = _hwnd->rect();

    if (ribbonResourceName != nullptr) {
        InitRibbonResource();
        Platform::Ribbon::RibbonMarkup markup;
        std::string error;
        // Markup that cannot be read leaves the window without ribbon.
        if (markup.Load(QStringLiteral(":/ribbon/Ribbon.xml"), error))
            _ribbon = new Platform::Ribbon::QtRibbon(std::move(markup), _hwnd);
    }

    // Scaled from 96 dots per inch: 300 at 96, 450 at 144. A width stored by the pane replaces it.
    const int32_t paneWidth = _dpiX * PaneWidth / 96;
    // Stays empty when no grid factory was given, which the pane takes as a request for no grid.
    // Otherwise the lambda adds the project, the undo history and the frame as owner, which the
    // pane does not know.
    PropertyGridFactory gridFactory;
    if (propertyGridFactory)
        gridFactory = [this, propertyGridFactory](const QRect& rect, QWidget* parent) {
            return propertyGridFactory(*_application, _project.Get(), _actionList.Get(), rect, parent, _hwnd);
        };
    if (!propertiesWindowFactory)
        propertiesWindowFactory = CreatePropertiesWindow;
    // Must come before the canvas, which is handed the pane's property grid.
    _propertiesWindow = propertiesWindowFactory(*_application, _graphics, QRect(0, 0, paneWidth, client.height()),
                                                _hwnd, gridFactory);
    // Subscribed after the pane is complete, so rectangle events raised while it was being built
    // do not arrive here.
    SubscribeEvent<PropertiesWindowRectChangedEvent>(_propertiesWindow->GetRectChangedEventSource(), &OnPaneRectChanged,
                                                     this);
    SubscribeEvent<PropertiesWindowVisibleChangedEvent>(_propertiesWindow->GetVisibleChangedEventSource(),
                                                        &OnPaneVisibleChanged, this);

    RefCountedPtr<ISelection> selection;
    if (selectionFactory)
        selection = selectionFactory();
    RefCountedPtr<IHintManager> hintManager;
    if (hintManagerFactory)
        hintManager = hintManagerFactory(*_application);
    RefCountedPtr<IFramePropertyWindowManager> framePropertyWindow;
    if (framePropertiesFactory)
        framePropertyWindow = framePropertiesFactory(*_application);
    RefCountedPtr<IProgressBarWindowManager> progressBar;
    if (progressBarFactory)
        progressBar = progressBarFactory(*_application);

    // A first approximation that leaves out the ribbon's height; the Layout call further down sets
    // the final rectangle.
    const QRect canvasRect(paneWidth, 0, client.width() - paneWidth, client.height());
    if (editAreaFactory)
        _editArea = editAreaFactory(_hwnd, canvasRect, *_application, this, _project.Get(),
                                    _propertiesWindow->GetPropertyGrid(), _actionList.Get(), selection.Get(),
                                    hintManager.Get(), _ribbon, framePropertyWindow.Get(), progressBar.Get());
    else
        _editArea = CreatePlayAreaCanvas(_graphics, _hwnd, canvasRect, *_application, this, _project.Get(),
                                         _propertiesWindow->GetPropertyGrid(), _actionList.Get(), selection.Get(),
                                         hintManager.Get(), _ribbon, framePropertyWindow.Get(), progressBar.Get());
    if (_ribbon != nullptr) {
        // Filled in once the pane and the canvas exist, since the handlers receive pointers to
        // both and to the canvas's selection.
        RibbonCommandHandlerContext context;
        context.application = _application;
        context.graphics = &_graphics;
        context.project = _project.Get();
        context.projectWindow = this;
        context.propertiesWindow = _propertiesWindow.Get();
        context.actionList = _actionList.Get();
        context.framework = _ribbon;
        context.selection = _editArea->GetSelection();
        context.editArea = _editArea.Get();
        _ribbonHandlers = std::make_unique<RibbonCommandHandlerTable>(context);
        // The ribbon gets a plain pointer to the table, so the table has to live until Unload has
        // been called.
        _ribbon->Load(_ribbonHandlers.get());
        _ribbon->show();
    }
    // A stored pane width differs from the default one.
    Layout();

    if (_project->GetFilePath().IsEmpty())
        if (ISelection* canvasSelection = _editArea->GetSelection())
            canvasSelection->Add(_project->GetRootElement());

    // Set once directly, as the events that refresh the title are subscribed further down.
    UpdateTitle();
    RestorePlacement();

    // These come last, when everything their handlers touch exists. The destructor removes all six
    // subscriptions in the reverse order.
    SubscribeEvent<ActionListChangedEvent>(_actionList->GetEventSource(), &OnActionListChanged, this);
    SubscribeEvent<ProjectLoadedEvent>(_project->GetEventSource(), &OnProjectLoaded, this);
    SubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    SubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStopping, this);
}

// Reached through Release alone, and not before the frame has given up its reference in its
// destructor. The unsubscribing needs the project, the undo history and the pane as event sources,
// so it precedes the resets.
ProjectWindow::~ProjectWindow()
{
    DRAWING_ASSERT(_refCount == 0, u"_refCount == 0");
    UnsubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStopping, this);
    UnsubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStarted, this);
    UnsubscribeEvent<ProjectLoadedEvent>(_project->GetEventSource(), &OnProjectLoaded, this);
    UnsubscribeEvent<ActionListChangedEvent>(_actionList->GetEventSource(), &OnActionListChanged, this);
    UnsubscribeEvent<PropertiesWindowVisibleChangedEvent>(_propertiesWindow->GetVisibleChangedEventSource(),
                                                          &OnPaneVisibleChanged, this);
    UnsubscribeEvent<PropertiesWindowRectChangedEvent>(_propertiesWindow->GetRectChangedEventSource(),
                                                       &OnPaneRectChanged, this);
    _deferredCalls.reset();
    _ribbonHandlers.reset();
    _propertiesWindow.Reset();
    _editArea.Reset();
}

void ProjectWindow::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

// The last release deletes the object, so a caller must not touch it afterwards unless it holds
// another reference.
void ProjectWindow::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    if (--_refCount == 0)
        delete this;
}

QWidget* ProjectWindow::GetHWnd() const
{
    return _hwnd;
}

// The call does not run here but later, when the frame receives the queue's event. For a destroyed
// window it is dropped without notice.
void ProjectWindow::PostCall(std::function<void()> call)
{
    // Without a window nothing would ever run the call.
    if (_hwnd != nullptr && _deferredCalls)
        _deferredCalls->PostCall(std::move(call));
}

void ProjectWindow::CancelViewState()
{
    if (_editArea)
        _editArea->CancelViewState();
}

// Returns 0 when the window is closed or was already gone, and the negative result of the save
// when it stays open.
int32_t ProjectWindow::Close()
{
    // A window already gone has nothing left to ask or store.
    if (_hwnd == nullptr)
        return 0;
    // Other windows may show the same project. With two of them open, closing the first neither
    // asks to save nor stores the placement; closing the second does both.
    bool last = true;
    for (IEditorProjectWindow* window : _application->GetProjectWindows())
        if (window != this && window->GetProject() == _project.Get())
            last = false;
    if (last) {
        const int32_t result = _project->Save(_project->GetFilePath(), true, IEditorProject::AskWhenModified,
                                              StringBuffer(SaveQuestion), _hwnd);
        // A negative result stops the closing before anything of the window has changed.
        if (result < 0)
            return result;
        StorePlacement();
    }
    // The save may have closed the window meanwhile.
    if (_hwnd != nullptr)
        _hwnd->Destroy();
    return 0;
}

ProjectWindow* ProjectWindow::GetLastActivated()
{
    return lastActivated;
}

void ProjectWindow::ReceiveHandOff(const StringBuffer& commandLine)
{
    // The application tells the user itself when nothing could be opened.
    _application->OpenProjectWindow(commandLine, this, 0, true);
}

// For the path C:\a\plan.v2.xml and a modified drawing this gives "plan.v2 (C:\a\plan.v2.xml) *":
// just the last extension is cut from the name, while the path is shown whole.
StringBuffer ProjectWindow::MakeTitle(const StringBuffer& filePath, bool modified)
{
    StringBuffer title;
    if (filePath.IsEmpty()) {
        title = StringBuffer(u"Untitled");
    } else {
        const std::u16string_view path = filePath.View();
        const size_t separator = path.find_last_of(u"\\/");
        std::u16string_view name = separator == std::u16string_view::npos ? path : path.substr(separator + 1);
        // Searched in the file name, not in the path, so a dot in a folder's name cuts nothing.
        const size_t dot = name.find_last_of(u'.');
        if (dot != std::u16string_view::npos)
            name = name.substr(0, dot);
        title = StringBuffer(name);
        title.Append(u" (");
        title.Append(filePath);
        title.Append(u")");
    }
    if (modified)
        title.Append(u" *");
    return title;
}

// Places the parts from the frame's current size: ribbon across the top, pane below it at its own
// left edge and width, canvas in what remains. It can be called repeatedly.
void ProjectWindow::Layout()
{
    DRAWING_ASSERT(_editArea != nullptr, u"_editArea != nullptr");
    QWidget* canvas = _editArea ? _editArea->GetHWnd() : nullptr;
    DRAWING_ASSERT(canvas != nullptr, u"_editArea->GetHWnd() != nullptr");
    if (canvas == nullptr || _hwnd == nullptr)
        return;
    const QRect client = _hwnd->rect();
    // The ribbon decides its own height; it is merely stretched to the window's width.
    const int32_t ribbonHeight = _ribbon != nullptr ? _ribbon->height() : 0;
    if (_ribbon != nullptr)
        _ribbon->setGeometry(0, 0, client.width(), ribbonHeight);
    int32_t x = 0;
    QWidget* pane = _propertiesWindow->GetHwnd();
    // Asks whether the pane would be visible if the frame were, so the answer is already right in
    // the constructor, before the frame is shown. For a hidden pane x stays 0 and the canvas takes
    // the full width.
    if (pane != nullptr && pane->isVisibleTo(_hwnd)) {
        const QRect rect = _propertiesWindow->GetRect();
        // The resize can raise the pane's rectangle event and enter Layout again through
        // OnPaneRectChanged. That ends by itself, because setting an unchanged size causes no
        // further resize.
        _propertiesWindow->SetRect(rect.left(), ribbonHeight, rect.left() + rect.width(), client.height());
        x = rect.left() + rect.width();
    }
    // With a client area of 1100 by 800, a pane 300 wide and a ribbon 100 high, the canvas gets
    // 300, 100, 800 by 700.
    canvas->setGeometry(x, ribbonHeight, client.width() - x, client.height() - ribbonHeight);
    canvas->update();
}

void ProjectWindow::UpdateTitle()
{
    if (_hwnd != nullptr)
        _hwnd->setWindowTitle(ToQString(MakeTitle(_project->GetFilePath(), _actionList->IsModified())));
}

void ProjectWindow::RestorePlacement()
{
    uint32_t state = 0;
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;
    // Reading stops at the first value that fails; the rectangle built below is then discarded.
    const bool stored = ReadDWord(WindowStateName, state) && ReadDWord(WindowLeftName, left) &&
                        ReadDWord(WindowTopName, top) && ReadDWord(WindowRightName, right) &&
                        ReadDWord(WindowBottomName, bottom);
    // Negative coordinates survive the unsigned storage: left -200 is stored as 0xFFFFFF38, and
    // with right 900 the difference wraps around to the width 1100.
    const QRect rect(QPoint(static_cast<int32_t>(left), static_cast<int32_t>(top)),
                     QSize(static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)));
    // A rectangle without area, written by hand, counts as none.
    if (!stored || rect.width() <= 0 || rect.height() <= 0) {
        _hwnd->showMaximized();
    } else {
        // Kept here as well as applied, since a window that opens maximized would not record it
        // through KeepNormalRect.
        _normalRect = OntoNearestScreen(rect);
        // Set before maximizing, so that the window has this rectangle to return to when it is
        // restored.
        _hwnd->setGeometry(_normalRect);
        if (state == ShowMaximized)
            _hwnd->showMaximized();
        else
            _hwnd->showNormal();
    }
    // Shown windows are the active ones.
    OnActivated();
}

void ProjectWindow::StorePlacement()
{
    if (_hwnd == nullptr)
        return;
    // A minimized window leaves the earlier stored placement as it is.
    const Qt::WindowStates states = _hwnd->windowState();
    if (states & Qt::WindowMinimized)
        return;
    // Full screen is stored as maximized, so the next window opens maximized.
    const uint32_t state = (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? ShowMaximized : ShowNormal;
    // A value that cannot be written is skipped: the next window opens as it can.
    WriteDWord(WindowLeftName, static_cast<uint32_t>(_normalRect.left()));
    WriteDWord(WindowTopName, static_cast<uint32_t>(_normalRect.top()));
    // Left plus width, because QRect::right() is one less: left 100 and width 1100 store 1200,
    // which reads back as 1100. With right() the window would lose a pixel on each round.
    WriteDWord(WindowRightName, static_cast<uint32_t>(_normalRect.left() + _normalRect.width()));
    WriteDWord(WindowBottomName, static_cast<uint32_t>(_normalRect.top() + _normalRect.height()));
    WriteDWord(WindowStateName, state);
}

// Called on every move and resize, but takes the geometry just in the normal state. A window
// closed while maximized thus still stores the rectangle it had before.
void ProjectWindow::KeepNormalRect()
{
    if (_hwnd != nullptr && _hwnd->isVisible() &&
        !(_hwnd->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        _normalRect = _hwnd->geometry();
}

// Called from the frame's destructor while _hwnd is still set and the child widgets still exist.
void ProjectWindow::OnFrameDestroying()
{
    // The handlers must not reach the ribbon once it goes with the window.
    if (_ribbon != nullptr) {
        // Unload comes before the reset because the ribbon refers to the table. The ribbon itself
        // is not deleted here but with the frame, as its child.
        _ribbon->Unload();
        _ribbonHandlers.reset();
        _ribbon = nullptr;
    }
    // The canvas lives as long as its references: it leaves the window before the window deletes its children.
    if (_editArea) {
        _editArea->CancelViewState();
        if (QWidget* canvas = _editArea->GetHWnd(); canvas != nullptr && canvas->parentWidget() == _hwnd) {
            // Hidden before it loses its parent, because a visible widget without parent would be
            // a window of its own.
            canvas->hide();
            canvas->setParent(nullptr);
        }
    }
    if (lastActivated == this)
        lastActivated = nullptr;
    // Raised last: listeners can still reach the frame through GetHWnd, but find the ribbon gone
    // and the canvas detached.
    RaiseEvent<ProjectWindowDestroyingEvent>(this, this, NoEventArgument{});
}

void ProjectWindow::OnActivated()
{
    lastActivated = this;
}

// The context of this and the other handlers is the window that was passed when subscribing.
void ProjectWindow::OnActionListChanged(void* context, void*, const int32_t&)
{
    static_cast<ProjectWindow*>(context)->UpdateTitle();
}

void ProjectWindow::OnProjectLoaded(void* context, IEditorProject*, const NoEventArgument&)
{
    static_cast<ProjectWindow*>(context)->UpdateTitle();
}

// Makes the grid read-only for the time the project plays; OnPlayStopping lifts this again. A pane
// without grid needs neither.
void ProjectWindow::OnPlayStarted(void* context, IProject*, const NoEventArgument&)
{
    if (PG::IPropertyGrid* grid = static_cast<ProjectWindow*>(context)->_propertiesWindow->GetPropertyGrid())
        grid->SetReadOnly(true);
}

void ProjectWindow::OnPlayStopping(void* context, IProject*, const NoEventArgument&)
{
    if (PG::IPropertyGrid* grid = static_cast<ProjectWindow*>(context)->_propertiesWindow->GetPropertyGrid())
        grid->SetReadOnly(false);
}

void ProjectWindow::OnPaneRectChanged(void* context, IPropertiesWindow* sender, const QRect&)
{
    auto* window = static_cast<ProjectWindow*>(context);
    DRAWING_ASSERT(sender == window->_propertiesWindow.Get(), u"propertiesWindow == pw->_propertiesWindow.Get()");
    // The subscription is made before the canvas is created, so a change in between has to be
    // ignored; the constructor lays everything out afterwards.
    if (window->_editArea && window->_editArea->GetHWnd())
        window->Layout();
}

void ProjectWindow::OnPaneVisibleChanged(void* context, IPropertiesWindow* sender, const bool&)
{
    auto* window = static_cast<ProjectWindow*>(context);
    DRAWING_ASSERT(sender == window->_propertiesWindow.Get(), u"propertiesWindow == pw->_propertiesWindow.Get()");
    // The standard pane posts this notice, so it arrives from the event loop rather than in the
    // middle of a show or hide. Layout then gives the canvas the pane's space or takes it back.
    window->Layout();
}
