#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Dialogs/ColorDialog.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/SelectionFacts.h"

// What a colour gallery item answers besides its image and label. Stands in for the item's own COM interface:
// QueryInterface with ColorItemInterface gives it.
class IColorItemPropertySet : public Platform::Ribbon::IUISimplePropertySet {
public:
    static constexpr Platform::Ribbon::InterfaceId ColorItemInterface = Platform::Ribbon::InterfaceId(0xDAE91C84);

    virtual Platform::Ribbon::HRESULT GetColorId(Drawing::ColorId* colorId) = 0;

protected:
    ~IColorItemPropertySet() = default;
};

// One entry of a colour gallery: a colour of the drawing's table with its swatch and name, or (colour id 0)
// "More colors..." with the palette picture. Counted; the count starts at 1.
class ColorItemPropertySet final : public IColorItemPropertySet {
public:
    static Platform::Ribbon::ComPtr<ColorItemPropertySet> Create(Drawing::ColorId colorId,
                                                                 Platform::Ribbon::IUIImage* image,
                                                                 std::u16string label);

    Platform::Ribbon::HRESULT QueryInterface(Platform::Ribbon::InterfaceId iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    Platform::Ribbon::HRESULT GetValue(const Platform::Ribbon::PropertyKey& key,
                                       Platform::Ribbon::PropVariant* value) override;
    Platform::Ribbon::HRESULT GetColorId(Drawing::ColorId* colorId) override;

private:
    ColorItemPropertySet(Drawing::ColorId colorId, Platform::Ribbon::IUIImage* image, std::u16string label);
    ~ColorItemPropertySet() = default;

    std::atomic<int32_t> _refCount{1};
    Drawing::ColorId _colorId;
    Platform::Ribbon::ComPtr<Platform::Ribbon::IUIImage> _image;
    std::u16string _label;
};

// The colour entries of the three Format drop-downs: for the outline, fill, fill-pattern and text colours a
// gallery of the drawing's colours plus "More colors...", and "Reset to Default". They stay enabled while
// playing. The gallery items are rebuilt whenever the colours they show may have changed: a theme change, a
// change of the table's colours, and a swap of the drawing's colour table (the old table is then no longer
// listened to).
class ColorsCommandHandler final : public RibbonCommandHandler {
public:
    // Makes the colour dialog of "More colors..."; tests answer it without a modal loop.
    using ColorDialogFactory =
        std::function<std::unique_ptr<IColorDialog>(IEditorApplication&, IEditorProject*, Drawing::ColorId*)>;

    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    bool DependsOnElementProperty(uint32_t commandId, Drawing::Element* element,
                                  Drawing::PropertyDescriptor* descriptor) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

    void SetColorDialogFactory(ColorDialogFactory factory) { _createColorDialog = std::move(factory); }

private:
    explicit ColorsCommandHandler(const RibbonCommandHandlerContext& context);
    ~ColorsCommandHandler() override;

    using ColorPD = Drawing::TypedValuePropertyDescriptor<Drawing::ColorPDTraits>;
    struct Target {
        Drawing::Object* object;
        ColorPD* descriptor;
    };
    std::vector<Target> GetTargets(uint32_t commandId) const;
    // Hands the targets to visit in selection order while it answers true; false when there is none. The
    // ribbon's questions mostly need the first few of a large selection, not a list of it.
    template <typename F>
    bool VisitTargets(uint32_t commandId, F&& visit) const;

    void RebuildColorItems();
    void RefreshColorGalleries();
    void SubscribeColorTable();
    void UnsubscribeColorTable();
    // With the refresh's facts of the command's colour, or null to walk the selection.
    HRESULT GetSelectedColorItem(uint32_t commandId, const PropertyKey& key, const SelectionFacts::ColorFacts* facts,
                                 PropVariant* newValue);
    HRESULT FillColorGallery(uint32_t commandId, const PropVariant* currentValue);
    HRESULT GetResetColorImage(uint32_t commandId, const PropertyKey& key, const SelectionFacts::ColorFacts* facts,
                               PropVariant* newValue);
    Drawing::ColorTable* GetColorTable() const;
    void* GetThemeSource() const;

    static void OnThemeChanged(void* context, void* sender, const uint32_t& theme);
    static void OnColorsChanged(void* context, Drawing::ColorTable* sender, const Drawing::ColorTableEventArgs& args);
    static void OnColorTableChanging(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);
    static void OnColorTableChanged(void* context, IEditorProject* sender, const Drawing::NoEventArgument&);

    std::vector<Platform::Ribbon::ComPtr<ColorItemPropertySet>> _colorItems;
    // The table listened to; it may be replaced under the drawing while the handler lives.
    Drawing::RefCountedPtr<Drawing::ColorTable> _subscribedTable;
    ColorDialogFactory _createColorDialog;
};

// The picture of "More colors...": 40 x 20 pixels, a palette of 8 x 4 coloured blocks.
QImage MakeColorPalettePicture();
