#include "DrawTree.h"

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/IRenderer.h"

void DrawTree(Drawing::Element* element, Drawing::IRenderer& renderer, const Drawing::DrawContext& context)
{
    // As the play window walks the tree: what its layout hides (a tab panel's pages but the selected one) is
    // not drawn, a container that clips to its bounds clips its children, and a locked element shows its lock.
    if (!element->GetVisible() || !element->GetVisibleInLayout())
        return;
    Drawing::Matrix3x2 saved;
    renderer.GetTransform(&saved);
    const Drawing::Matrix3x2 local = element->GetLocalTransform();
    renderer.PushTransform(&local);
    element->Draw(&renderer, context);
    if (Drawing::IContainer* container = element->AsContainer()) {
        const bool clip = container->GetClipToBounds();
        bool axisAligned = false;
        if (clip) {
            const Drawing::Rect client = container->GetClientRect();
            renderer.PushClipRect(&client, &axisAligned);
        }
        Drawing::Matrix3x2 outer;
        renderer.GetTransform(&outer);
        const Drawing::Matrix3x2 inner = container->GetTransform();
        renderer.PushTransform(&inner);
        container->DrawUnderChildren(&renderer, context);
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            DrawTree(container->GetChild(i), renderer, context);
        container->DrawOverChildren(&renderer, context);
        renderer.SetTransform(&outer);
        if (clip)
            renderer.PopClip(axisAligned);
    }
    if (element->GetUserActionsLocked() && dynamic_cast<Drawing::Slider*>(element) == nullptr)
        element->DrawLockOverlay(&renderer, context);
    renderer.SetTransform(&saved);
}
