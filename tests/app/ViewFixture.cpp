/*
 * Writes small test pictures and drives the main window over them. SetUp makes the picture folder,
 * a test then opens the window through openWindow or openWindowOn, and TearDown destroys it before
 * the base fixture cleans up. Loading runs in the background, so the helpers meet in settle:
 * actions wait after acting, and the readers of status, caption and picture state wait before they
 * look.
 */
#include "tests/app/ViewFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>

#include <stdexcept>

#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/Bitmap.h"
#include "tests/support/GifWriter.h"
#include "tests/support/IconWriter.h"

namespace apptest {

void writePicture(const QString& path, int width, int height, TCrImageFormat format,
                  TCrDepthChoice depth)
{
    const TBitmap bitmap(width, height, QColor(40, 120, 200));
    QString error;
    // An exception ends the whole test, while a fatal GoogleTest assertion would leave just this
    // function and let the test run on without its picture.
    if (!WriteImage(bitmap, path, format, depth, 24, 80, 0, false, coLZW, false, error))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + error.toStdString());
}

void writeGif(const QString& path, const GifFlags& flags)
{
    const QRect screen(0, 0, 8, 4);
    GifLayout layout{
        8, 4,           {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)},
        0, flags.gif89, {}};
    for (int i = 0; i < flags.frames; ++i) {
        // The remainder keeps the index inside the four-colour table: five frames get 0, 1, 2, 3
        // and 0 again.
        GifFrameLayout frame = solidFrame(screen, std::uint8_t(i % 4));
        frame.interlaced = flags.interlaced;
        // Index 3 is the last table entry, so a single-frame GIF, filled with index 0, stays
        // visible when a transparent colour is declared. -1 declares none.
        frame.transparent = flags.transparent ? 3 : -1;
        frame.delay = flags.frames > 1 ? 10 : 0;
        layout.frames.push_back(frame);
    }
    writeGifFile(path, layout);
}

void writeIcon(const QString& path, bool cursor)
{
    writeFile(path, iconFileBytes({{filledImage(32, 32, qRgba(0, 160, 0, 255)), 24, QPoint(2, 2)}},
                                  cursor ? ikCursor : ikIcon));
}

void writeDamaged(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(QByteArray("this is not a picture at all, just words. ").repeated(4));
}

}  // namespace apptest

void ViewFixture::SetUp()
{
    AppFixture::SetUp();
    pictures = dir.path() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
}

void ViewFixture::TearDown()
{
    // The window is missing when a test never opened one or has already reset it. Menus left open
    // are hidden while their owner still exists.
    if (form) {
        for (QMenu* menu : form->findChildren<QMenu*>())
            menu->hide();
        form.reset();
    }
    AppFixture::TearDown();
}

void ViewFixture::openWindowOn(const QStringList& pngNames)
{
    for (int i = 0; i < pngNames.size(); ++i) {
        // A name given twice keeps the later width, which matches the file because the second
        // write replaces the first.
        widths[pngNames[i]] = 20 + i;
        apptest::writePicture(picture(pngNames[i]), 20 + i, 12, ifPNG);
    }
    openWindow();
}

void ViewFixture::openWindow(const QStringList& parameters)
{
    form = create(parameters);
    form->show();
    // The type helper sends its keys to the application's active window, so the window must be
    // active before a test types.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    part<TaDirListBox>("DirListBox")->SetDirectory(pictures);
    // Both sides get a closing slash, so the comparison does not depend on whether the list
    // reports one.
    ASSERT_EQ(AddBackslash(list()->Directory()), AddBackslash(pictures));
    settle();
}

TQuickFileList* ViewFixture::list() const { return part<TQuickFileList>("FileList"); }

TCrImagePanel* ViewFixture::image() const { return part<TCrImagePanel>("ImgPanel"); }

void ViewFixture::clickRow(int row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QAbstractItemView* view = list()->currentView();
    // Scrolling comes before asking for the rectangle, because a row outside the viewport has no
    // point that a click could hit.
    list()->MakeVisible(row, false);
    const QRect rect = list()->rowRect(row);
    ASSERT_TRUE(rect.isValid()) << "row " << row;
    QTest::mouseClick(view->viewport(), button, modifiers, rect.center());
    settle();
}

void ViewFixture::select(int row) const
{
    // A load still running from an earlier step is finished first, so its result cannot arrive
    // after the new selection.
    settle();
    list()->SetItemIndex(row);
    settle();
}

void ViewFixture::settle()
{
    // Loaders are looked up afresh in all top-level windows on each poll, so a window opened or
    // closed during the wait is taken into account.
    const auto idle = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            for (const auto* loader : window->findChildren<document::ImageLoader*>())
                if (loader->isLoading())
                    return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(idle, 10000)) << "a picture still loads";
}

void ViewFixture::selectName(const QString& name) const
{
    const int row = list()->IndexOfName(name);
    ASSERT_GE(row, 0) << name.toStdString();
    select(row);
}

void ViewFixture::type(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QWindow* window = QApplication::activeWindow()->windowHandle();
    QTest::keyClick(window, key, modifiers);
    // The offscreen platform takes the modifiers of the last key event for the keyboard's state,
    // and a modifier's own release still carries it: let go of them for what follows.
    if (modifiers != Qt::NoModifier)
        QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
    settle();
}

void ViewFixture::hold(Qt::Key modifierKey)
{
    // Any key other than Control is held as Shift.
    const Qt::KeyboardModifier held =
        modifierKey == Qt::Key_Control ? Qt::ControlModifier : Qt::ShiftModifier;
    QTest::keyPress(list()->currentView(), modifierKey, held);
}

void ViewFixture::release(Qt::Key modifierKey)
{
    QTest::keyRelease(list()->currentView(), modifierKey, Qt::NoModifier);
}

QLabel* ViewFixture::statusPanel(int panel) const
{
    settle();
    return form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
}

QString ViewFixture::status(int panel) const { return statusPanel(panel)->text(); }

QString ViewFixture::shown() const
{
    settle();
    const QString prefix = QStringLiteral("Tessella - ");
    const QString caption = form->windowTitle();
    // "Tessella - /pics/a.jpg" gives "/pics/a.jpg"; a caption without the prefix gives an empty
    // string, meaning that no file is named.
    return caption.startsWith(prefix) ? caption.mid(prefix.size()) : QString();
}

bool ViewFixture::hasImage() const
{
    settle();
    return command("CloseOpenFileItem")->isEnabled();
}
