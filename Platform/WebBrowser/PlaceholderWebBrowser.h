#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "WebBrowser/WebBrowserControl.h"

namespace Platform::WebBrowser {

// The panel that stands where a web document would show: a light face with a frame and the address,
// scaled by the optical zoom.
class PlaceholderPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPanel(QWidget* parent) : QWidget(parent) {}

    const QString& GetAddress() const noexcept { return _address; }
    void SetAddress(const QString& address);
    int32_t GetZoomPercent() const noexcept { return _zoomPercent; }
    void SetZoomPercent(int32_t percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _address;
    int32_t _zoomPercent = 100;
};

// The placeholder control: it owns its panel while the parent window lives.
class PlaceholderWebBrowser : public IWebBrowserControl {
public:
    PlaceholderWebBrowser(QWidget* parent, const ControlRect& rect);
    ~PlaceholderWebBrowser() override;
    PlaceholderWebBrowser(const PlaceholderWebBrowser&) = delete;
    PlaceholderWebBrowser& operator=(const PlaceholderWebBrowser&) = delete;

    void Navigate(const std::u16string& address) override;
    void SetRects(const ControlRect& rect) override;
    void SetOpticalZoom(int32_t percent) override;
    void Enable(bool enable) override;
    void Show(bool show) override;
    void SetCovered(const std::vector<ControlRect>& covered) override;

    // Null once the parent window has gone.
    PlaceholderPanel* GetPanel() const { return _panel.data(); }

private:
    QPointer<PlaceholderPanel> _panel;
    std::vector<ControlRect> _covered;
};

// The geometry of a control rectangle; an inverted one is empty.
QRect ToQRect(const ControlRect& rect);

// Masks the control's widget so that the covered rectangles (parent coordinates) of its geometry do not show.
void LeaveOutCovered(QWidget& widget, const std::vector<ControlRect>& covered);

} // namespace Platform::WebBrowser
