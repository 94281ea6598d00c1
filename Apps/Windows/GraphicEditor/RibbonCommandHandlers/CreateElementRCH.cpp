/*
 * Turns the ribbon's insert commands into view states that let the user draw or place a new
 * element. Most commands are rows of one table: the row gives the class and the mode, the handler
 * picks the matching view state and hands it to the edit area, which owns it from then on. Images,
 * frames and tab panels need more preparation, such as a file dialog or initial pages, and have
 * code of their own. The element is finished only after the command has returned, so handlers that
 * show hints afterwards keep themselves alive through a reference held by the callback.
 */
#include "RibbonCommandHandlers/CreateElementRCH.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QFile>
#include <QImageReader>
#include <QWidget>

#include "BrowseForFile.h"
#include "BuildVersion.h"
#include "DrawingD2D/QtStrings.h"
#include "Files/RegularFile.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/FrameElement.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/SizableRectangularElement.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Exception.h"
#include "IEditArea.h"
#include "RibbonCommandHandlers/ThemedImages.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "RibbonCommandIds.h"
#include "ViewStates/CreateBezierVS.h"
#include "ViewStates/CreateEllipseOrArcVS.h"
#include "ViewStates/CreateLineVS.h"
#include "ViewStates/CreatePolyLineVS.h"
#include "ViewStates/CreateRectangularElementVS.h"
#include "ViewStates/PlaceElementsVS.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\CreateElementRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;
using Mode = ElementCreator::Mode;

namespace {

// A row holds the command, the class name, the mode, the initial width and height, the undo text
// and whether the selection is cleared first. Ellipse and Arc share a class and differ only by
// mode. A size of 0 in a Place row keeps the size the new element already has. The number 32 must
// grow with the table, here and in GetElementCreators: too many rows do not compile, but too few
// would leave value-initialized rows at the end without any message.
constexpr std::array<ElementCreator, 32> creators = {{
    {HelpButtonCommand, nullptr, Mode::Help, 0, 0, nullptr, false},
    {LineCommand, u"Line", Mode::Line, 0, 0, nullptr, true},
    {RectangleCommand, u"Rectangle", Mode::Rectangular, 120, 40, nullptr, true},
    {EllipseCommand, u"Ellipse", Mode::Ellipse, 0, 0, nullptr, true},
    {ArcCommand, u"Ellipse", Mode::Arc, 0, 0, nullptr, true},
    {PolylineCommand, u"Polyline", Mode::Polyline, 0, 0, nullptr, true},
    {BezierCommand, u"Bezier", Mode::Bezier, 0, 0, nullptr, true},
    {TextBoxCommand, u"TextBox", Mode::Rectangular, 120, 40, nullptr, true},
    {ChannelListInputBoxCommand, u"ChannelListInputBox", Mode::Rectangular, 120, 40, nullptr, true},
    {FillBarCommand, u"FillBar", Mode::Rectangular, 200, 40, nullptr, true},
    {ImageCommand, u"Bitmap", Mode::Image, 0, 0, u"Place Image", true},
    {CameraFeedCommand, u"CameraFeed", Mode::Place, 320, 180, u"Place CameraFeed", true},
    {ButtonCommand, u"Button", Mode::Rectangular, 120, 40, nullptr, true},
    {CheckBoxCommand, u"CheckBox", Mode::Place, 20, 20, u"Place CheckBox", true},
    {PanelCommand, u"Panel", Mode::Rectangular, 320, 240, nullptr, true},
    {TrendingCommand, u"Trending", Mode::Place, 480, 160, u"Create Trending", false},
    {GroupTrendingCommand, u"TrendChart", Mode::Place, 480, 160, u"Create Group Trending", false},
    {LogTrendingCommand, u"LogChart", Mode::Place, 480, 160, u"Create Log Trending", false},
    {RadarChartCommand, u"RadarChart", Mode::Place, 0, 0, u"Create Radar Chart", false},
    {AlarmListCommand, u"AlarmList", Mode::Place, 0, 0, u"Create AlarmList", false},
    {AlarmHistoryListCommand, u"AlarmHistoryList", Mode::Place, 0, 0, u"Create AlarmHistoryList", false},
    {GroupListCommand, u"GroupList", Mode::Place, 0, 0, u"Create GroupList", false},
    {GroupOverviewListCommand, u"GroupOverviewList", Mode::Place, 0, 0, u"Create GroupOverviewList", false},
    {MimicOverviewListCommand, u"MimicOverviewList", Mode::Place, 0, 0, u"Create MimicOverviewList", false},
    {ChannelListCommand, u"ChannelList", Mode::Place, 0, 0, u"Create ChannelList", false},
    {ChatMessageListCommand, u"ChatMessageList", Mode::Place, 0, 0, u"Create ChatMessageList", false},
    {VKPEASPanelListCommand, u"VKPEASPanelList", Mode::Place, 0, 0, u"Create VKPEASPanelList", false},
    {OperatorLogListCommand, u"OperatorLogList", Mode::Place, 0, 0, u"Create OperatorLogList", false},
    {NavFrameCommand, u"NavFrame", Mode::Place, 640, 480, u"Create NavFrame", false},
    {MapCommand, u"Map", Mode::Rectangular, 320, 240, nullptr, true},
    {WebBrowserCommand, u"WebBrowser", Mode::Place, 640, 480, u"Place WebBrowser", true},
    {SliderCommand, u"Slider", Mode::Rectangular, 200, 40, nullptr, true},
}};
constexpr uint32_t ButtonHintId = 24;
constexpr char16_t ButtonHint[] = u"You can add actions to a %s from its %s property in the Properties window to the left.";
constexpr uint32_t ImagePathHintId = 17;
constexpr char16_t ImagePathHint[] = u"Paths to images files are saved as paths relative to the mimic file.";
constexpr uint32_t ImageThemesHintId = 19;
constexpr char16_t ImageThemesHint[] =
    u"When switching themes, image files with names ending in \"_Day\", \"_Night\" etc. are automatically loaded if "
    u"they exist.";
constexpr uint32_t FramePathHintId = 18;
constexpr char16_t FramePathHint[] = u"Paths to frame files are saved as paths relative to the mimic file.";
constexpr uint32_t TabPanelHintId = 20;
constexpr char16_t TabPanelHint[] = u"Click on the header of the tab panel to select the panel. Right-click to "
                                    u"add/remove pages. Click below to select a page.";
constexpr uint32_t TabHeaderHintId = 21;
constexpr char16_t TabHeaderHint[] =
    u"You can hide the header of a tab panel by changing its HeaderVisible property.";

// Command ids are expected to be unique in the table, as the first match wins. Null means that the
// command has no row.
const ElementCreator* FindCreator(uint32_t commandId)
{
    for (const ElementCreator& creator : creators)
        if (creator.commandId == commandId)
            return &creator;
    return nullptr;
}

// The registered class of a row; null while no class of that name is registered (charts, lists, camera, web
// browser until their subsystems register them).
const Type* CreatableType(const ElementCreator& creator)
{
    if (creator.typeName == nullptr)
        return nullptr;
    // A class can be registered without a factory. It counts as not creatable too, so callers may
    // call the factory of whatever is returned.
    const Type* type = Type::FindByName(creator.typeName);
    return type != nullptr && type->factory != nullptr ? type : nullptr;
}

// Takes over the reference that the factory hands out, which is why it is adopted and not added
// to. An object that is not an Element is released here, and the caller gets an empty pointer.
RefCountedPtr<Element> MakeElement(const Type& type)
{
    Object* object = type.factory();
    auto* element = dynamic_cast<Element*>(object);
    if (element == nullptr) {
        if (object != nullptr)
            object->Release();
        return {};
    }
    return RefCountedPtr<Element>(element, adoptRef);
}

void SetElementSize(Element* element, float width, float height)
{
    // Elements without a settable rectangle are left as they are.
    if (auto* sizable = dynamic_cast<SizableRectangularElement*>(element))
        sizable->SetSize(true, width, height);
}

// A command that is enabled by the central rule alone.
HRESULT AnswerEnabled(const PropertyKey& key, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    return SetBooleanValue(key, true, newValue);
}

std::u16string ToU16(const StringBuffer& text)
{
    return std::u16string(text.View());
}

} // namespace

const std::array<ElementCreator, 32>& GetElementCreators()
{
    return creators;
}

std::u16string FormatAboutText(const std::array<uint16_t, 4>& p, const std::array<uint16_t, 4>& f,
                               const char* buildDate, const char* buildTime)
{
    const StringBuffer date = StringBuffer::FromUtf8(buildDate);
    const StringBuffer time = StringBuffer::FromUtf8(buildTime);
    return ToU16(StringBuffer::Formatted(u"Product Version: %d.%d.%d.%d\r\nFile         Version: %d.%d.%d.%d\r\n"
                                         u"Build Date          : %s %s\r\n",
                                         int32_t(p[0]), int32_t(p[1]), int32_t(p[2]), int32_t(p[3]), int32_t(f[0]),
                                         int32_t(f[1]), int32_t(f[2]), int32_t(f[3]), date, time));
}

RibbonCommandHandler* CreateElementCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new CreateElementCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& CreateElementCommandHandler::GetCommandIds() const
{
    // Built once from the table on first use, so a new row gets its Enabled property without a
    // change here.
    static const CommandPropertyMap map = [] {
        CommandPropertyMap result;
        for (const ElementCreator& creator : creators)
            result[creator.commandId] = {PropertyKey::Enabled};
        return result;
    }();
    return map;
}

HRESULT CreateElementCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                           const PropVariant*, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    const ElementCreator* creator = FindCreator(commandId);
    // The help button needs no class. For the other rows the answer follows the type registry at
    // the time of the call, so a command becomes available once its class is registered and the
    // property is asked for again. An id without a row is reported as disabled.
    const bool available = creator != nullptr && (creator->mode == Mode::Help || CreatableType(*creator) != nullptr);
    return SetBooleanValue(key, available, newValue);
}

HRESULT CreateElementCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb, const PropertyKey*,
                                                    const PropVariant*, IUISimplePropertySet*)
{
    const ElementCreator* creator = FindCreator(commandId);
    DRAWING_ASSERT(creator != nullptr, u"CommandsAndHandlers.count(commandId) > 0");
    if (creator == nullptr)
        return E_NOTIMPL;
    // Help and Image leave before the class lookup: the first creates nothing, and the second does
    // its own lookup after the file has been chosen.
    if (creator->mode == Mode::Help) {
        ShowAbout();
        return S_OK;
    }
    if (creator->mode == Mode::Image) {
        CreateImage();
        return S_OK;
    }
    const Type* type = CreatableType(*creator);
    // A row shown disabled may still be reached through a stale control: nothing happens then.
    if (type == nullptr || !_editArea)
        return S_OK;
    // Comes after the class and edit area tests, so a command that cannot run does not cost the
    // user the selection.
    if (creator->clearsSelection && _selection)
        _selection->Clear();
    const ViewStateContext context = GetViewStateContext();
    std::unique_ptr<ViewState> state;
    switch (creator->mode) {
    case Mode::Line:
        state = std::make_unique<CreateLine>(context);
        break;
    case Mode::Polyline:
        state = std::make_unique<CreatePolyLine>(context);
        break;
    case Mode::Bezier:
        state = std::make_unique<CreateBezier>(context);
        break;
    case Mode::Ellipse:
    case Mode::Arc:
        state = std::make_unique<CreateEllipseOrArc>(context, creator->mode == Mode::Arc);
        break;
    case Mode::Rectangular:
        // The row's size, such as 120 by 40 for a button, goes to the view state, because no
        // element exists yet at this point. Only the Place rows create theirs here.
        state = std::make_unique<CreateRectangularElement>(context, *type, creator->width, creator->height);
        if (commandId == ButtonCommand) {
            // The state completes after this call; the handler stays alive for the hint.
            AddRef();
            // Must happen before the state is moved to the edit area below, since the local
            // pointer is empty afterwards. The reference added above is given back in
            // OnButtonStateCompleted, so the two have to stay paired.
            SubscribeEvent<ViewStateCompletedEvent>(state->GetEventSource(), &OnButtonStateCompleted, this);
        }
        break;
    case Mode::Place: {
        // If no element can be made, the method returns before SetViewState and the current view
        // state stays in place.
        RefCountedPtr<Element> element = MakeElement(*type);
        if (!element)
            return S_OK;
        // A check box gets 20 by 20 from its row, whereas a radar chart, with 0 by 0, keeps its
        // own size.
        if (creator->width > 0 && creator->height > 0)
            SetElementSize(element.Get(), creator->width, creator->height);
        state = std::make_unique<StatePlacingElements>(context, creator->undoText,
                                                       std::vector<RefCountedPtr<Element>>{element}, nullptr);
        break;
    }
    default:
        return S_OK;
    }
    // Bezier leaves the focus where it is.
    if (creator->mode != Mode::Bezier)
        FocusEditArea();
    _editArea->SetViewState(std::move(state));
    return S_OK;
}

void CreateElementCommandHandler::OnButtonStateCompleted(void* context, ViewState* state, const bool& cancelled)
{
    auto* handler = static_cast<CreateElementCommandHandler*>(context);
    // The source, function and context have to be the same three that were subscribed.
    // Unsubscribing first also means that the Release below cannot run a second time through this
    // subscription.
    UnsubscribeEvent<ViewStateCompletedEvent>(state->GetEventSource(), &OnButtonStateCompleted, context);
    // The two placeholders become "Button" and "ClickActions". A cancelled creation leaves no
    // button to which the hint could apply.
    if (!cancelled)
        handler->ShowHint(ButtonHintId,
                          ToU16(StringBuffer::Formatted(ButtonHint, StringBuffer(u"Button"),
                                                        StringBuffer(u"ClickActions"))));
    // Gives back the reference taken in ExecuteCommand. It may be the last one, so nothing may
    // touch the handler after it.
    handler->Release();
}

void CreateElementCommandHandler::ShowAbout()
{
    // Each version macro has to expand to up to four numbers separated by commas, as it fills the
    // array directly.
    const std::array<uint16_t, 4> productVersion = {KOVA_PRODUCT_VERSION};
    const std::array<uint16_t, 4> fileVersion = {KOVA_FILE_VERSION};
    // __DATE__ and __TIME__ are fixed when this source is compiled, so they show that moment and
    // not the time of linking.
    ShowTaskDialog(Platform::TaskDialogIcon::Information, u"KOVA.exe",
                   FormatAboutText(productVersion, fileVersion, __DATE__, __TIME__));
}

// Offers to create the theme variants that are missing beside the chosen image. The result tells
// CreateImage whether to go on: false comes back only when generating the files failed. Nothing
// missing, no usable source and a declined offer all give true, because the image can be placed
// without its variants.
bool CreateElementCommandHandler::OfferThemedImages(const StringBuffer& path)
{
    const std::map<uint32_t, StringBuffer> missing = FindMissingThemeVariants(path);
    if (missing.empty())
        return true;
    // The variants are made from the file without a theme suffix or from the day file, not
    // necessarily from the chosen one. If "Pump_Night.png" was chosen, the candidates are
    // "Pump.png" and "Pump_Day.png".
    const StringBuffer basePath = Drawing::Image::RemoveThemeSuffix(path);
    const StringBuffer dayPath = Drawing::Image::GetThemeVariant(path, Themes::Day);
    std::error_code error;
    // The overload with an error code does not throw on a failed lookup; a file that cannot be
    // examined counts as absent.
    const bool baseExists = std::filesystem::exists(std::filesystem::path(basePath.ToUtf8()), error);
    const bool dayExists = std::filesystem::exists(std::filesystem::path(dayPath.ToUtf8()), error);
    if (!baseExists && !dayExists) {
        ShowTaskDialog(Platform::TaskDialogIcon::Information, u"Dimmed Images Missing",
                       MakeThemedImagesMessage(missing, false, basePath, dayPath));
        return true;
    }
    // When both files exist, the one without a suffix is preferred.
    const StringBuffer& sourcePath = baseExists ? basePath : dayPath;
    // Tested before the question is asked, so the user is not offered something that cannot be
    // carried out; a message names the source instead.
    if (!CanGenerateThemedImagesFrom(sourcePath)) {
        ShowTaskDialog(Platform::TaskDialogIcon::Information, u"Dimmed Images Missing",
                       MakeUnwritableThemedImagesMessage(missing, sourcePath));
        return true;
    }
    // Any answer but OK creates no files and still lets the image be placed.
    if (ShowTaskDialog(Platform::TaskDialogIcon::Information, u"Create Themed Images?",
                       MakeThemedImagesMessage(missing, true, basePath, dayPath),
                       {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}}) != Platform::IDOK)
        return true;
    // Only Drawing::Exception is turned into a message here; other exceptions pass through to the
    // caller.
    try {
        GenerateThemedImages(sourcePath, missing);
    } catch (const Drawing::Exception& failure) {
        ShowTaskDialog(Platform::TaskDialogIcon::Error, u"Error while generating files", ToU16(failure.GetMessage()));
        return false;
    }
    ShowTaskDialog(Platform::TaskDialogIcon::Information, u"Done",
                   u"The themed files have been created. We recommend running an image optimizer on them for "
                   u"reducing their size.");
    return true;
}

// Runs the whole Image command: choose a file, check that it can be read, offer the theme
// variants, then start placing the element. The selection and the running view state are given up
// before the dialog opens, so they stay cleared even if the user cancels it.
void CreateElementCommandHandler::CreateImage()
{
    if (_selection)
        _selection->Clear();
    if (_editArea)
        _editArea->CancelViewState();
    StringBuffer path;
    const std::vector<Platform::FileDialogFilter> filters = {
        {u"Image files", u"*.bmp;*.png;*.ico;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.wmp"}, {u"All Files", u"*.*"}};
    const StringBuffer drawingPath = _project != nullptr ? _project->GetFilePath() : StringBuffer();
    // A negative result, as after a cancelled dialog, ends the command without a message.
    if (Windows::BrowseForFile(filters, nullptr, nullptr, _projectWindow ? _projectWindow->GetHWnd() : nullptr,
                               StringBuffer(u"Select the image file"), drawingPath, path) < 0)
        return;
    // Only a regular file is read: a pipe chosen in the dialog would hold the editor forever.
    QFile file;
    const bool opened = Platform::Files::OpenRegularFile(file, QFile::encodeName(Windows::ToQString(path)).toStdString());
    // errno is read directly after the attempt to open, before another call can overwrite it.
    const QString openError = opened ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    QImageReader reader(&file);
    QSize size = opened ? reader.size() : QSize();
    // The size normally comes from the file's header without decoding the picture. Some formats do
    // not give it that way; then the image is read in full and its size is stored for use further
    // down. A file fails when it cannot be opened, when its format is not recognized or when both
    // ways give no valid size.
    if (!opened || !reader.canRead() || (!size.isValid() && !(size = reader.read().size()).isValid())) {
        // The reader's own error text only means something once the file was open; otherwise the
        // reason is the system's message saved above.
        const QString reason = opened ? reader.errorString() : openError;
        ShowTaskDialog(Platform::TaskDialogIcon::Error, u"Cannot load image file",
                       reason.toStdU16String() + u"\r\n\r\n" + ToU16(path));
        return;
    }
    if (!OfferThemedImages(path))
        return;
    const Type* type = Type::FindByName(u"Bitmap");
    if (type == nullptr || !_editArea)
        return;
    RefCountedPtr<Element> element = MakeElement(*type);
    auto* image = dynamic_cast<Drawing::Image*>(element.Get());
    if (image == nullptr)
        return;
    image->SetFilePath(path);
    // One pixel becomes one unit of the drawing, so an image of 640 by 480 pixels starts as an
    // element of 640 by 480.
    SetElementSize(image, float(size.width()), float(size.height()));
    // The callback runs after this method has returned, so it holds a counted reference to the
    // handler instead of a bare this.
    RefCountedPtr<CreateElementCommandHandler> self(this, addRef);
    auto placed = [self]() {
        self->ShowHint(ImagePathHintId, ImagePathHint);
        self->ShowHint(ImageThemesHintId, ImageThemesHint);
    };
    auto state = std::make_unique<StatePlacingElements>(GetViewStateContext(), u"Place Image",
                                                        std::vector<RefCountedPtr<Element>>{element}, placed);
    FocusEditArea();
    _editArea->SetViewState(std::move(state));
}

RibbonCommandHandler* CreateElementFrameCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new CreateElementFrameCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& CreateElementFrameCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{FrameCommand, {PropertyKey::Enabled}}};
    return map;
}

HRESULT CreateElementFrameCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey& key, const PropVariant*,
                                                                PropVariant* newValue)
{
    return AnswerEnabled(key, newValue);
}

// Compares the files themselves and not the text of the paths, so another spelling or a link to
// the same file is recognized. A drawing that has not been saved has no path and matches nothing.
bool CreateElementFrameCommandHandler::IsSameFile(const std::u16string& path) const
{
    if (_project == nullptr || _project->GetFilePath().IsEmpty())
        return false;
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(_project->GetFilePath().ToUtf8()),
                                                  std::filesystem::path(StringBuffer(path).ToUtf8()), error);
    // If the comparison fails, for example because a file does not exist, the answer is false and
    // the placement goes on.
    return !error && same;
}

HRESULT CreateElementFrameCommandHandler::ExecuteCommand(uint32_t, ExecutionVerb verb, const PropertyKey*,
                                                         const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    if (_selection)
        _selection->Clear();
    StringBuffer path;
    const std::vector<Platform::FileDialogFilter> filters = {{u"Drawing Files", u"*.dorv"}, {u"All Files", u"*.*"}};
    const StringBuffer drawingPath = _project != nullptr ? _project->GetFilePath() : StringBuffer();
    // The dialog gets the path of the open drawing and the extension "dorv". Cancelling returns
    // S_OK: the command was handled, although the selection is already cleared.
    if (Windows::BrowseForFile(filters, u"dorv", nullptr, _projectWindow ? _projectWindow->GetHWnd() : nullptr,
                               StringBuffer(u"Select the mimic to place inside the frame"), drawingPath, path) < 0)
        return S_OK;
    if (IsSameFile(ToU16(path))) {
        ShowTaskDialog(Platform::TaskDialogIcon::None, u"Recursive Frame", u"You can't place a frame in itself.");
        return S_OK;
    }
    if (!_editArea)
        return S_OK;
    RefCountedPtr<FrameElement> frame = FrameElement::Create();
    // The path is set before the root element is asked for, so that the size is that of the chosen
    // drawing. Without a root the frame keeps the size it was created with.
    frame->SetPath(path);
    if (RootElement* root = frame->GetRootElement())
        frame->SetSize(true, root->GetWidth(), root->GetHeight());
    const StringBuffer undoText = StringBuffer::Formatted(u"Place Frame from %s", path);
    // Keeps the handler alive until the frame has been placed, since the hint is shown through it.
    RefCountedPtr<CreateElementFrameCommandHandler> self(this, addRef);
    auto placed = [self]() { self->ShowHint(FramePathHintId, FramePathHint); };
    auto state = std::make_unique<StatePlacingElements>(
        GetViewStateContext(), undoText.GetText(), std::vector<RefCountedPtr<Element>>{RefCountedPtr<Element>(frame)},
        placed);
    FocusEditArea();
    _editArea->SetViewState(std::move(state));
    return S_OK;
}

namespace {

// Placing a tab panel ends with the two hints about its header.
class StatePlacingTabPanel final : public StatePlacingElements {
public:
    // The base class gets a null callback because this class keeps its own and runs it from
    // Complete.
    StatePlacingTabPanel(const ViewStateContext& context, RefCountedPtr<Element> panel, std::function<void()> onPlaced)
        : StatePlacingElements(context, u"Place TabPanel", std::vector<RefCountedPtr<Element>>{std::move(panel)},
                               nullptr),
          _onPlaced(std::move(onPlaced))
    {
    }

    // The hints appear only for a completed placement and come before the base class finishes the
    // state. The base call has to run in both cases, cancelled or not.
    void Complete(bool cancelled) override
    {
        if (!cancelled && _onPlaced)
            _onPlaced();
        StatePlacingElements::Complete(cancelled);
    }

private:
    std::function<void()> _onPlaced;
};

} // namespace

RibbonCommandHandler* CreateTabPanelCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new CreateTabPanelCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& CreateTabPanelCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{TabPanelCommand, {PropertyKey::Enabled}}};
    return map;
}

HRESULT CreateTabPanelCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey& key, const PropVariant*,
                                                            PropVariant* newValue)
{
    return AnswerEnabled(key, newValue);
}

HRESULT CreateTabPanelCommandHandler::ExecuteCommand(uint32_t, ExecutionVerb verb, const PropertyKey*,
                                                     const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    const Type* panelType = Type::FindByName(u"TabPanel");
    const Type* pageType = Type::FindByName(u"TabPage");
    // Both classes and the edit area are required up front, so a panel is not built that could get
    // no pages or could not be placed.
    if (panelType == nullptr || pageType == nullptr || !_editArea)
        return S_OK;
    RefCountedPtr<Element> element = MakeElement(*panelType);
    // A plain view of the same object; element holds the reference that keeps it alive.
    auto* panel = dynamic_cast<TabPanel*>(element.Get());
    if (panel == nullptr)
        return S_OK;
    panel->GetContainerElement().SetClipToBounds(true);
    // The panel starts with three pages, so its tabs can be seen and used at once. The local
    // reference to a page ends with each pass, and from then on the page belongs to the panel.
    for (const char16_t* name : {u"Page1", u"Page2", u"Page3"}) {
        RefCountedPtr<Element> page = MakeElement(*pageType);
        if (auto* tabPage = dynamic_cast<TabPage*>(page.Get())) {
            tabPage->SetPageName(StringBuffer(name));
            panel->AppendChild(tabPage);
        }
    }
    panel->SetSize(true, 320, 240);
    // Set once the pages are in, so that index 0 refers to an existing page, "Page1".
    panel->SetSelectedPageIndex(0);
    RefCountedPtr<CreateTabPanelCommandHandler> self(this, addRef);
    auto placed = [self]() {
        self->ShowHint(TabPanelHintId, TabPanelHint);
        self->ShowHint(TabHeaderHintId, TabHeaderHint);
    };
    // The panel is handed over complete with its pages, so placing it brings the pages along as
    // its children.
    auto state = std::make_unique<StatePlacingTabPanel>(GetViewStateContext(), element, placed);
    FocusEditArea();
    _editArea->SetViewState(std::move(state));
    return S_OK;
}
