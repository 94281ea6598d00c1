#pragma once

#include <string>

#include "DrawingLib/Variables/IVariable.h"
#include "support/NoGraphicsApplication.h"

// The application object of the test driver: plain files, the Day theme (or the one asked for). Zip archives
// are read with the test support's reader, which needs no Qt, like the tool.
class ToolApplication : public TestSupport::NoGraphicsApplication {
public:
    uint32_t GetSelectedTheme() const override { return selectedTheme; }
    void SetSelectedTheme(uint32_t theme) override { selectedTheme = theme; }
    // The tool plays nothing: no timers, no images, no dialogs, no clipboard.
    Drawing::IScheduler* GetScheduler() override { return nullptr; }
    // Every drawing is painted at the first frame of its animations.
    uint64_t GetAnimationTime() const override { return 0; }
    uint32_t GetFlashCounter() const override { return 0; }
    void ShowWarning(Drawing::IProject*, const Drawing::StringBuffer&, const Drawing::StringBuffer&) override {}
    // Nothing plays, so nothing is written: E_NOTIMPL.
    int32_t SetChannelValue(uint32_t, float) override { return int32_t(0x80004001); }
    Drawing::StringBuffer GetErrorText(int32_t) const override { return Drawing::StringBuffer(); }
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>&, uint32_t) override {}
    void ShowErrorSettingProperty(Drawing::IProject*, const Drawing::StringBuffer&) override {}
    bool IsLeftMouseButtonDown() const override { return false; }
    uint32_t RegisterClipboardFormat(const Drawing::StringBuffer&) override { return 0; }
    void OnElementDescriptorsChanged(Drawing::Element*) override {}
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override;
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override;
    // A single run follows no file changes.
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const Drawing::StringBuffer&,
                                                                                   Drawing::FileChangeCallback, void*,
                                                                                   bool) override
    {
        return nullptr;
    }
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override;
    // No runtime application and no variables: commands are E_NOTIMPL, writes go nowhere.
    int32_t ExecuteKEPClientCommand(uint32_t) override { return int32_t(0x80004001); }
    Drawing::RefCountedPtr<Drawing::IVariable> FindVariable(const Drawing::StringBuffer&) override { return nullptr; }
    void WriteVariableValueByKey(const Drawing::StringBuffer&, const Drawing::StringBuffer&) override {}

    bool GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const override;
    bool IsDebuggerPresent() const override { return false; }

    uint32_t selectedTheme = 1;
};

// The tool's own file access: only regular files are read, with every read checked, so a frame naming a
// pipe, a device or /proc/self/mem is a file that cannot be read; writes go to a file beside the target that
// replaces it in one rename, so a file written onto itself survives a kill. False with errno set on failure.
bool ReadToolFile(const std::string& nativePath, std::string& bytes);
bool ReplaceToolFile(const std::string& nativePath, const void* bytes, size_t count);
