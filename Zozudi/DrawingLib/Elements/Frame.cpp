#include "DrawingLib/Elements/Frame.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/ShownTextCut.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/IExportedPD.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Xml/XmlAttribute.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlReadError.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Frame");

struct FrameDescriptors {
    using F = Frame;

    static inline StaticValuePropertyDescriptor<ColorPDTraits> shadowColorPD{
        u"ShadowColor", nullptr, u"SHADOW", true, true, Element::GetPredefinedColorId(u"ShadowColor"),
        Members<&F::GetShadowColor, &F::SetShadowColor>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> shadowRadiusPD{
        u"ShadowRadius", u"Set value 0 for no shadow, other values to get a Shadow effect", u"SHADOW", true, true,
        0.0f, Members<&F::GetShadowRadius, &F::SetShadowRadius>{}};
    static inline StaticValuePropertyDescriptor<ShadowStylePDTraits> shadowStylePD{
        u"ShadowStyle", nullptr, u"SHADOW", true, true, ShadowStyle::RightShadow,
        Members<&F::GetShadowStyle, &F::SetShadowStyle>{}};

    static inline PropertyDescriptor* const table[] = {&shadowColorPD, &shadowRadiusPD, &shadowStylePD};

    // Every frame kind lists its exported properties among its properties.
    static void GetExported(const Object* object, std::vector<PropertyDescriptor*>& out)
    {
        for (const auto& exported : static_cast<const Frame*>(object)->_exportedPDs)
            out.push_back(exported.get());
    }
};

using D = FrameDescriptors;

const Type Frame::StaticType(u"FrameBase", nullptr, &RotatableRectangularElement::StaticType, nullptr, D::table,
                             std::size(D::table),
                             &D::GetExported);

namespace {

// The Path texts of the frames reading their files now, the frames nested in them included: a path met
// again while it is being read would nest the drawing in itself for ever. GUI thread only.
std::unordered_multiset<StringBuffer, StringBufferHash>& PathsBeingLoaded()
{
    static auto* paths = new std::unordered_multiset<StringBuffer, StringBufferHash>();
    return *paths;
}

// What the load pass under way took: a drawing read with every frame it builds, down to the last level, or
// one frame's load outside any read. Frames that each hold several frames of the next file would otherwise
// read and keep an amount exponential in the number of files, so the pass counts what the frames' readers
// read (bytes of the files) and keep (objects, collection entries, kept attributes, load messages), frames
// nested in them included. The drawing that holds the frames is not counted: it is read once, whatever it is.
struct FrameLoadPass {
    uint64_t readNumber = 0; // the outermost drawing read it belongs to; 0 for a load outside any read
    uint32_t framesBuilt = 0;
    uint64_t bytesRead = 0;
    uint64_t itemsKept = 0;         // by the frames' reads that are finished
    uint64_t itemsAtFrameStart = 0; // the thread's readers' count when the outermost frame being read began
    bool refusalLogged = false;
};

FrameLoadPass& CurrentLoadPass()
{
    static FrameLoadPass pass;
    return pass;
}

// The pass a frame that starts loading now belongs to: a new pass begins with a read that is not the one
// counted, or with a frame load outside any read.
FrameLoadPass& LoadPassForFrame()
{
    FrameLoadPass& pass = CurrentLoadPass();
    const uint64_t readNumber = XmlProjectReader::GetOutermostReadNumber();
    if (PathsBeingLoaded().empty() && (readNumber == 0 || readNumber != pass.readNumber))
        pass = FrameLoadPass{readNumber};
    return pass;
}

// What the frames of the pass keep, the reads under way included.
uint64_t ItemsKeptByFrames(const FrameLoadPass& pass)
{
    if (PathsBeingLoaded().empty())
        return pass.itemsKept;
    return pass.itemsKept + XmlObjectReader::GetItemsKeptOnThisThread() - pass.itemsAtFrameStart;
}

bool HasRoomForFrame(const FrameLoadPass& pass)
{
    return pass.framesBuilt < Frame::FramesBuiltPerLoadLimit && pass.bytesRead < Frame::BytesReadPerLoadLimit &&
           ItemsKeptByFrames(pass) + pass.framesBuilt < Frame::ItemsKeptPerLoadLimit;
}

// Counts what the outermost frame's read keeps into the pass, whatever leaves the read; frames nested in it
// are counted with it.
class FrameReadCount {
public:
    explicit FrameReadCount(FrameLoadPass& pass) : _pass(PathsBeingLoaded().empty() ? &pass : nullptr)
    {
        if (_pass != nullptr)
            _pass->itemsAtFrameStart = XmlObjectReader::GetItemsKeptOnThisThread();
    }
    ~FrameReadCount()
    {
        if (_pass != nullptr)
            _pass->itemsKept += XmlObjectReader::GetItemsKeptOnThisThread() - _pass->itemsAtFrameStart;
    }
    FrameReadCount(const FrameReadCount&) = delete;
    FrameReadCount& operator=(const FrameReadCount&) = delete;

private:
    FrameLoadPass* _pass;
};

// Holds a path in the set while its file is read, whatever leaves the read.
class LoadingPath {
public:
    explicit LoadingPath(const StringBuffer& path) : _it(PathsBeingLoaded().insert(path)) {}
    ~LoadingPath() { PathsBeingLoaded().erase(_it); }
    LoadingPath(const LoadingPath&) = delete;
    LoadingPath& operator=(const LoadingPath&) = delete;

private:
    std::unordered_multiset<StringBuffer, StringBufferHash>::iterator _it;
};

// The first occurrence of an ASCII needle, letter case ignored; npos when absent.
size_t FindNoCase(std::u16string_view text, std::u16string_view needle)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
    return it == text.end() ? std::u16string_view::npos : static_cast<size_t>(it - text.begin());
}

void Corners(const Rect& b, PointF corners[4])
{
    corners[0] = {b.x, b.y};
    corners[1] = {b.x + b.width, b.y};
    corners[2] = {b.x + b.width, b.y + b.height};
    corners[3] = {b.x, b.y + b.height};
}

// How deep the element lies in the drawings shown, counted as the reader counts: two levels a container (the
// element and its Children), one for the root of each drawing. An element that is being read is in no
// tree yet: the reader reading it counts it, and the count here stops there.
uint32_t GetDepthInTree(const Element* element)
{
    uint32_t depth = 0;
    for (const Element* e = element;;) {
        if (const IContainer* container = e->GetContainer()) {
            depth += 2;
            e = container->GetOwnerElement();
            continue;
        }
        const RootElement* root = e->AsRootElement();
        if (root == nullptr)
            return depth;
        ++depth;
        IProjectOrFrame* shownBy = root->GetProjectOrFrame();
        e = shownBy != nullptr ? shownBy->AsElement() : nullptr;
        if (e == nullptr)
            return depth;
    }
}

IExportedPD* AsExported(ValuePropertyDescriptor* descriptor)
{
    return dynamic_cast<IExportedPD*>(descriptor);
}

} // namespace

// The project reader for a frame's drawing: the drawing never takes its translation table from its own
// file, only from the frame.
class Frame::XmlFrameReader : public XmlProjectReader {
public:
    XmlFrameReader(std::string_view bytes, const StringBuffer& path, FrameRootElement* root, uint32_t language,
                   uint32_t outerDepth)
        : XmlProjectReader(bytes, path, root, language),
          _translationTableFilePD(root->GetPropertyDescriptor(u"TranslationTableFile"))
    {
        SetOuterDepth(outerDepth);
    }

protected:
    bool SetPropertyValue(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value) override
    {
        if (descriptor == _translationTableFilePD)
            return true;
        return XmlProjectReader::SetPropertyValue(object, descriptor, value);
    }
    bool ChangesValueSetting(const ValuePropertyDescriptor& descriptor) const override
    {
        return &descriptor == _translationTableFilePD || XmlProjectReader::ChangesValueSetting(descriptor);
    }

private:
    const PropertyDescriptor* _translationTableFilePD;
};

Frame::Frame()
    : _shadowRadius(D::shadowRadiusPD.GetDefaultValue()),
      _shadowColor(D::shadowColorPD.GetDefaultValue()),
      _shadowStyle(D::shadowStylePD.GetDefaultValue())
{
}

Frame::~Frame()
{
    Unload();
    _fileWatch.Reset();
}

void Frame::SetShadowColor(ColorId color)
{
    InvalidateAndSet(D::shadowColorPD, _shadowColor, color);
}

// The old shadow may reach where the new one does not.
void Frame::SetShadowRadius(float radius)
{
    InvalidateAndSet(D::shadowRadiusPD, _shadowRadius, radius);
}

void Frame::SetShadowStyle(ShadowStyle style)
{
    InvalidateAndSet(D::shadowStylePD, _shadowStyle, style);
}

void Frame::SetLoadParameters(const StringBuffer& translationTableFile, uint32_t language)
{
    _translationTableFile = translationTableFile;
    _language = static_cast<uint8_t>(language);
}

// Loading

void Frame::LoadFromPath(const StringBuffer& path)
{
    if (path == _path)
        return;
    Invalidate();
    if (!_path.IsEmpty()) {
        _fileWatch.Reset();
        Unload();
    }
    _path = path;
    if (!_path.IsEmpty() && LoadInnerMimic() && !Paths::IsRelative(_path)) {
        if (IDrawingApplication* application = GetDrawingApplication())
            _fileWatch = application->WatchFileChanges(_path, &OnFileChanged, this, false);
    }
    Invalidate();
}

void Frame::OnFileChanged(void* context)
{
    // The watch stays: a load that fails shows its message until the file changes again.
    auto* frame = static_cast<Frame*>(context);
    frame->Invalidate();
    frame->Unload();
    frame->LoadInnerMimic();
    frame->Invalidate();
}

bool Frame::LoadInnerMimic()
{
    DRAWING_ASSERT(!_path.IsEmpty(), u"!_path.IsEmpty()");
    DRAWING_ASSERT(_innerRootElement == nullptr, u"_innerRootElement == nullptr");
    if (_path.IsEmpty() || _innerRootElement != nullptr)
        return false;
    if (PathsBeingLoaded().contains(_path)) {
        _recursive = true;
        return false;
    }
    _recursive = false;
    _beyondLoadPass = false;
    _unknownXmlLine = 0;

    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return false;
    FrameLoadPass& pass = LoadPassForFrame();
    if (!HasRoomForFrame(pass)) {
        RefuseBeyondLoadPass();
        return false;
    }
    ++pass.framesBuilt;
    // Made before the path joins the set: the outermost frame's read is the one that counts.
    const FrameReadCount count(pass);
    const LoadingPath loading(_path);
    // A drawing missing from the setup tree is taken from the template tree; the frame keeps its Path.
    std::vector<uint8_t> bytes;
    if (!application->ReadWholeFile(_path, bytes, nullptr)) {
        const StringBuffer fallback = ResolveMimicPath();
        if (fallback == _path || !application->ReadWholeFile(fallback, bytes, nullptr))
            return false;
    }
    // The bytes of a file refused count too, so that the frames after it read no more files.
    pass.bytesRead += bytes.size();
    if (pass.bytesRead > BytesReadPerLoadLimit) {
        RefuseBeyondLoadPass();
        return false;
    }

    auto root = MakeRefCounted<FrameRootElement>();
    root->SetTranslationTableFile(_translationTableFile);
    // Built inside the failure handling: the bytes are decoded as the reader is made, and a bad byte fails
    // there like any syntax error.
    try {
        // Relative paths inside the drawing are resolved against the folder of the Path, not of the fallback.
        XmlFrameReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), _path,
                              root.Get(), _language, XmlProjectReader::GetReadingDepth() + GetDepthInTree(this));
        reader.Read();
    } catch (const XmlReadError& error) {
        // What was read up to that line is shown, under a message that names the line.
        _unknownXmlLine = error.line;
    }
    _innerRootElement = std::move(root);
    _innerRootElement->AttachToProjectOrFrame(this);
    return true;
}

void Frame::RefuseBeyondLoadPass()
{
    _beyondLoadPass = true;
    FrameLoadPass& pass = CurrentLoadPass();
    if (pass.refusalLogged)
        return;
    pass.refusalLogged = true;
    if (IDrawingApplication* application = GetDrawingApplication()) {
        application->LogError(StringBuffer::Formatted(
            u"The frame showing %s is not loaded: the drawings of the frames read with it hold too much. Frames "
            u"loaded after it in the same read are not loaded either.",
            _path));
    }
}

StringBuffer Frame::ResolveMimicPath() const
{
    StringBuffer resolved = _path;
    const std::u16string_view text = _path.View();
    const size_t setup = FindNoCase(text, u"Setup\\");
    if (setup == std::u16string_view::npos)
        return resolved;
    // The first occurrence of each anchor word counts, and only when it follows "Setup\"; the nearer one
    // ends the part that is replaced.
    size_t anchor = std::u16string_view::npos;
    for (const std::u16string_view word : {std::u16string_view(u"Zozudi\\"), std::u16string_view(u"MIMICS\\")}) {
        const size_t at = FindNoCase(text, word);
        if (at != std::u16string_view::npos && at > setup)
            anchor = std::min(anchor, at);
    }
    if (anchor == std::u16string_view::npos)
        return resolved;
    // Everything from "Setup\" up to the backslash in front of the anchor becomes "Template".
    const size_t end = anchor - 1;
    if (end < setup)
        return resolved;
    resolved.Erase(static_cast<uint32_t>(setup), static_cast<uint32_t>(end - setup));
    resolved.Insert(static_cast<uint32_t>(setup), u"Template", 8);
    return resolved;
}

void Frame::Unload()
{
    if (_innerRootElement == nullptr)
        return;
    _innerRootElement->DetachFromProjectOrFrame(this);
    _innerRootElement.Reset();
    DRAWING_ASSERT(_nonFrameBindingPlaces.empty(), u"_nonFrameBindings.empty()");
    DRAWING_ASSERT(_exportedPDs.empty(), u"_exportedPDs.empty()");
}

void Frame::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    size_t p = attributes.size();
    for (size_t i = attributes.size(); i-- > 0;) {
        if (GetPropertyDescriptor(attributes[i].name.View()) == nullptr)
            std::swap(attributes[i], attributes[--p]);
    }
}

// Bindings of the small drawing

namespace {

thread_local uint64_t frameBindingWork = 0;

} // namespace

uint64_t Frame::GetBindingWorkOnThisThread() noexcept
{
    return frameBindingWork;
}

bool Frame::AnyBindingRegistered() const
{
    return !_nonFrameBindingPlaces.empty() || !_exportedPDs.empty() || !_refusedFrameBindings.empty();
}

void Frame::RegisterBinding(Binding* binding)
{
    if (&binding->GetType() == &FrameBinding::StaticType) {
        RegisterFrameBinding(static_cast<FrameBinding*>(binding));
        return;
    }
    ++frameBindingWork;
    const bool known = _nonFrameBindingPlaces.contains(binding);
    DRAWING_ASSERT(!known,
                   u"find (_nonFrameBindings.begin(), _nonFrameBindings.end(), binding) == _nonFrameBindings.end()");
    if (known)
        return;
    _nonFrameBindingPlaces.emplace(binding, _nonFrameBindings.Append(binding));
    if (IDataProvider* provider = GetDataProvider())
        provider->RegisterBinding(binding);
}

void Frame::UnregisterBinding(Binding* binding)
{
    if (&binding->GetType() == &FrameBinding::StaticType) {
        UnregisterFrameBinding(static_cast<FrameBinding*>(binding));
        return;
    }
    ++frameBindingWork;
    const bool known = _nonFrameBindingPlaces.contains(binding);
    DRAWING_ASSERT(known, u"it != _nonFrameBindings.end()");
    if (!known)
        return;
    if (IDataProvider* provider = GetDataProvider())
        provider->UnregisterBinding(binding);
    // Looked up again: the provider may have called out.
    const auto found = _nonFrameBindingPlaces.find(binding);
    if (found == _nonFrameBindingPlaces.end())
        return;
    const size_t place = found->second;
    _nonFrameBindingPlaces.erase(found);
    frameBindingWork += _nonFrameBindings.Leave(
        place, [this](const Binding* moved, size_t at) { _nonFrameBindingPlaces.at(moved) = at; });
}

ValuePropertyDescriptor* Frame::FindExportedPD(const StringBuffer& name) const
{
    for (const auto& exported : _exportedPDs) {
        if (exported->GetName() == name)
            return exported.get();
    }
    return nullptr;
}

void Frame::RegisterFrameBinding(FrameBinding* binding)
{
    const StringBuffer& name = binding->GetExportedPropertyName();
    if (ValuePropertyDescriptor* existing = FindExportedPD(name)) {
        AsExported(existing)->AddInnerBinding(binding);
        return;
    }
    // A name of the frame's own properties would be written twice into the big drawing's file, and the
    // frame's property would take the exported value when it is read back: such a binding is left idle.
    PropertyDescriptor* own = GetPropertyDescriptor(name.View());
    ValuePropertyDescriptor* created = nullptr;
    if (own == nullptr || dynamic_cast<MissingValuePropertyDescriptor*>(own) != nullptr) {
        if (ConvertParams* convertParams = binding->GetConvertParams()) {
            created = convertParams->CreateExportedDescriptor(name.View(), this);
        } else if (PropertyDescriptor* target = binding->GetTargetPropertyDescriptor()) {
            if (ValuePropertyDescriptor* valueTarget = target->AsValuePD())
                created = valueTarget->CreateExportedDescriptor(name.View(), this);
        }
    }
    if (created == nullptr || AsExported(created) == nullptr) {
        delete created;
        _refusedFrameBindings.push_back(binding);
        return;
    }
    std::unique_ptr<ValuePropertyDescriptor> exported(created);
    AsExported(created)->AddInnerBinding(binding);

    // A value the big drawing gave while the property did not exist takes over from the inner one.
    if (auto* missing = dynamic_cast<MissingValuePropertyDescriptor*>(own)) {
        StringBuffer text;
        missing->GetValueText(this, text);
        created->SetValueFromText(this, text.View());
        RemoveMissingPropertyDescriptor(missing);
        delete missing;
    }

    OnPDInserting(created);
    _exportedPDs.push_back(std::move(exported));
    OnPDInserted(created);
}

void Frame::UnregisterFrameBinding(FrameBinding* binding)
{
    const auto refused = std::find(_refusedFrameBindings.begin(), _refusedFrameBindings.end(), binding);
    if (refused != _refusedFrameBindings.end()) {
        _refusedFrameBindings.erase(refused);
        return;
    }
    const auto it = std::find_if(_exportedPDs.begin(), _exportedPDs.end(), [&](const auto& exported) {
        return exported->GetName() == binding->GetExportedPropertyName();
    });
    DRAWING_ASSERT(it != _exportedPDs.end(), u"it != _exportedPDs.end()");
    if (it == _exportedPDs.end())
        return;
    ValuePropertyDescriptor* descriptor = it->get();
    IExportedPD* exported = AsExported(descriptor);
    exported->RemoveInnerBinding(binding);
    if (!exported->GetInnerBindings().empty())
        return;

    // The value survives as a missing property: it is saved with the big drawing and taken up again when
    // the name is exported anew (a reload, a Path changed back).
    StringBuffer text;
    descriptor->GetValueText(this, text);
    auto* missing = new MissingValuePropertyDescriptor(descriptor->GetName().View(), std::move(text));
    OnPDRemoving(descriptor);
    std::unique_ptr<ValuePropertyDescriptor> removed;
    const auto found = std::find_if(_exportedPDs.begin(), _exportedPDs.end(),
                                    [&](const auto& candidate) { return candidate.get() == descriptor; });
    if (found != _exportedPDs.end()) {
        removed = std::move(*found);
        _exportedPDs.erase(found);
    }
    OnPDRemoved(descriptor);
    AddMissingPropertyDescriptor(missing);
}

void Frame::AttachDataProvider(IDataProvider* provider)
{
    const std::vector<Binding*> bindings = _nonFrameBindings.WithGaps();
    for (Binding* binding : bindings)
        if (binding != nullptr)
            provider->RegisterBinding(binding);
    SubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(provider->GetBeforeWriteEventSource(), &OnBeforeWrite,
                                                              this);
    SubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(provider->GetAfterWriteEventSource(), &OnAfterWrite, this);
    RotatableRectangularElement::AttachDataProvider(provider);
}

void Frame::DetachDataProvider(IDataProvider* provider)
{
    RotatableRectangularElement::DetachDataProvider(provider);
    UnsubscribeEvent<IDataProvider::BeforeWriteToBindingsEvent>(provider->GetBeforeWriteEventSource(),
                                                                &OnBeforeWrite, this);
    UnsubscribeEvent<IDataProvider::AfterWriteToBindingsEvent>(provider->GetAfterWriteEventSource(), &OnAfterWrite,
                                                               this);
    const std::vector<Binding*> bindings = _nonFrameBindings.WithGaps();
    for (Binding* binding : bindings)
        if (binding != nullptr)
            provider->UnregisterBinding(binding);
}

void Frame::OnBeforeWrite(void* context, IDataProvider*, const NoEventArgument&)
{
    auto* frame = static_cast<Frame*>(context);
    RaiseEvent<IDataProvider::BeforeWriteToBindingsEvent>(frame->GetBeforeWriteEventSource(), frame,
                                                          NoEventArgument{});
}

void Frame::OnAfterWrite(void* context, IDataProvider*, const NoEventArgument&)
{
    auto* frame = static_cast<Frame*>(context);
    RaiseEvent<IDataProvider::AfterWriteToBindingsEvent>(frame->GetAfterWriteEventSource(), frame, NoEventArgument{});
}

// Play windows and play

void Frame::OnAddedToPlayWindow(IPlayWindow* window)
{
    const auto it = std::find(_pws.begin(), _pws.end(), window);
    DRAWING_ASSERT(it == _pws.end(), u"it == _pws.end()");
    if (it != _pws.end())
        return;
    _pws.push_back(window);
    RotatableRectangularElement::OnAddedToPlayWindow(window);
    if (_innerRootElement != nullptr)
        _innerRootElement->OnAddedToPlayWindow(window);
}

void Frame::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    const auto it = std::find(_pws.begin(), _pws.end(), window);
    DRAWING_ASSERT(it != _pws.end(), u"it != _pws.end()");
    if (it == _pws.end())
        return;
    if (_innerRootElement != nullptr)
        _innerRootElement->OnRemovingFromPlayWindow(window);
    RotatableRectangularElement::OnRemovingFromPlayWindow(window);
    _pws.erase(std::remove(_pws.begin(), _pws.end(), window), _pws.end());
}

void Frame::OnPlayStarted()
{
    RotatableRectangularElement::OnPlayStarted();
    if (_innerRootElement != nullptr)
        _innerRootElement->OnPlayStarted();
}

void Frame::OnPlayStopped()
{
    if (_innerRootElement != nullptr)
        _innerRootElement->OnPlayStopped();
    RotatableRectangularElement::OnPlayStopped();
}

void Frame::OnVisibleInLayoutChanged()
{
    RotatableRectangularElement::OnVisibleInLayoutChanged();
    if (_innerRootElement != nullptr)
        _innerRootElement->OnVisibleInLayoutChanged();
}

void Frame::Retranslate()
{
    if (_innerRootElement != nullptr)
        _innerRootElement->RetranslateChildren();
}

bool Frame::GetContentSize(SizeF* size) const
{
    if (_innerRootElement == nullptr)
        return false;
    if (size != nullptr)
        *size = {_innerRootElement->GetWidth(), _innerRootElement->GetHeight()};
    return true;
}

// Input

bool Frame::MapToInner(float x, float y, PointF& inner) const
{
    Matrix3x2 transform;
    if (!GetInnerTransform(transform) || !transform.Invert())
        return false;
    inner = transform.TransformPoint({x, y});
    return true;
}

void Frame::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                              RefCountedPtr<Element>& capturingElementOut)
{
    const Rect b = GetBounds();
    PointF inner;
    if (!b.Contains(x, y) || !playing || AreUserActionsLocked() ||
        !MapToInner(x, y, inner))
        return;
    _innerRootElement->Element::OnMouseButtonDown(window, playing, inner.x, inner.y, capturingElementOut);
}

bool Frame::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    PointF inner;
    if (!MapToInner(x, y, inner))
        return false;
    return _innerRootElement->Element::OnMouseWheel(window, playing, inner.x, inner.y, delta);
}

// Mapped as presses are, so that a drag on an element of the small drawing starts where it was touched.
void Frame::OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                      RefCountedPtr<Element>& capturingElementOut)
{
    PointF inner;
    if (MapToInner(x, y, inner))
        _innerRootElement->Element::OnGesture(window, playing, gesture, inner.x, inner.y, capturingElementOut);
}

// Invalidation

bool Frame::GetInnerScale(float& sx, float& sy) const
{
    if (_innerRootElement == nullptr)
        return false;
    const Rect b = GetBounds();
    sx = b.width / _innerRootElement->GetWidth();
    sy = b.height / _innerRootElement->GetHeight();
    // A drawing without area (Width or Height 0 in its file) cannot be stretched into the frame.
    return std::isfinite(sx) && std::isfinite(sy);
}

bool Frame::GetInnerTransform(Matrix3x2& transform) const
{
    float sx = 0, sy = 0;
    const bool stretchable = GetInnerScale(sx, sy);
    const Rect b = GetBounds();
    transform = {sx, 0, 0, sy, b.x, b.y};
    // As drawn: upright against every rotation on the way to the window, the frame's own included.
    if (_keepHorizontal)
        transform = transform * GetUprightTransform(GetElementToRootTransform(this), b);
    return stretchable;
}

Rect Frame::GetPaintedBounds() const
{
    Rect b = GetBounds();
    // A radius that is no positive number draws no shadow.
    if (_shadowRadius > 0 && std::isfinite(_shadowRadius)) {
        const float reach = _shadowRadius + IRenderer::ShadowBlurReach;
        b = {b.x - reach, b.y - reach, b.width + 2 * reach, b.height + 2 * reach};
    }
    return b;
}

void Frame::Invalidate()
{
    // In no drawing no window shows the frame, nor its inner drawing: a frame being read is so while its
    // bounds are set, and telling its whole inner tree then costs that tree once for every frame around it.
    if (IsDetached())
        return;
    // A load message is laid out to the frame's width and may run below it.
    if (!_path.IsEmpty() && (_innerRootElement == nullptr || _unknownXmlLine != 0)) {
        InvalidatePolygon(nullptr, 0, 0);
        return;
    }
    // The outline is drawn one unit wide over the edge.
    PointF corners[4];
    Corners(GetPaintedBounds(), corners);
    InvalidatePolygon(corners, 4, 1);
    // The small drawing need not keep inside the frame. What its elements ask for is told as one box around it:
    // a frame of many elements moved would otherwise tell its window once for each.
    if (_innerRootElement == nullptr || _innerArea.gathering)
        return;
    _innerArea = InnerArea{};
    _innerArea.gathering = true;
    _innerRootElement->InvalidateChildren();
    _innerArea.gathering = false;
    if (_innerArea.whole) {
        InvalidatePolygon(nullptr, 0, 0);
    } else if (_innerArea.any) {
        PointF box[4] = {{_innerArea.left, _innerArea.top},
                         {_innerArea.right, _innerArea.top},
                         {_innerArea.right, _innerArea.bottom},
                         {_innerArea.left, _innerArea.bottom}};
        InvalidatePolygon(box, 4, _innerArea.lineWidth);
    }
}

void Frame::InnerArea::Add(const PointF* points, uint32_t count, float width)
{
    if (count == 0) {
        whole = true;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const PointF p = points[i];
        if (!any) {
            left = right = p.x;
            top = bottom = p.y;
            any = true;
        }
        left = std::fmin(left, p.x);
        top = std::fmin(top, p.y);
        right = std::fmax(right, p.x);
        bottom = std::fmax(bottom, p.y);
    }
    lineWidth = std::fmax(lineWidth, width);
}

void Frame::InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window)
{
    if (TryGetProjectOrFrame() == nullptr)
        return;
    std::vector<PointF> mapped;
    const bool inner = MapInnerArea(points, count, lineWidth, mapped);
    PointF corners[4];
    if (!inner) {
        Corners(GetBounds(), corners);
        lineWidth = 0;
    }
    PointF* const area = inner ? mapped.data() : corners;
    const uint32_t areaCount = inner ? count : 4;
    if (_innerArea.gathering && window == nullptr) {
        _innerArea.Add(area, areaCount, lineWidth);
        return;
    }
    InvalidatePolygon(area, areaCount, lineWidth);
}

bool Frame::MapInnerArea(const PointF* points, uint32_t count, float& lineWidth, std::vector<PointF>& mapped) const
{
    Matrix3x2 transform;
    float sx = 0, sy = 0;
    if (!GetInnerTransform(transform) || !GetInnerScale(sx, sy))
        return false;
    mapped.assign(points, points + count);
    Matrix3x2::TransformPoints(transform, mapped.data(), count);
    lineWidth *= std::fabs(sx);
    return true;
}

// Drawing

void Frame::DrawShadowIfAny(IRenderer* renderer, const Rect& bounds, uint32_t argb)
{
    if (_shadowRadius == 0)
        return;
    float ownerX = 0, ownerY = 0;
    if (IContainer* container = GetContainer()) {
        if (auto* owner = dynamic_cast<RectangularElement*>(container->GetOwnerElement())) {
            const Rect ownerBounds = owner->GetBounds();
            ownerX = ownerBounds.x;
            ownerY = ownerBounds.y;
        }
    }
    renderer->DrawShadow(&bounds, ownerX, ownerY, _shadowStyle, _shadowRadius, argb);
}

void Frame::DrawLoadFailure(IRenderer* renderer, const Rect& bounds, uint32_t shadowArgb)
{
    StringBuffer text;
    if (_recursive)
        text = StringBuffer(u"Recursive Frame!");
    else if (_beyondLoadPass)
        text = StringBuffer::Formatted(u"Not loaded: the frames hold too much\r\n%s", _path);
    else
        text = StringBuffer::Formatted(u"Could not load\r\n%s", _path);
    if (IDrawingApplication* application = GetDrawingApplication()) {
        // The path is the file's, of any length.
        const StringBuffer shown = ShownTextCut::Shown(text, {.fontSize = MessageFont()._size,
                                                              .width = bounds.width,
                                                              .height = bounds.height,
                                                              .horizontal = HorzAlignment::Center,
                                                              .wraps = true});
        const RefCountedPtr<ITextLayout> layout =
            application->CreateTextLayout(shown.GetText(), -1, MessageFont(), bounds.width, true);
        if (layout != nullptr) {
            renderer->DrawTextLayout(layout.Get(), bounds.x, bounds.y, 0xFFFF0000, Matrix3x2::Identity(), nullptr,
                                     HorzAlignment::Center);
        }
    }
    DrawShadowIfAny(renderer, bounds, shadowArgb);
    renderer->DrawRectangle(0xFF606060, LineStyle::Flat, 1.0f, &bounds, 0);
}

void Frame::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    PointF corners[4];
    Corners(GetPaintedBounds(), corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    const uint32_t shadow = ResolveColor(context, _shadowColor, false);
    if (context.designView || context.selected) {
        renderer->DrawRectangle(ResolveColor(context, GetPredefinedColorId(u"Grid"), false), LineStyle::Flat, 1.0f,
                                &b, 0);
    }
    DrawShadowIfAny(renderer, b, shadow);
    if (_path.IsEmpty())
        return;
    if (_innerRootElement == nullptr) {
        DrawLoadFailure(renderer, b, shadow);
        return;
    }
    if (_unknownXmlLine != 0) {
        StringBuffer text = StringBuffer::Formatted(u"Could not completely load (Unknown XML)\r\nFile : %s\r\n", _path);
        text.AppendFormat(u"Line : %u\r\n", _unknownXmlLine);
        renderer->DrawMessageBox(text, &b);
    }
    float sx = 0, sy = 0;
    if (!GetInnerScale(sx, sy))
        return;

    Matrix3x2 saved;
    renderer->GetTransform(&saved);
    if (_keepHorizontal)
        PushUprightTransform(renderer, b);
    const Matrix3x2 scale{sx, 0, 0, sy, b.x, b.y};
    renderer->PushTransform(&scale);
    // The small drawing is not the edited one: it is drawn as it plays.
    DrawContext inner = context;
    inner.designView = false;
    inner.selected = false;
    DrawInnerElement(renderer, inner, _innerRootElement.Get());
    renderer->SetTransform(&saved);
}

void Frame::DrawInnerElement(IRenderer* renderer, const DrawContext& context, Element* element)
{
    // Hidden elements of a small drawing are never drawn, not even in the editor.
    if (!element->GetVisible() || !element->GetVisibleInLayout())
        return;
    Matrix3x2 saved;
    renderer->GetTransform(&saved);
    if (_keepHorizontal)
        PushUprightTransform(renderer, GetBounds());
    const Matrix3x2 local = element->GetLocalTransform();
    renderer->PushTransform(&local);
    element->Draw(renderer, context);
    if (element->GetUserActionsLocked())
        element->DrawLockOverlay(renderer, context);

    if (IContainer* container = element->AsContainer()) {
        const bool clip = container->GetClipToBounds();
        const Rect client = container->GetClientRect();
        const auto clipped = [&](auto drawChildren) {
            bool axisAligned = false;
            renderer->PushClipRect(&client, &axisAligned);
            drawChildren();
            renderer->PopClip(axisAligned);
        };
        const auto children = [&] { DrawInnerChildren(renderer, context, container); };
        if (!renderer->GetRenderFlag()) {
            if (IsPlaying() && clip)
                clipped(children);
            else
                children();
        } else if (clip) {
            clipped(children);
            // The editor also shows, faintly, what the clip cuts away.
            if (!IsPlaying()) {
                renderer->PushClipGeometry(&client);
                children();
                renderer->PopClip(false);
            }
        } else {
            children();
        }
    }
    renderer->SetTransform(&saved);
}

void Frame::DrawInnerChildren(IRenderer* renderer, const DrawContext& context, IContainer* container)
{
    Matrix3x2 saved;
    renderer->GetTransform(&saved);
    const Matrix3x2 transform = container->GetTransform();
    renderer->PushTransform(&transform);
    container->DrawUnderChildren(renderer, context);
    // Over a copy, as every walk of the tree.
    const std::vector<RefCountedPtr<Element>> children = container->GetContainerElement().GetChildren();
    for (const RefCountedPtr<Element>& child : children)
        DrawInnerElement(renderer, context, child.Get());
    container->DrawOverChildren(renderer, context);
    renderer->SetTransform(&saved);
}

Rect GetBoundsInRoot(const RectangularElement* element)
{
    PointF corners[4];
    Corners(element->GetBounds(), corners);
    Matrix3x2::TransformPoints(GetElementToRootTransform(element), corners, 4);
    float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
    for (const PointF& p : corners) {
        left = std::fmin(left, p.x);
        top = std::fmin(top, p.y);
        right = std::fmax(right, p.x);
        bottom = std::fmax(bottom, p.y);
    }
    // An element placed by a value that is no number covers nothing (fmin and fmax would drop the NaN).
    for (const PointF& p : corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
    return {left, top, right - left, bottom - top};
}

} // namespace Drawing
