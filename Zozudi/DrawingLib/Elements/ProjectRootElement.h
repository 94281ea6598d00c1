#pragma once

#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

// The root of a drawing opened as a project: it also references the shared colour-table file of the
// drawing and lets the property grid try out the application's themes.
class ProjectRootElement : public RootElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The path of the referenced colour-table file; empty when the drawing uses none.
    StringBuffer GetColorTableFile() const;
    // A file with a syntax error, chosen while a project's window shows the drawing, leaves the reference as
    // it was and is reported over that window; otherwise the path is kept whatever the file holds.
    void SetColorTableFile(const StringBuffer& path);
    SharedColorTableFile* GetSharedColorTableFile() const noexcept { return _colorTableFile.Get(); }

    // The application's theme as 0 (Day) to 3 (Night); writing selects the nearest one, values outside
    // -0.5 to 3.5 change nothing.
    float GetSelectedThemeTest() const;
    void SetSelectedThemeTest(float value);

private:
    RefCountedPtr<SharedColorTableFile> _colorTableFile;
};

} // namespace Drawing
