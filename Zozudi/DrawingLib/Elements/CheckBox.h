/*
 * Holds nine plain property values and one list of click actions for a rectangular element. The
 * values are read inline, while their setters live in the source file, where each goes through the
 * descriptor of its property. The overrides connect the element to painting, mouse input, data
 * providers and the lookup of properties by name.
 */
#pragma once

#include "DrawingLib/FillPattern.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/VertAlignment.h"
#include "DrawingLib/VirtualKey.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/UserActionList.h"

namespace Drawing {

// The on/off control of a mimic: a framed square that shows a check mark while checked. While its drawing
// plays each click toggles it and runs its check-box actions, which read the new state from it.
class CheckBox : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    CheckBox();
    ~CheckBox() override;

    // Accepts older property names besides the current ones.
    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetCornerRadiusPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetLightingStylePD() override;

    // Const on purpose of the interface: the list is changed only through the two methods below,
    // which check their arguments and pass the owner and descriptor along.
    const UserActionList& GetClickActions() const noexcept { return _clickActions; }
    // The index may equal the count, which appends. Objects that are not check-box actions are not
    // inserted.
    void InsertClickAction(uint32_t index, Object* action);
    void RemoveClickAction(uint32_t index);

    bool GetChecked() const noexcept { return _checked; }
    // Sets the state as a property change and does not run the click actions; a click writes the
    // field directly instead.
    void SetChecked(bool value);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float value);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    ColorId GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(ColorId value);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float value);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle value);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool value);

private:
    // Gives the descriptor table, defined in the source file, access to private members.
    friend struct CheckBoxDescriptors;

    // Initializers run in the order of these declarations, so the constructor's list should follow
    // it.
    bool _checked;
    float _borderWidth;
    LineStyle _borderStyle;
    ColorId _fillColor;
    ColorId _borderColor;
    ColorId _textColor;
    float _cornerRoundRadius;
    LightingStyle _lightingStyle;
    bool _keepHorizontal;
    // Needs this element passed in for changes and for clearing, which is why the destructor
    // empties it explicitly.
    UserActionList _clickActions;
};

} // namespace Drawing
