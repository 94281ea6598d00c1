#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "support/FakeApplication.h"
#include "support/ObjectXml.h"
#include "support/TestProject.h"
#include "support/AddElement.h"

namespace TestSupport {

// An attached drawing that does not play, with helpers that put real elements into a container.
class EditingFixture : public testing::Test {
protected:
    EditingFixture() { project.Attach(); }
    ~EditingFixture() override { project.Detach(); }

    Drawing::IContainer* Root() const { return project.root.Get(); }

    template <typename T>
    Drawing::RefCountedPtr<T> Add(Drawing::IContainer* container, Drawing::Rect bounds)
    {
        return TestSupport::AddElement<T>(container, bounds);
    }

    Drawing::RefCountedPtr<Drawing::Rectangle> AddRectangle(Drawing::IContainer* container, Drawing::Rect bounds = {0, 0, 20, 10})
    {
        return Add<Drawing::Rectangle>(container, bounds);
    }

    // A tab panel with one page.
    Drawing::RefCountedPtr<Drawing::TabPanel> AddTabPanel(Drawing::IContainer* container,
                                                          Drawing::RefCountedPtr<Drawing::TabPage>& page)
    {
        auto panel = Add<Drawing::TabPanel>(container, {0, 0, 200, 100});
        page = Drawing::MakeRefCounted<Drawing::TabPage>();
        panel->AppendChild(page.Get());
        return panel;
    }

    // The whole drawing as the object writer writes it: positions, sizes and the order of children.
    std::string Snapshot() const { return WriteObjectDocument(project.root.Get()); }

    FakeApplication application;
    TestProject project;
};

} // namespace TestSupport
