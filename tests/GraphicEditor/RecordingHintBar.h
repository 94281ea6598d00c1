#pragma once

#include <string>
#include <vector>

#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/StringBuffer.h"
#include "HintManager.h"

namespace TestSupport {

// A hint bar that notes which hints are shown and removed, and takes the pointer nowhere. `log` holds
// "show 7" and "hide 7", `texts` the shown texts, and `withTexts` "show 7: text" and "hide 7".
class RecordingHintBar : public Drawing::RefCountedImpl<Drawing::Windows::IHintManager> {
public:
    void ShowHint(Drawing::IRenderer&, uint32_t id, const Drawing::StringBuffer& text, bool) override
    {
        log.push_back("show " + std::to_string(id));
        texts.push_back(text.ToUtf8());
        withTexts.push_back(log.back() + ": " + texts.back());
    }
    void HideHint(Drawing::IRenderer&, uint32_t id) override
    {
        log.push_back("hide " + std::to_string(id));
        withTexts.push_back(log.back());
    }
    void Draw(Drawing::IRenderer&) override {}
    void ContinueAnimation(Drawing::IRenderer&) override {}
    uint32_t HitTest(Drawing::IRenderer&, float, float) override { return HitNothing; }
    bool OnMouseDown(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    bool OnMouseUp(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    bool SetCursor(Drawing::IRenderer&, float, float, uint32_t) override { return false; }
    bool OnMouseMove(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    std::vector<Drawing::RectF> GetShownBoxRects(Drawing::IRenderer&) override { return boxes; }

    std::vector<std::string> log;
    // What the bar reports as its shown boxes.
    std::vector<Drawing::RectF> boxes;
    std::vector<std::string> texts;
    std::vector<std::string> withTexts;
};

} // namespace TestSupport
