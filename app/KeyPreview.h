#pragma once
// Key preview for a window: the window sees every key meant for it before the focused control
// does. A key goes to the window's handler once, when it arrives at its first receiver inside the
// window while the window is active; a key an open menu, the menu bar or a dialog takes never
// reaches it. A key the handler consumes goes no further; any other goes on to the focused
// control.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace app {

class KeyPreview : public QObject {
public:
    using KeyHandler = std::function<bool(QKeyEvent& key)>;

    // keyDown answers whether it consumed the key; keyUp sees every key release.
    KeyPreview(QWidget& window, KeyHandler keyDown, std::function<void(QKeyEvent& key)> keyUp);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool meantForWindow(QObject* receiver) const;

    QWidget& window_;
    KeyHandler keyDown_;
    std::function<void(QKeyEvent&)> keyUp_;
};

}  // namespace app
