/*
 * Runs scripted plays in place of a user when a dialog opens. The responder's callback leads to
 * run(), which counts the dialog, shows and activates it, lets its play act, and returns the
 * result after handing activation back to the opener. The typing helpers act on whichever window
 * is active, so they depend on that activation.
 */
#include "tests/options/DialogPlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace optionstest {

DialogScript::DialogScript(widgets::DialogResponder& responder)
{
    // The callback captures this script's address, so the script must stay in place and alive for
    // as long as the responder can open dialogs.
    responder.onDialog = [this](QDialog& dialog) { return run(dialog); };
}

int DialogScript::runs(const QString& objectName) const
{
    const auto found = runs_.find(objectName);
    return found == runs_.end() ? 0 : found->second;
}

int DialogScript::run(QDialog& dialog)
{
    // Counted before the lookup, so runs() also reports dialogs that had no play and were
    // rejected.
    ++runs_[dialog.objectName()];
    const auto play = plays_.find(dialog.objectName());
    if (play == plays_.end())
        return QDialog::Rejected;
    QWidget* opener = QApplication::activeWindow();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << dialog.objectName().toStdString();
    play->second(dialog);
    // Accepting or rejecting hides a dialog, so one still visible was not ended by its play and
    // counts as rejected, whatever result it holds.
    const bool ended = !dialog.isVisible();
    const int result = ended ? dialog.result() : int(QDialog::Rejected);
    dialog.hide();
    // A pop-up the play left open (a completer's list) would keep the activation.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The offscreen platform does not hand activation back by itself.
    if (opener && opener != &dialog && opener->isVisible()) {
        QApplication::setActiveWindow(opener);
        EXPECT_TRUE(QTest::qWaitForWindowActive(opener))
            << opener->objectName().toStdString() << " after " << dialog.objectName().toStdString();
    }
    return result;
}

void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // An open pop-up takes the keys ahead of the active window, as it does for a user.
    QWidget* active = QApplication::activePopupWidget();
    if (!active)
        active = QApplication::activeWindow();
    ASSERT_NE(active, nullptr);
    QWindow* window = active->windowHandle();
    QTest::keyClick(window, key, modifiers);
    // The offscreen platform keeps the last key's modifiers as the keyboard's state.
    if (modifiers != Qt::NoModifier)
        QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
    // A mnemonic presses its button for a moment before it clicks, as a user sees it.
    if (modifiers & Qt::AltModifier) {
        const auto pressed = [active] {
            const QList<QAbstractButton*> buttons = active->findChildren<QAbstractButton*>();
            return std::any_of(buttons.begin(), buttons.end(),
                               [](const QAbstractButton* button) { return button->isDown(); });
        };
        // Waits up to two seconds for every button to come up, so that the click has happened
        // before the caller checks its effect.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed(); }, 2000));
    }
}

void typeText(const QString& text)
{
    QWidget* active = QApplication::activeWindow();
    ASSERT_NE(active, nullptr);
    QWidget* focus = active->focusWidget();
    ASSERT_NE(focus, nullptr) << active->objectName().toStdString();
    QTest::keyClicks(focus, text);
}

void retype(const QString& text)
{
    typeKey(Qt::Key_End);
    typeKey(Qt::Key_Home, Qt::ShiftModifier);
    // Deleting first means that retype with an empty text still clears the edit.
    typeKey(Qt::Key_Backspace);
    typeText(text);
}

}  // namespace optionstest
