#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DesignedValues.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/GappedList.h"
#include "IEditorProject.h"
#include "UndoRedo.h"

class IEditorApplication;

namespace Drawing::Windows {
class ChannelCollector;
class NameLookupBinding;
}

// The document of one open drawing: it owns the root element, knows the file, holds the undo history that
// every edit goes through, is the data provider of the drawing's bindings, loads and saves the drawing and
// plays it with live data. Shared, reference counted, by every window that shows the drawing.
class EditorProject final : public IEditorProject {
public:
    EditorProject(IEditorApplication* application, UndoRedoActionList* actionList);
    EditorProject(const EditorProject&) = delete;
    EditorProject& operator=(const EditorProject&) = delete;

    void AddRef() override;
    void Release() override;

    // Data provider.
    void RegisterBinding(Drawing::Binding* binding) override;
    void UnregisterBinding(Drawing::Binding* binding) override;
    bool AnyBindingRegistered() const override { return !_registeredPlaces.empty(); }
    const void* GetBeforeWriteEventSource() const override { return this; }
    const void* GetAfterWriteEventSource() const override { return this; }

    // Project or frame.
    Drawing::RootElement* GetRootElement() const override { return _rootElement.Get(); }
    bool AreUserActionsLocked() const override { return false; }
    bool IsPlaying() const override { return _playing; }
    // The canvas shows the drawing in its design view whenever it does not play it.
    bool ShowsDesignView() const override { return !_playing; }
    const Drawing::StringBuffer& GetFilePath() const override { return _filePath; }

    // Runtime's view.
    const std::vector<Drawing::Windows::UnresolvedNamedChannel>& GetUnresolvedNamedChannels() const override
    {
        return _unresolvedNamedChannels;
    }
    Drawing::ColorTable* GetColorTable() const override;
    const void* GetPlayStartedEventSource() const override { return this; }
    const void* GetPlayStoppingEventSource() const override { return this; }

    // Editor's view.
    const void* GetEventSource() const override { return this; }
    void SetPaused(bool paused) override { _paused.store(paused); }
    bool IsPaused() const override { return _paused.load(); }
    uint32_t GetLanguage() const override;
    void SetLanguage(uint32_t language) override;
    bool Load(const Drawing::StringBuffer& path, Platform::WindowHandle owner, uint32_t loadOption) override;
    int32_t Save(const Drawing::StringBuffer& path, bool saveColorTable, uint32_t askMode,
                 const Drawing::StringBuffer& questionText, Platform::WindowHandle owner) override;
    void StartPlaying(Platform::WindowHandle owner) override;
    void StopPlaying() override;
    const RegisteredBindings& GetRegisteredBindings() const override;
    // How many registered bindings this thread's registrations and look-ups have passed: a meter for cost tests.
    static uint64_t GetRegistrationWorkOnThisThread() noexcept;
    UndoRedoActionList* GetActionList() const override { return _actionList.Get(); }

    // Offers to save the drawing to the setup folder or elsewhere (the path's file cannot be saved where
    // it is).
    void OfferSaveElsewhere(const Drawing::StringBuffer& path, Platform::WindowHandle owner,
                            const char16_t* mainInstruction, const char16_t* content);
    // The Save As dialog seeded with the current path: 0 with the chosen path, or the dialog's cancel result.
    int32_t ShowSaveAsDialog(Platform::WindowHandle owner, const Drawing::StringBuffer& currentPath,
                             Drawing::StringBuffer& chosenPath);
    // Writes the drawing to the file (atomically) without making it the project's file or marking it saved.
    bool WriteDrawing(const Drawing::StringBuffer& target, Drawing::StringBuffer& errorText) const;

private:
    ~EditorProject();

    RegisteredBindings::iterator FindRegistered(Drawing::Binding* binding);
    // An unregistered binding leaves a gap in the list instead of a search and a shift: thousands leaving with
    // their elements cost as many steps.
    void LeaveRegistered(Drawing::Binding* binding);
    void CloseRegisteredGaps() const;
    void PlaceRegistered(const RegisteredBindings::value_type& entry, size_t place) const;
    std::vector<Drawing::Binding*> CopyRegisteredBindings() const;
    void HandOver(Drawing::Binding* binding);
    void TakeBack(Drawing::Binding* binding);
    void ResolveName(Drawing::Windows::NameLookupBinding* binding);
    // Task dialogs titled with the product name; false when the dialog could not be shown.
    bool ShowTaskDialog(Platform::TaskDialogConfig config, int32_t& pressed) const;
    void ShowError(Platform::WindowHandle owner, const Drawing::StringBuffer& mainInstruction,
                   const Drawing::StringBuffer& content) const;
    bool WriteColorTable(Platform::WindowHandle owner);
    // Ends the editing states of the windows that show the project, so that what they hold is in the drawing.
    void CutShortViewStates();

    static void OnRootPropertyChanging(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnRootPropertyChanged(void* context, Drawing::Object* sender, const Drawing::EventArgs& args);
    static void OnBeforeCollectorWrite(void* context, Drawing::Windows::ChannelCollector*, const Drawing::NoEventArgument&);
    static void OnAfterCollectorWrite(void* context, Drawing::Windows::ChannelCollector*, const Drawing::NoEventArgument&);
    bool IsColorTableFileChange(const Drawing::EventArgs& args) const;

    int32_t _refCount = 1;
    IEditorApplication* _application;
    Drawing::RefCountedPtr<UndoRedoActionList> _actionList;
    Drawing::Windows::ChannelCollector* _channelCollector = nullptr;
    Drawing::RefCountedPtr<Drawing::ProjectRootElement> _rootElement;
    // The drawing's values as play found them; Stop gives them back.
    DesignedValues _designedValues;
    bool _playing = false;
    // In the order registered.
    Drawing::GappedList<RegisteredBindings::value_type> _registeredBindingsAndSavedValues;
    struct RegisteredPlace {
        size_t place;
        const Drawing::Object* target;
    };
    // Each registered binding's place in the list and the object it targets, and the bindings registered for each
    // target object: a binding is found, and two for one property are told, without a pass over all of them.
    mutable std::unordered_map<const Drawing::Binding*, RegisteredPlace> _registeredPlaces;
    std::unordered_multimap<const Drawing::Object*, Drawing::Binding*> _registeredByTarget;
    Drawing::StringBuffer _filePath;
    std::vector<Drawing::Windows::UnresolvedNamedChannel> _unresolvedNamedChannels;
    // This project's channel names, read at each start of play; kept when a later read fails.
    Drawing::Windows::ChannelNumbersByNameAll _channelNames;
    // The line at which the file last loaded stopped reading; 0 when it was read whole or has been saved
    // since. Saving over that file would cut the drawing there.
    uint32_t _incompleteLoadLine = 0;
    // Why reading stopped there, where the reader said (a static text); null otherwise.
    const char16_t* _incompleteLoadReason = nullptr;
    std::atomic<bool> _paused{false};
};

// A new project holding one reference: an untitled 1024 x 768 drawing over the given history.
Drawing::RefCountedPtr<EditorProject> MakeEditorProject(IEditorApplication* application,
                                                        UndoRedoActionList* actionList);
