#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/RefCountedImpl.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "ElementTestFixture.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingRenderer.h"

namespace TestSupport {

// The fake application that also makes text layouts, keeping the font sizes it was asked for.
class LayoutApplication : public FakeApplication {
public:
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t,
                                                                  const Drawing::Font& font, float, bool) override
    {
        fontSizes.push_back(font._size);
        return Drawing::RefCountedPtr<Drawing::ITextLayout>(new FixedTextLayout(text, font), Drawing::adoptRef);
    }
    std::vector<float> fontSizes;
};

// An action that buttons and check boxes accept: it logs "<name> runs" and throws when told to.
class TestAction : public Drawing::UserAction, public Drawing::IButtonUserAction, public Drawing::ICheckBoxUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    TestAction(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    TestAction* Clone() const override { return new TestAction(name, log); }
    void Execute(Drawing::IDrawingApplication*, Drawing::IPlayWindow*, Drawing::IProject*) override
    {
        log->push_back(name + " runs");
        if (onExecute)
            onExecute();
        if (throws)
            throw Drawing::Exception(Drawing::StringBuffer(u"failed"));
    }
    bool IsRunning(Drawing::IPlayWindow*, Drawing::IProject*) const override { return running; }

    std::string name;
    std::vector<std::string>* log;
    bool throws = false;
    bool running = false;
    std::function<void()> onExecute;
};

inline const Drawing::Type TestAction::StaticType(nullptr, nullptr, &Drawing::UserAction::StaticType, nullptr,
                                                  nullptr, 0);

// A project whose play window shows it, a colour table and a renderer, with the application that makes
// text layouts installed over the fixture's.
class ActionElementTest : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        window.project = &project;
        context.colorTable = table.Get();
    }

    Drawing::RefCountedPtr<TestAction> MakeAction(const std::string& name)
    {
        return Drawing::MakeRefCounted<TestAction>(name, &log);
    }

    // Only the lines that are not repaints.
    std::vector<std::string> TakeRuns()
    {
        std::vector<std::string> runs;
        for (std::string& line : TakeLog()) {
            if (line.find("invalidate") == std::string::npos)
                runs.push_back(std::move(line));
        }
        return runs;
    }

    static Drawing::ColorId Id(const char16_t* name) { return Drawing::Element::GetPredefinedColorId(name); }

    LayoutApplication layouts;
    Drawing::RefCountedPtr<Drawing::ColorTable> table = Drawing::MakeRefCounted<Drawing::ColorTable>();
    Drawing::DrawContext context;
    RecordingRenderer renderer;
};

} // namespace TestSupport
