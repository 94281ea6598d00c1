/*
 * Shows web documents in a QWebEngineView child of the parent window. The factory refuses when the
 * engine could not start, and each operation does nothing once the parent has deleted the view.
 * Navigate and the loadFinished handler share a flag that clears the history after a requested
 * load.
 */
#include "WebBrowser/WebEngineWebBrowser.h"

#include <algorithm>

#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "WebBrowser/PlaceholderWebBrowser.h"

namespace Platform::WebBrowser {

// Qt reads this attribute when the application object is created, so call this before constructing
// it.
void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Chromium refuses to run as root with its sandbox on, so root needs one of the two environment
// settings that turn it off. A value that is not a number counts as 0.
bool CanStartWebEngine()
{
    if (geteuid() != 0)
        return true;
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0)
        return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

std::unique_ptr<IWebBrowserControl> CreateWebEngineControl(QWidget* parent, const ControlRect& rect)
{
    if (parent == nullptr || !CanStartWebEngine())
        return nullptr;
    return std::make_unique<WebEngineWebBrowser>(parent, rect);
}

WebEngineWebBrowser::WebEngineWebBrowser(QWidget* parent, const ControlRect& rect)
    : _view(new QWebEngineView(parent))
{
    _view->hide();
    _view->setGeometry(ToQRect(rect));
    // The view is both sender and context, so the connection ends with it. The flag is used once:
    // pages reached later by links keep their history.
    QObject::connect(_view.data(), &QWebEngineView::loadFinished, _view.data(), [this](bool) {
        if (_clearHistoryOnLoad && _view) {
            _clearHistoryOnLoad = false;
            _view->history()->clear();
        }
    });
}

WebEngineWebBrowser::~WebEngineWebBrowser()
{
    delete _view.data();
}

void WebEngineWebBrowser::Navigate(const std::u16string& address)
{
    if (!_view)
        return;
    // Set before the load starts, so that the handler finds it when the load finishes.
    _clearHistoryOnLoad = true;
    _view->setUrl(QUrl(QString::fromStdU16String(address), QUrl::StrictMode));
}

void WebEngineWebBrowser::SetRects(const ControlRect& rect)
{
    if (!_view)
        return;
    _view->setGeometry(ToQRect(rect));
    LeaveOutCovered(*_view, _covered);
}

void WebEngineWebBrowser::SetCovered(const std::vector<ControlRect>& covered)
{
    _covered = covered;
    if (_view)
        LeaveOutCovered(*_view, _covered);
}

void WebEngineWebBrowser::SetOpticalZoom(int32_t percent)
{
    if (!_view)
        return;
    // The element asks again on every paint in the editor; only a change reaches the engine.
    const double factor = std::clamp(percent / 100.0, 0.25, 5.0);
    // The factor is clamped first, so 800 percent compares as 5.0 and repeated calls do not set it
    // again; 10 percent becomes 0.25.
    if (!qFuzzyCompare(_view->zoomFactor(), factor))
        _view->setZoomFactor(factor);
}

void WebEngineWebBrowser::Enable(bool enable)
{
    if (!_view)
        return;
    _view->setEnabled(enable);
    _view->setAttribute(Qt::WA_TransparentForMouseEvents, !enable);
}

void WebEngineWebBrowser::Show(bool show)
{
    if (_view)
        _view->setVisible(show);
}

} // namespace Platform::WebBrowser
