/*
 * Shows a file path property as one grid row and lets a click replace it through the file dialog.
 * The painted text comes from GetPathText, which merges the values of the selected objects into
 * one string and decides on the red colour. A click takes filters, default extension and starting
 * path from the first object, then writes the picked path to every object. IsReadOnly governs both
 * the gray text and whether a click does anything.
 */
#include "PG/PGPathItem.h"

#include <QPainter>

#include "BrowseForFile.h"
#include "DrawingLib/Paths.h"
#include "EditActions/SetPropertyEA.h"
#include "IEditorProject.h"
#include "PG/IPropertyGridServices.h"
#include "PG/PGRootItem.h"

using namespace Drawing;

namespace PG {

PathItem::PathItem(ExpandableItem* parent, PathPD* descriptor) : ValueItem(parent, descriptor) {}

bool PathItem::IsReadOnly()
{
    if (ValueItem::IsReadOnly())
        return true;
    // The first object's descriptor speaks for the whole selection. Without filter entries the row
    // turns gray and OnValueClick returns before opening the dialog.
    FileFilter filter;
    static_cast<PathPD*>(_descriptors[0])->GetFileFilter(filter);
    return filter.entries == nullptr || filter.count == 0;
}

int32_t PathItem::HitTest(int32_t x, int32_t y, const Rect& rowRect, int32_t nameLeft, int32_t valueLeft,
                          Rect* zoneRect, CursorKind* cursor)
{
    return HitTestDialogValue(x, y, rowRect, nameLeft, valueLeft, zoneRect, cursor);
}

// Objects and descriptors run in parallel, so each value is read through the descriptor at the
// same index. One differing value ends the loop, and two empty values count as equal and give
// "(not set)".
StringBuffer PathItem::GetPathText(bool& red)
{
    red = false;
    const auto& objects = GetObjects();
    StringBuffer common;
    for (size_t i = 0; i < objects.size(); ++i) {
        StringBuffer text;
        _descriptors[i]->GetValueText(objects[i].Get(), text);
        if (i == 0)
            common = std::move(text);
        else if (!(text == common))
            return StringBuffer(u"(multiple selection)");
    }
    if (common.IsEmpty())
        return StringBuffer(u"(not set)");
    IEditorProject* project = GetRoot()->_project;
    if (project == nullptr || project->GetFilePath().IsEmpty())
        return common;
    if (!Paths::IsRelative(common)) {
        StringBuffer relative;
        // When no relative form can be made, the absolute path is shown as it is.
        if (Paths::RelativePathTo(project->GetFilePath(), common, relative))
            return relative;
        return common;
    }
    // Reached only for a relative path while the project has a file path; without one, the early
    // return above leaves the same text uncoloured.
    red = true;
    return common;
}

void PathItem::DrawValueText(QPainter& painter, const Rect&, const Rect& textRect, bool, bool, const QFont&,
                             const QFont& boldFont)
{
    bool red = false;
    const StringBuffer text = GetPathText(red);
    QColor color = GetGrid()->GetSysColor(IsReadOnly() ? SysColor::GrayText : SysColor::WindowText);
    // Red wins over gray, so a relative path stays marked in a read-only row too.
    if (red)
        color = QColor(255, 0, 0);
    painter.setFont(boldFont);
    painter.setPen(color);
    const QRect r = textRect.ToQRect();
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ElideToRow(painter.fontMetrics(), text, r.width()));
}

void PathItem::OnValueClick(int32_t, const Rect&, const Rect&, int32_t, int32_t)
{
    if (IsReadOnly())
        return;
    RootItem* root = GetRoot();
    const auto objects = GetObjects();
    auto* first = static_cast<PathPD*>(_descriptors[0]);
    const StringBuffer fileName = FileNamePart(first->GetValue(objects[0].Get()));
    FileFilter filter;
    first->GetFileFilter(filter);
    std::vector<Platform::FileDialogFilter> filters;
    for (uint32_t i = 0; i < filter.count; ++i)
        filters.push_back({filter.entries[i].description, filter.entries[i].pattern});
    StringBuffer path;
    // The path goes into the dialog call holding the first object's value and is what gets stored
    // afterwards; a negative result leaves every object untouched.
    first->GetValueText(objects[0].Get(), path);
    const StringBuffer drawingPath = root->_project != nullptr ? root->_project->GetFilePath() : StringBuffer();
    if (Windows::BrowseForFile(filters, filter.defaultExtension, fileName.GetText(), root->_ownerWindow,
                               StringBuffer(u"Select file"), drawingPath, path) < 0)
        return;
    // The value is applied even when it equals the current one.
    std::vector<SetPathPropertyEditAction::Target> targets;
    for (size_t i = 0; i < objects.size(); ++i)
        targets.push_back({objects[i].Get(), static_cast<PathPD*>(_descriptors[i])});
    // Without an action list the values are set directly and nothing is recorded for undo.
    if (root->_actionList == nullptr) {
        for (const auto& target : targets)
            target.descriptor->SetValue(target.object, path);
        return;
    }
    root->_actionList->DoAndRecord(std::make_unique<SetPathPropertyEditAction>(targets, path));
}

} // namespace PG
