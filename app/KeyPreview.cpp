#include "app/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

namespace app {

KeyPreview::KeyPreview(QWidget& window, KeyHandler keyDown,
                       std::function<void(QKeyEvent& key)> keyUp)
    : QObject(&window),
      window_(window),
      keyDown_(std::move(keyDown)),
      keyUp_(std::move(keyUp))
{
    // Only an application-wide filter sees a key before the control it is sent to.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::meantForWindow(QObject* receiver) const
{
    // A key the control leaves alone travels on to its parents; the window has seen it already.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
    if (receiver != first || first->window() != &window_ || !window_.isActiveWindow())
        return false;
    // The menu bar takes the keys while it is worked with the keyboard; an open menu and a
    // dialog are windows of their own, whose keys never arrive here as the window's.
    return qobject_cast<QMenuBar*>(first) == nullptr;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && meantForWindow(watched)) {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (type == QEvent::KeyRelease)
            keyUp_(key);
        else if (keyDown_(key))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
