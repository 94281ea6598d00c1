#pragma once

#include <string>

#include <QImage>

#include "Ribbon/UIFramework.h"

// One labelled entry of a gallery or combo-box list: no image, no category, enabled.
class GalleryItemPropertySet final : public Platform::Ribbon::IUISimplePropertySet {
public:
    Platform::Ribbon::HRESULT QueryInterface(Platform::Ribbon::InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    Platform::Ribbon::HRESULT GetValue(const Platform::Ribbon::PropertyKey& key,
                                       Platform::Ribbon::PropVariant* value) override;

private:
    friend Platform::Ribbon::ComPtr<GalleryItemPropertySet> CreateGalleryItem(const std::u16string& label);
    explicit GalleryItemPropertySet(std::u16string label) : _label(std::move(label)) {}
    ~GalleryItemPropertySet() = default;

    std::atomic<int32_t> _refCount{1};
    Platform::Ribbon::ComPtr<Platform::Ribbon::IUIImage> _image;
    std::u16string _label;
    uint32_t _category = Platform::Ribbon::NoItem;
    int32_t _enabled = 1;
};

Platform::Ribbon::ComPtr<GalleryItemPropertySet> CreateGalleryItem(const std::u16string& label);

// One entry of the recent-files list: the file's name as label (or the full path) and the full path as
// description.
class RecentFileProperties final : public Platform::Ribbon::IUISimplePropertySet {
public:
    Platform::Ribbon::HRESULT QueryInterface(Platform::Ribbon::InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    Platform::Ribbon::HRESULT GetValue(const Platform::Ribbon::PropertyKey& key,
                                       Platform::Ribbon::PropVariant* value) override;

private:
    friend Platform::Ribbon::ComPtr<RecentFileProperties> CreateRecentFileProperties(const std::u16string& path,
                                                                                    bool showFullPath);
    RecentFileProperties(std::u16string path, bool showFullPath) : _path(std::move(path)), _showFullPath(showFullPath)
    {
    }
    ~RecentFileProperties() = default;

    std::u16string _path;
    bool _showFullPath;
    std::atomic<int32_t> _refCount{1};
};

Platform::Ribbon::ComPtr<RecentFileProperties> CreateRecentFileProperties(const std::u16string& path,
                                                                         bool showFullPath);

// An image for a ribbon control: a solid colour, or a picture the program carries. The picture stands in for
// the Windows bitmap; it is owned by the object and goes with its last reference.
class RibbonImage final : public Platform::Ribbon::IUIImage {
public:
    Platform::Ribbon::HRESULT QueryInterface(Platform::Ribbon::InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    Platform::Ribbon::HRESULT GetBitmap(const QImage** bitmap) override;

private:
    friend Platform::Ribbon::ComPtr<RibbonImage> CreateRibbonImage(int32_t width, int32_t height, uint32_t argb);
    friend Platform::Ribbon::ComPtr<RibbonImage> CreateRibbonImage(const QImage& picture);
    explicit RibbonImage(QImage bitmap);
    ~RibbonImage() = default;

    std::atomic<int32_t> _refCount{1};
    QImage _bitmap;
};

// A width x height image filled with one ARGB colour.
Platform::Ribbon::ComPtr<RibbonImage> CreateRibbonImage(int32_t width, int32_t height, uint32_t argb);
// An image of a picture; a null picture is a broken invariant ("_bitmap != nullptr").
Platform::Ribbon::ComPtr<RibbonImage> CreateRibbonImage(const QImage& picture);

// The list an ItemsSource value holds: E_INVALIDARG when the value holds no object, or the failure of asking
// it for its list.
Platform::Ribbon::HRESULT QueryItemsCollection(const Platform::Ribbon::PropVariant* value,
                                               Platform::Ribbon::ComPtr<Platform::Ribbon::IUICollection>* items);
