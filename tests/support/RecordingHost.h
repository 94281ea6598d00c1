#pragma once

#include <functional>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingLib/Assert.h"
#include "support/FakeApplication.h"

namespace TestSupport {

// The host of runtime tests: the fake application's behaviour for the library's operations, and the
// runtime's host operations answered from public fields. Installed as the process's application while it
// lives.
class RecordingHost : public Drawing::Windows::IEditorKEPClientApplication {
public:
    RecordingHost() { Drawing::SetDrawingApplication(this); }
    ~RecordingHost() override { Drawing::SetDrawingApplication(&library); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    Drawing::StringBuffer GetProductName() const override { return productName; }
    Drawing::StringBuffer GetRegistryRoot() const override { return registryRoot; }
    int32_t GetClockOffsetMinutes() const override { return clockOffsetMinutes; }
    const Drawing::Windows::LocalLockTable& GetLocalLockTable() const override { return localLockTable; }

    // Forwarded to the collector the test installs.
    Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory> GetValueHistory(uint32_t channel,
                                                                                   uint64_t spanMs) override
    {
        AssertCollector();
        return channelCollector->GetValueHistory(channel, spanMs);
    }
    std::vector<uint32_t> GetChannelListByName(const Drawing::StringBuffer& name) override
    {
        AssertCollector();
        return channelCollector->GetChannelListByName(name);
    }
    void SetChannelListByName(const Drawing::StringBuffer& name, std::vector<uint32_t> channels) override
    {
        AssertCollector();
        channelCollector->SetChannelListByName(name, std::move(channels));
    }

    // The library's operations go to the fake application.
    uint32_t GetSelectedTheme() const override { return library.GetSelectedTheme(); }
    void SetSelectedTheme(uint32_t theme) override { library.SetSelectedTheme(theme); }
    Drawing::IScheduler* GetScheduler() override { return library.GetScheduler(); }
    uint64_t GetAnimationTime() const override { return library.GetAnimationTime(); }
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which) override
    {
        library.GetBuiltInImage(image, which);
    }
    void ShowErrorSettingProperty(Drawing::IProject* project, const Drawing::StringBuffer& content) override
    {
        library.ShowErrorSettingProperty(project, content);
    }
    void ShowWarning(Drawing::IProject* project, const Drawing::StringBuffer& mainInstruction,
                     const Drawing::StringBuffer& content) override
    {
        library.ShowWarning(project, mainInstruction, content);
    }
    int32_t SetChannelValue(uint32_t channel, float value) override { return library.SetChannelValue(channel, value); }
    Drawing::StringBuffer GetErrorText(int32_t code) const override { return library.GetErrorText(code); }
    bool IsLeftMouseButtonDown() const override { return library.IsLeftMouseButtonDown(); }
    uint32_t RegisterClipboardFormat(const Drawing::StringBuffer& name) override
    {
        return library.RegisterClipboardFormat(name);
    }
    void OnElementDescriptorsChanged(Drawing::Element* element) override
    {
        library.OnElementDescriptorsChanged(element);
    }
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override
    {
        return library.ReadWholeFile(path, bytes, errorText);
    }
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override
    {
        return library.WriteWholeFile(path, bytes, count, errorText);
    }
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override
    {
        return library.ReadFileFromZip(archivePath, innerPath, bytes, errorText);
    }
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const Drawing::StringBuffer& path,
                                                                                   Drawing::FileChangeCallback callback,
                                                                                   void* context,
                                                                                   bool waitUntilReadable) override
    {
        return library.WatchFileChanges(path, callback, context, waitUntilReadable);
    }
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override
    {
        if (textLayouts)
            return textLayouts(text, length, font, maxWidth, multiLine);
        return library.CreateTextLayout(text, length, font, maxWidth, multiLine);
    }
    int32_t LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image) override
    {
        return library.LoadImageFile(path, image);
    }
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override
    {
        return library.GetLocalTime(secondsSince1970, out);
    }

    // Declared first: it installs itself before the host replaces it, and is reinstated when the host goes.
    FakeApplication library;
    Drawing::StringBuffer productName{u"KOVA"};
    Drawing::StringBuffer registryRoot{u"SOFTWARE\\Dorvik\\KOVA\\"};
    // When set, makes the text layouts (for instance fixed-metric ones); otherwise the fake application does.
    std::function<Drawing::RefCountedPtr<Drawing::ITextLayout>(const char16_t* text, int32_t length,
                                                               const Drawing::Font& font, float maxWidth,
                                                               bool multiLine)>
        textLayouts;
    int32_t clockOffsetMinutes = 0;
    Drawing::Windows::LocalLockTable localLockTable;
    Drawing::Windows::ChannelCollector* channelCollector = nullptr;

private:
    void AssertCollector() const
    {
        if (channelCollector == nullptr)
            Drawing::AssertFailed(u"_channelCollector != nullptr", u"RecordingHost", __LINE__);
    }
};

} // namespace TestSupport
