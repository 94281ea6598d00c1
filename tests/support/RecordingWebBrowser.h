#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawingLib/StringBuffer.h"
#include "WebBrowser/WebBrowserControl.h"

namespace TestSupport {

// Browser controls that start no web engine: each one logs its calls as readable lines into the shared
// log ("control1 navigate http://a", "control2 rects 10,20,110,120"), and its state outlives it, so a
// test can see that it was closed. The factory names them control1, control2, … in order of creation.
class RecordingWebBrowsers {
public:
    using ControlRect = Platform::WebBrowser::ControlRect;

    struct State {
        std::string name;
        QWidget* parent = nullptr;
        ControlRect rect;
        int32_t zoom = 0;
        std::u16string address;
        bool enabled = false;
        bool shown = false;
        bool closed = false;
        std::vector<ControlRect> covered;
    };

    // A factory that answers null while refuse is set, as one whose engine cannot start.
    Platform::WebBrowser::ControlFactory Factory()
    {
        using Created = std::unique_ptr<Platform::WebBrowser::IWebBrowserControl>;
        return [this](QWidget* parent, const ControlRect& rect) -> Created {
            if (refuse)
                return nullptr;
            auto state = std::make_shared<State>();
            state->name = "control" + std::to_string(controls.size() + 1);
            state->parent = parent;
            state->rect = rect;
            controls.push_back(state);
            Log(*state, "create " + Text(rect));
            return std::make_unique<Control>(this, std::move(state));
        };
    }

    static std::string Text(const ControlRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    // Lines logged since the last call, then forgotten.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::shared_ptr<State>> controls;
    std::vector<std::string> log;
    bool refuse = false;

private:
    void Log(const State& state, const std::string& line) { log.push_back(state.name + " " + line); }

    class Control : public Platform::WebBrowser::IWebBrowserControl {
    public:
        Control(RecordingWebBrowsers* owner, std::shared_ptr<State> state) : _owner(owner), _state(std::move(state)) {}
        ~Control() override
        {
            _state->closed = true;
            _owner->Log(*_state, "close");
        }
        void Navigate(const std::u16string& address) override
        {
            _state->address = address;
            _owner->Log(*_state, "navigate " + Drawing::StringBuffer(std::u16string_view(address)).ToUtf8());
        }
        void SetRects(const ControlRect& rect) override
        {
            _state->rect = rect;
            _owner->Log(*_state, "rects " + Text(rect));
        }
        void SetOpticalZoom(int32_t percent) override
        {
            _state->zoom = percent;
            _owner->Log(*_state, "zoom " + std::to_string(percent));
        }
        void Enable(bool enable) override
        {
            _state->enabled = enable;
            _owner->Log(*_state, enable ? "enable" : "disable");
        }
        void Show(bool show) override
        {
            _state->shown = show;
            _owner->Log(*_state, show ? "show" : "hide");
        }
        void SetCovered(const std::vector<ControlRect>& covered) override
        {
            _state->covered = covered;
            std::string line = "covered";
            for (const ControlRect& rect : covered)
                line += " " + Text(rect);
            _owner->Log(*_state, covered.empty() ? "covered none" : line);
        }

    private:
        RecordingWebBrowsers* _owner;
        std::shared_ptr<State> _state;
    };
};

} // namespace TestSupport
