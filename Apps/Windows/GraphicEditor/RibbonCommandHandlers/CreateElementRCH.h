#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DrawingLib/StringBuffer.h"

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// One row of the creation commands: the element's type name, how the element comes into the drawing, its
// start-up size (0 × 0: the element's own) and the undo text of a placing row.
struct ElementCreator {
    enum class Mode { Help, Line, Rectangular, Ellipse, Arc, Polyline, Bezier, Image, Place };
    uint32_t commandId;
    const char16_t* typeName;
    Mode mode;
    float width;
    float height;
    const char16_t* undoText;
    bool clearsSelection;
};

// The 32 rows of the creation commands and the Help button, in command order.
const std::array<ElementCreator, 32>& GetElementCreators();

// The about box's content for the two versions (most significant part first) and the build's date and time.
std::u16string FormatAboutText(const std::array<uint16_t, 4>& productVersion,
                               const std::array<uint16_t, 4>& fileVersion, const char* buildDate,
                               const char* buildTime);

// The commands that add one element of a kind to the drawing, through a view state of the canvas, and Help.
// A row whose element type is not registered shows disabled. Disabled while playing.
class CreateElementCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;

    void ShowAbout();
    void CreateImage();
    // Offers to generate the missing theme variants of the chosen image; false when generating failed and
    // nothing is to be placed.
    bool OfferThemedImages(const Drawing::StringBuffer& path);
    static void OnButtonStateCompleted(void* context, ViewState* state, const bool& cancelled);
};

// The Frame command: embeds another drawing file as a frame element placed with a click.
class CreateElementFrameCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;
    // Whether the path names the project's own drawing file, also through another path text or a link.
    bool IsSameFile(const std::u16string& path) const;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;
};

// The TabPanel command: a tab panel with three pages placed with a click.
class CreateTabPanelCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;
};
