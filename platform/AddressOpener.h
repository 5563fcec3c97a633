#pragma once
// A mailto: or web address opened in the user's mail program or browser, with word when none
// takes it. QDesktopServices hands the address to xdg-open and reports success once xdg-open has
// started, so a desktop without a mail program or browser fails without a word (xdg-open says so
// on standard error and ends with an error status). Here xdg-open runs as a child whose exit
// status is watched; where there is no xdg-open, QDesktopServices looks for a browser itself and
// says whether it found one.

#include <QUrl>

#include <functional>

class QObject;

namespace platform {

// Opens address. failed runs on context's thread when no program took it: at once, or when
// xdg-open ends with an error; not at all once context is gone. A program that is still running
// when this one ends (a browser that xdg-open waits on) runs on.
void openAddress(const QUrl& address, QObject* context, std::function<void()> failed);

}  // namespace platform
