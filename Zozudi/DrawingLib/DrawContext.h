#pragma once

namespace Drawing {

class ColorTable;
class IPlayWindow;
class IProjectOrFrame;

// What a drawing pass tells every element it draws or hit-tests; the play window or the editor canvas
// fills it.
struct DrawContext {
    bool designView = false;     // invisible outlines and texts get visible substitutes
    bool faded = false;          // a hidden element shown in design view
    bool selected = false;       // selected in the editor
    bool noFill = false;         // fills are not drawn
    bool flashPhase = false;     // on while bit 1 of the flash counter is 0
    bool fastFlashPhase = false; // on while bit 0 of the flash counter is 0
    const ColorTable* colorTable = nullptr;
    IProjectOrFrame* project = nullptr;
    IPlayWindow* playWindow = nullptr;
};

} // namespace Drawing
