// Fuzzes one of the picture layer's own readers, named by TESSELLA_FUZZ_READER: "icon" (TIcon),
// "cursor" (cursors and animated cursors, as the viewer shows them) or "metafile" (TMetafile,
// WMF and EMF). What a reader accepts is drawn, as the viewer draws it; a refusal must be the
// reader's own error, any other exception is a finding.

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

#include "document/CursorFile.h"
#include "document/Icon.h"
#include "document/Metafile.h"
#include "fuzz/Promises.h"

namespace {

// Drawing text needs fonts, which need an application; the offscreen platform needs no display.
// It lives until the process ends: destroyed among the other statics, after Qt's own, it would
// leave its font caches behind.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

void drawn(const TGraphic& graphic)
{
    QImage surface(64, 48, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    graphic.Draw(painter, surface.rect());
}

void readIcon(const QByteArray& bytes)
{
    TIcon icon;
    try {
        icon.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        return;
    }
    fuzz::check(icon.Width() > 0 && icon.Height() > 0, "an icon that loads has a size");
    drawn(icon);
}

void readCursor(const QByteArray& bytes)
{
    std::unique_ptr<TBitmap> bitmap;
    try {
        bitmap = document::cursorBitmap(bytes, Qt::white);
    } catch (const ECurException&) {
        return;
    }
    fuzz::check(bitmap && !bitmap->Empty(), "a cursor that loads gives a picture");
}

void readMetafile(const QByteArray& bytes)
{
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        return;
    }
    drawn(metafile);
}

}  // namespace

// fontconfig, which the fonts of drawn text load, keeps its caches until the process ends. The
// leak checker asks for this function by name.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    // A copy, as the reader gets from a load: the graphic may keep it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (std::strcmp(TESSELLA_FUZZ_READER, "icon") == 0)
        readIcon(bytes);
    else if (std::strcmp(TESSELLA_FUZZ_READER, "cursor") == 0)
        readCursor(bytes);
    else
        readMetafile(bytes);
    return 0;
}
