#pragma once
// Playing the user's part in the modal dialogs a test opens: the responder hands each dialog to
// the script for its object name, which shows it and works it with keys and clicks; the dialog
// ends with what its own buttons did.

#include <QDialog>
#include <QString>
#include <QTest>

#include <functional>
#include <map>

#include "tests/support/QtPrinters.h"
#include "widgets/MessageDialogs.h"

namespace optionstest {

class DialogScript {
public:
    using Play = std::function<void(QDialog&)>;

    // Installs itself on the responder, which must outlive it.
    explicit DialogScript(widgets::DialogResponder& responder);

    // The play for dialogs of that object name; a dialog without one is cancelled.
    void on(const QString& objectName, Play play) { plays_[objectName] = std::move(play); }
    // How many dialogs of that name were run.
    int runs(const QString& objectName) const;

private:
    int run(QDialog& dialog);

    std::map<QString, Play> plays_;
    std::map<QString, int> runs_;
};

// A key as the window system delivers it to the active window: to its focused control, with
// mnemonics and shortcuts.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed into the focused control.
void typeText(const QString& text);
// Selects all of the focused edit's text (End, Shift+Home) and types text over it.
void retype(const QString& text);

}  // namespace optionstest
