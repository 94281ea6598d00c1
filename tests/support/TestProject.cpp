/*
 * Implements the element-test project: it sizes a root but leaves attaching to the test, and
 * records binding and redraw calls in the log when one was given.
 */
#include "support/TestProject.h"

#include <algorithm>

#include "DrawingLib/Bindings/Binding.h"

namespace TestSupport {

TestProject::TestProject(std::vector<std::string>* log)
    : root(Drawing::MakeRefCounted<Drawing::ProjectRootElement>()),
      log(log)
{
    root->SetSize(false, 1024, 768);
}

TestProject::~TestProject()
{
    // The test may have detached the root, attached it elsewhere or cleared the pointer, so only a
    // root still attached here is detached.
    if (root && root->GetProjectOrFrame() == this)
        Detach();
}

void TestProject::InvalidateRegion(const Drawing::PointF* points, uint32_t count, float lineWidth,
                                   Drawing::IPlayWindow* window)
{
    // Only a redraw of the whole drawing in every window is logged; the base class gets each call
    // either way.
    if (count == 0 && window == nullptr && log != nullptr)
        log->push_back("invalidate drawing");
    IProject::InvalidateRegion(points, count, lineWidth, window);
}

void TestProject::RegisterBinding(Drawing::Binding* binding)
{
    registered.push_back(binding);
    if (log != nullptr)
        log->push_back("register " + binding->GetTargetPropertyName().ToUtf8());
}

void TestProject::UnregisterBinding(Drawing::Binding* binding)
{
    // Removes every entry for this binding, and does nothing if there is none.
    registered.erase(std::remove(registered.begin(), registered.end(), binding), registered.end());
    if (log != nullptr)
        log->push_back("unregister " + binding->GetTargetPropertyName().ToUtf8());
}

} // namespace TestSupport
