#include "DrawingLib/Elements/ProjectRootElement.h"

#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

constexpr FileFilterEntry colorTableFilter[] = {{u"Color Table Files", u"*.colortable"}, {u"All Files", u"*.*"}};

void GetColorTableFilter(FileFilter& filter)
{
    filter = {colorTableFilter, 2, u"colortable"};
}

using E = ProjectRootElement;

struct ProjectRootElementDescriptors {
    static inline StaticValuePropertyDescriptor<PathPDTraits> colorTableFilePD{
        u"ColorTableFile",
        u"The path to the color set file, or empty if this drawing doesn't use a color set file. (When this file is used "
        u"as a frame in a larger drawing, all color-related properties are read from that drawing instead.)",
        u"COMMON", true, true, StringBuffer(),
        Members<&E::GetColorTableFile, &E::SetColorTableFile>{}, &GetColorTableFilter};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> selectedThemeTestPD{
        u"SelectedThemeTest", nullptr, u"COMMON", true, false,
        std::nullopt,
        Members<&E::GetSelectedThemeTest, &E::SetSelectedThemeTest>{}};

    static inline PropertyDescriptor* const table[] = {&colorTableFilePD, &selectedThemeTestPD};
};

using D = ProjectRootElementDescriptors;

} // namespace

const Type ProjectRootElement::StaticType(u"ProjectRootElement", nullptr, &RootElement::StaticType, nullptr,
                                          D::table, std::size(D::table));

StringBuffer ProjectRootElement::GetColorTableFile() const
{
    return _colorTableFile ? _colorTableFile->GetPath() : StringBuffer();
}

void ProjectRootElement::SetColorTableFile(const StringBuffer& path)
{
    if (path.IsEmpty() ? !_colorTableFile : (_colorTableFile && _colorTableFile->GetPath() == path))
        return;
    const EventArgs args{&D::colorTableFilePD, -1, -1};
    OnPropertyChanging(args);
    // Only a project's window shows the error; a drawing being read has none yet.
    IProjectOrFrame* projectOrFrame = GetProjectOrFrame();
    IProject* project = projectOrFrame != nullptr ? projectOrFrame->AsProject() : nullptr;
    IDrawingApplication* application = GetDrawingApplication();
    bool refused = false;
    if (path.IsEmpty()) {
        _colorTableFile.Reset();
    } else {
        // The new file is obtained before the old one is let go, so a file named again is not reread.
        RefCountedPtr<SharedColorTableFile> file = SharedColorTableFile::Load(path);
        // A broken file chosen in a project's window is refused. A drawing that names one keeps the path, so
        // that saving the drawing does not lose it; its load error text tells what is wrong.
        refused = file->HasSyntaxError() && project != nullptr && application != nullptr;
        if (!refused)
            _colorTableFile = std::move(file);
    }
    OnPropertyChanged(args);
    if (refused)
        application->ShowErrorSettingProperty(project,
                                              StringBuffer(u"Plese select a valid file with .colortable extension"));
}

float ProjectRootElement::GetSelectedThemeTest() const
{
    return static_cast<float>(GetSelectedThemeOrDay()) - 1;
}

void ProjectRootElement::SetSelectedThemeTest(float value)
{
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr || !(value >= -0.5f && value < 3.5f))
        return;
    const uint32_t theme = value < 0.5f   ? Themes::Day
                           : value < 1.5f ? Themes::Dawn
                           : value < 2.5f ? Themes::Dusk
                                          : Themes::Night;
    application->SetSelectedTheme(theme);
}

} // namespace Drawing
