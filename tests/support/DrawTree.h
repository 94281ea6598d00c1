#pragma once

namespace Drawing {
class Element;
class IRenderer;
struct DrawContext;
} // namespace Drawing

// The element and its children, bottom-most first, each under its own and its container's transform, as a
// play window draws its drawing. Shared by the render command and the benchmarks.
void DrawTree(Drawing::Element* element, Drawing::IRenderer& renderer, const Drawing::DrawContext& context);
