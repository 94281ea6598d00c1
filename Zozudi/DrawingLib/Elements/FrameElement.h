#pragma once

#include "DrawingLib/Elements/Frame.h"

namespace Drawing {

// The frame placed in a drawing: a frame with the Path of the drawing it shows and KeepHorizontal.
class FrameElement : public Frame {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // A default frame, as the file reader makes one; for the navigation frame and the editor.
    static RefCountedPtr<FrameElement> Create();

    PropertyDescriptor* GetKeepHorizontalPD() override;

    // A different text (letter case counts) loads the drawing at once.
    void SetPath(const StringBuffer& path);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool keepHorizontal);
};

} // namespace Drawing
