#pragma once
// WM_OPENFILE: a file opened from outside while the program runs, handed to the active form as
// the lines of the execute text that asked for it. The form takes the path out of the lines with
// ParseOpenCommand; the lines live only while the event is being sent.

#include <QEvent>
#include <QStringList>

// The private message's own number, inside the range of events that are the program's own.
constexpr QEvent::Type WM_OPENFILE = QEvent::Type(1125);

namespace app {

class OpenFileEvent : public QEvent {
public:
    explicit OpenFileEvent(const QStringList& lines) : QEvent(WM_OPENFILE), lines_(lines) {}

    const QStringList& lines() const { return lines_; }

private:
    const QStringList& lines_;
};

}  // namespace app
