/*
 * Supplies the small reference-counted objects that carry data to the ribbon: property sets for
 * gallery items and recent files, and images. The creating functions wrap each new object in a
 * ComPtr, and the object deletes itself in Release when its count reaches zero. The interface
 * query and the counting are shared through the templates and the helper at the top.
 */
#include "RibbonCommandHandlers/RibbonHelperClasses.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\RibbonHelperClasses");

using namespace Platform::Ribbon;

namespace {

// Succeeds for the unknown interface and for the one interface the class names as its own. The
// caller then owns an added reference; on a refusal the output is set to null.
template <typename Interface, typename Object>
HRESULT Query(Object* self, InterfaceId iid, InterfaceId own, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != InterfaceId::Unknown && iid != own) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(self);
    self->AddRef();
    return S_OK;
}

template <typename Object>
uint32_t Increment(std::atomic<int32_t>& count)
{
    DRAWING_ASSERT(count > 0, u"_refCount > 0");
    return static_cast<uint32_t>(++count);
}

// The count after the decrement; the caller deletes itself at zero.
int32_t Decrement(std::atomic<int32_t>& count)
{
    DRAWING_ASSERT(count > 0, u"_refCount > 0");
    return --count;
}

} // namespace

HRESULT GalleryItemPropertySet::QueryInterface(InterfaceId iid, void** object)
{
    return Query<IUISimplePropertySet>(this, iid, InterfaceId::SimplePropertySet, object);
}

uint32_t GalleryItemPropertySet::AddRef()
{
    return Increment<GalleryItemPropertySet>(_refCount);
}

uint32_t GalleryItemPropertySet::Release()
{
    // The local copy supplies the return value, since the member is gone after delete this.
    const int32_t result = Decrement(_refCount);
    if (result == 0)
        delete this;
    return static_cast<uint32_t>(result);
}

HRESULT GalleryItemPropertySet::GetValue(const PropertyKey& key, PropVariant* value)
{
    if (key == PropertyKey::Enabled)
        return InitPropVariantFromBoolean(key, _enabled > 0, value);
    if (key == PropertyKey::ItemImage) {
        // Without an image the answer is S_FALSE, which is no failure, and value stays unwritten.
        if (!_image)
            return S_FALSE;
        return InitPropVariantFromInterface(key, _image.Get(), value);
    }
    if (key == PropertyKey::Label)
        return InitPropVariantFromString(key, _label, value);
    if (key == PropertyKey::CategoryId)
        return InitPropVariantFromUInt32(key, _category, value);
    return E_NOTIMPL;
}

ComPtr<GalleryItemPropertySet> CreateGalleryItem(const std::u16string& label)
{
    return ComPtr<GalleryItemPropertySet>::Adopt(new GalleryItemPropertySet(label));
}

HRESULT RecentFileProperties::QueryInterface(InterfaceId iid, void** object)
{
    return Query<IUISimplePropertySet>(this, iid, InterfaceId::SimplePropertySet, object);
}

uint32_t RecentFileProperties::AddRef()
{
    return Increment<RecentFileProperties>(_refCount);
}

uint32_t RecentFileProperties::Release()
{
    const int32_t result = Decrement(_refCount);
    if (result == 0)
        delete this;
    return static_cast<uint32_t>(result);
}

HRESULT RecentFileProperties::GetValue(const PropertyKey& key, PropVariant* value)
{
    if (key == PropertyKey::Label) {
        if (_showFullPath)
            return InitPropVariantFromString(key, _path, value);
        // Both kinds of slash count as separators. For C:\Work\plan.x the last one is at index 7,
        // so the label is the text from index 8, plan.x; a path without a separator is used whole.
        const size_t separator = _path.find_last_of(u"\\/");
        return InitPropVariantFromString(key, separator == std::u16string::npos ? _path : _path.substr(separator + 1),
                                         value);
    }
    if (key == PropertyKey::LabelDescription)
        return InitPropVariantFromString(key, _path, value);
    return E_NOT_SUPPORTED;
}

ComPtr<RecentFileProperties> CreateRecentFileProperties(const std::u16string& path, bool showFullPath)
{
    return ComPtr<RecentFileProperties>::Adopt(new RecentFileProperties(path, showFullPath));
}

// The image must hold pixels; a null QImage trips the assertion.
RibbonImage::RibbonImage(QImage bitmap) : _bitmap(std::move(bitmap))
{
    DRAWING_ASSERT(!_bitmap.isNull(), u"_bitmap != nullptr");
}

HRESULT RibbonImage::QueryInterface(InterfaceId iid, void** object)
{
    return Query<IUIImage>(this, iid, InterfaceId::Image, object);
}

uint32_t RibbonImage::AddRef()
{
    return Increment<RibbonImage>(_refCount);
}

uint32_t RibbonImage::Release()
{
    const int32_t result = Decrement(_refCount);
    if (result == 0)
        delete this;
    return static_cast<uint32_t>(result);
}

// Hands out a pointer to the member, not a copy, so it is valid only as long as the caller keeps
// the RibbonImage alive.
HRESULT RibbonImage::GetBitmap(const QImage** bitmap)
{
    if (bitmap == nullptr)
        return E_POINTER;
    *bitmap = &_bitmap;
    return S_OK;
}

// Makes a picture of one colour, with alpha in the top byte: 0xFFFF0000 gives opaque red. Width
// and height must be positive, as QImage is null otherwise.
ComPtr<RibbonImage> CreateRibbonImage(int32_t width, int32_t height, uint32_t argb)
{
    QImage bitmap(width, height, QImage::Format_ARGB32);
    bitmap.fill(argb);
    return ComPtr<RibbonImage>::Adopt(new RibbonImage(std::move(bitmap)));
}

ComPtr<RibbonImage> CreateRibbonImage(const QImage& picture)
{
    return ComPtr<RibbonImage>::Adopt(new RibbonImage(picture));
}

// Takes the collection out of a property value. QueryInterface has already added the reference, so
// Adopt takes it over without adding another. On failure, items keeps its former content.
HRESULT QueryItemsCollection(const PropVariant* value, ComPtr<IUICollection>* items)
{
    if (value == nullptr || value->GetUnknown() == nullptr)
        return E_INVALIDARG;
    void* object = nullptr;
    const HRESULT hr = value->GetUnknown()->QueryInterface(InterfaceId::Collection, &object);
    if (Succeeded(hr))
        *items = ComPtr<IUICollection>::Adopt(static_cast<IUICollection*>(object));
    return hr;
}
