#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>


#include "support/NoGraphicsApplication.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/Variables/IVariable.h"

namespace TestSupport {

// An application object for library tests, with files kept in memory; installed as the process's
// application while it lives.
class FakeApplication : public NoGraphicsApplication {
public:
    FakeApplication();
    ~FakeApplication() override;
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    uint32_t GetSelectedTheme() const override { return selectedTheme; }
    // A different theme is announced with SelectedThemeChangedEvent.
    void SetSelectedTheme(uint32_t theme) override;
    Drawing::IScheduler* GetScheduler() override { return scheduler; }
    uint64_t GetAnimationTime() const override { return animationTime; }
    uint32_t GetFlashCounter() const override { return flashCounter; }
    // Logged as "warning <main instruction>|<content>".
    void ShowWarning(Drawing::IProject* project, const Drawing::StringBuffer& mainInstruction,
                     const Drawing::StringBuffer& content) override;
    // Logged in channelWrites; answers channelWriteResult.
    int32_t SetChannelValue(uint32_t channel, float value) override;
    // "text of 0x%08X".
    Drawing::StringBuffer GetErrorText(int32_t code) const override;
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which) override;
    void ShowErrorSettingProperty(Drawing::IProject* project, const Drawing::StringBuffer& content) override;
    bool IsLeftMouseButtonDown() const override { return leftMouseButtonDown; }
    uint32_t RegisterClipboardFormat(const Drawing::StringBuffer& name) override;
    void OnElementDescriptorsChanged(Drawing::Element* element) override;
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override;
    // Archives are taken from the files in memory.
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override;
    // Watches in memory: a test announces a change with NotifyFileChanged. No token while failWatches is set.
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const Drawing::StringBuffer& path,
                                                                                   Drawing::FileChangeCallback callback,
                                                                                   void* context,
                                                                                   bool waitUntilReadable) override;
    // Calls every live subscriber of the exact path, in subscription order, as the watcher does after a change.
    void NotifyFileChanged(const std::u16string& path);
    // The paths watched now, one entry per live token.
    std::vector<std::u16string> WatchedPaths() const;
    // A fixed zone east of UTC by localTimeOffsetSeconds, without daylight saving.
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override;
    // Logged in kepClientCommands; answers kepClientCommandResult.
    int32_t ExecuteKEPClientCommand(uint32_t command) override;
    // From variables. A write is logged as "<key>=<text>" and stored in the variable, as the host's manager
    // does: an unknown key throws "(%s) variable is not existed.", a refused text "Could not write (%s) to %s
    // variable.".
    Drawing::RefCountedPtr<Drawing::IVariable> FindVariable(const Drawing::StringBuffer& key) override;
    void WriteVariableValueByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& value) override;
    bool GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const override;
    bool IsDebuggerPresent() const override { return debuggerPresent; }
    // Kept in loggedErrors.
    void LogError(const Drawing::StringBuffer& text) const override { loggedErrors.emplace_back(text.View()); }

    mutable std::vector<std::u16string> loggedErrors;
    uint32_t selectedTheme = 1;
    uint64_t animationTime = 0;
    uint32_t flashCounter = 0;
    struct ChannelWrite {
        uint32_t channel;
        float value;
    };
    std::vector<ChannelWrite> channelWrites;
    int32_t channelWriteResult = 0;
    std::vector<uint32_t> kepClientCommands;
    int32_t kepClientCommandResult = 0;
    std::map<std::u16string, Drawing::RefCountedPtr<Drawing::IVariable>> variables; // by key
    std::vector<std::u16string> variableWrites;
    int64_t localTimeOffsetSeconds = 0;
    bool localTimeFails = false;
    // Summer time, one hour ahead, from start (included) to end (excluded), both UTC seconds; none while
    // end is not after start.
    int64_t daylightSavingStart = 0;
    int64_t daylightSavingEnd = 0;
    bool debuggerPresent = false;
    std::map<std::u16string, std::string> files; // by exact path
    bool failWrites = false;
    int reads = 0;
    uint64_t bytesRead = 0; // by ReadWholeFile

    Drawing::IScheduler* scheduler = nullptr;
    Drawing::RefCountedPtr<Drawing::IImage> lockImage; // handed out as the lock symbol
    bool leftMouseButtonDown = false;
    // What the application was told, one line each: "error <content>", "clipboard <name>",
    // "descriptors <type name>", "warning <main instruction>|<content>".
    std::vector<std::u16string> notices;

    bool failWatches = false;

    struct Watch {
        std::u16string path;
        Drawing::FileChangeCallback callback;
        void* context;
    };

private:
    int64_t OffsetAt(int64_t secondsSince1970) const;

    Drawing::IDrawingApplication* _previous;
    // Shared with the tokens, which may outlive the application.
    std::shared_ptr<std::vector<Watch*>> _watches = std::make_shared<std::vector<Watch*>>();
};

} // namespace TestSupport
