#include "DrawTree.h"

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/IRenderer.h"

void DrawTree(Drawing::Element* element, Drawing::IRenderer& renderer, const Drawing::DrawContext& context)
{
    if (!element->GetVisible())
        return;
    Drawing::Matrix3x2 saved;
    renderer.GetTransform(&saved);
    const Drawing::Matrix3x2 local = element->GetLocalTransform();
    renderer.PushTransform(&local);
    element->Draw(&renderer, context);
    if (Drawing::IContainer* container = element->AsContainer()) {
        const Drawing::Matrix3x2 inner = container->GetTransform();
        renderer.PushTransform(&inner);
        container->DrawUnderChildren(&renderer, context);
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            DrawTree(container->GetChild(i), renderer, context);
        container->DrawOverChildren(&renderer, context);
    }
    renderer.SetTransform(&saved);
}
