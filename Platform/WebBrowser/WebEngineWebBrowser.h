#pragma once

#include <QPointer>

#include "WebBrowser/WebBrowserControl.h"

class QWebEngineView;

namespace Platform::WebBrowser {

// Called before the QApplication is made: the engine shares the application's OpenGL contexts.
void PrepareWebEngine();

// Whether the engine can start in this process. Its renderer runs in a sandbox that refuses to start for
// the root user; a root process (CI runs as root) needs the sandbox disabled by its environment
// (QTWEBENGINE_DISABLE_SANDBOX=1), which this layer never does by itself.
bool CanStartWebEngine();

// A control over a QWebEngineView; null when the engine cannot start.
std::unique_ptr<IWebBrowserControl> CreateWebEngineControl(QWidget* parent, const ControlRect& rect);

// The control over Qt WebEngine. The zoom is the engine's zoom factor, which Qt limits to 0.25–5.
class WebEngineWebBrowser : public IWebBrowserControl {
public:
    WebEngineWebBrowser(QWidget* parent, const ControlRect& rect);
    ~WebEngineWebBrowser() override;
    WebEngineWebBrowser(const WebEngineWebBrowser&) = delete;
    WebEngineWebBrowser& operator=(const WebEngineWebBrowser&) = delete;

    void Navigate(const std::u16string& address) override;
    void SetRects(const ControlRect& rect) override;
    void SetOpticalZoom(int32_t percent) override;
    void Enable(bool enable) override;
    void Show(bool show) override;
    void SetCovered(const std::vector<ControlRect>& covered) override;

private:
    QPointer<QWebEngineView> _view;
    std::vector<ControlRect> _covered;
    // A navigation leaves no history behind it: what the operator visited is forgotten once it has loaded.
    bool _clearHistoryOnLoad = false;
};

} // namespace Platform::WebBrowser
