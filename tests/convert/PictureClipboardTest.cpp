/*
 * Loads bitmaps, a GIF, an icon and metafiles from generated files, copies each with
 * CopyPictureToClipboard and looks at what the clipboard then holds. Two things are compared: the
 * plain image, and the extra types that carry the bytes of the file. The clipboard belongs to the
 * application and not to the fixture, so its content outlives a test, and each test puts something
 * there before reading it.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include "convert/PictureClipboard.h"
#include "document/Document.h"
#include "document/GIFImage.h"
#include "tests/support/MetafileWriter.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

namespace {

class Copy : public ::testing::Test {
protected:
    // Returns void because ASSERT_EQ leaves the function it stands in with a plain return.
    void load(const QString& name)
    {
        QString error;
        ASSERT_EQ(LoadImageFile(document, folder.Path(name), {}, error),
                  document::LoadOutcome::Loaded)
            << error.toStdString();
    }
    QByteArray bytesOf(const QString& name) const { return folder.Read(name); }
    // What the clipboard now offers besides the image itself.
    static QStringList fileTypes()
    {
        QStringList types = QGuiApplication::clipboard()->mimeData()->formats();
        // Qt lists this type whenever the clipboard holds an image. Taking it out lets the tests
        // compare the remaining types as an exact list.
        types.removeAll(QStringLiteral("application/x-qt-image"));
        return types;
    }
    static QImage pastedImage()
    {
        // Brought to one pixel format, because QImage's comparison should depend on the colours
        // and not on how the clipboard stored them.
        return qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData())
            .convertToFormat(QImage::Format_RGB32);
    }

    TempFolder folder;
    document::Document document;
};

}  // namespace

TEST_F(Copy, ABitmapGoesAsItsImage)
{
    crtest::writeQtImage(folder.Path(QStringLiteral("halves.png")), 20, 10, "PNG");
    load(QStringLiteral("halves.png"));
    CopyPictureToClipboard(document.picture(), clBtnFace);
    EXPECT_EQ(pastedImage(),
              document.picture().asBitmap()->image().convertToFormat(QImage::Format_RGB32));
    // The bitmap came from a PNG file, yet no file bytes are offered for it, unlike for the other
    // kinds of picture.
    EXPECT_TRUE(fileTypes().isEmpty());
}

TEST_F(Copy, TheClipboardKeepsThePictureAsItWasCopied)
{
    crtest::writeQtImage(folder.Path(QStringLiteral("halves.png")), 20, 10, "PNG");
    load(QStringLiteral("halves.png"));
    CopyPictureToClipboard(document.picture(), clBtnFace);
    // Painting over the bitmap after the copy shows that the clipboard has pixels of its own; the
    // corner has to stay red.
    document.picture().asBitmap()->fill(Qt::green);
    EXPECT_EQ(pastedImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(Copy, AGifGoesAsItsFirstFrameAndItsFileBytes)
{
    crtest::writeThreeFrameGif(folder.Path(QStringLiteral("frames.gif")));
    load(QStringLiteral("frames.gif"));
    // The image object's own frame moves on; the clipboard still takes the first.
    dynamic_cast<TGIFImage*>(document.picture().Graphic())->SetFrameIndex(2);
    CopyPictureToClipboard(document.picture(), clBtnFace);
    const QImage image = pastedImage();
    ASSERT_EQ(image.size(), QSize(8, 4));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_EQ(fileTypes(), QStringList{QStringLiteral("image/gif")});
    // The bytes are those of the whole file, so a program that takes image/gif gets the other
    // frames too, while the plain image has only the first.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/gif")),
              bytesOf(QStringLiteral("frames.gif")));
}

TEST_F(Copy, AnIconGoesDrawnOnTheButtonFaceAndAsItsFileBytes)
{
    crtest::writeIcon(folder.Path(QStringLiteral("halves.ico")));
    load(QStringLiteral("halves.ico"));
    CopyPictureToClipboard(document.picture(), clBtnFace);
    const QImage image = pastedImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The plain image is flattened: (4, 4) lies in the opaque half and keeps its red, and (28, 4)
    // in the transparent half takes the colour passed to the copy.
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(28, 4), ColorToRGB(clBtnFace).rgb()) << "the hidden half";
    EXPECT_EQ(fileTypes(), QStringList{QStringLiteral("image/vnd.microsoft.icon")});
    EXPECT_EQ(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/vnd.microsoft.icon")),
        bytesOf(QStringLiteral("halves.ico")));
}

TEST_F(Copy, AMetafileGoesAsItsBytesAndDrawnAtItsOwnSize)
{
    crtest::writeWmf(folder.Path(QStringLiteral("red.wmf")));
    // Records are played in order, so the brush is created and selected before the rectangle that
    // is filled with it.
    folder.Write(QStringLiteral("blue.emf"),
                 mftest::EmfWriter(QRect(0, 0, 59, 29), QRect(0, 0, 1599, 799), QSize(960, 960),
                                   QSize(260, 260))
                     .createBrush(1, QColor(0, 0, 255))
                     .select(1)
                     .rectangle(0, 0, 60, 30)
                     .finish());
    const struct {
        const char* name;
        const char* type;
        QRgb colour;
    } cases[] = {{"red.wmf", "image/x-wmf", qRgb(255, 0, 0)},
                 {"blue.emf", "image/x-emf", qRgb(0, 0, 255)}};
    for (const auto& c : cases) {
        // The same document is used again, so the second round also shows that nothing of the
        // first metafile's type is left on the clipboard.
        load(QString::fromLatin1(c.name));
        CopyPictureToClipboard(document.picture(), clBtnFace);
        const QImage image = pastedImage();
        EXPECT_EQ(image.size(), QSize(document.picture().Width(), document.picture().Height()))
            << c.name;
        // The centre is well inside the filled shape, away from edges that could shift with the
        // size of the drawing.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), c.colour) << c.name;
        EXPECT_EQ(fileTypes(), QStringList{QString::fromLatin1(c.type)}) << c.name;
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(c.type)),
                  bytesOf(QString::fromLatin1(c.name)))
            << c.name;
    }
}

TEST_F(Copy, WithoutAPictureTheClipboardKeepsWhatItHeld)
{
    // Nothing has been loaded into the document, and copying its empty picture must not clear the
    // text.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    CopyPictureToClipboard(document.picture(), clBtnFace);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(Copy, AReducedJpegGoesWithEveryPixelOfItsFullLoad)
{
    crtest::writeDetailedJpeg(folder.Path(QStringLiteral("photo.jpg")), 1200, 800);
    document::LoadOptions reducing;
    // Far smaller than the 1200 x 800 file, so the loader may decode fewer pixels than the file
    // has.
    reducing.FitInto = QSize(300, 200);
    document.LoadFromFile(folder.Path(QStringLiteral("photo.jpg")), reducing);
    // Without a reduced bitmap the comparison below would prove nothing.
    ASSERT_TRUE(document.picture().asBitmap()->Reduced());
    CopyPictureToClipboard(document.picture(), clBtnFace);
    document::Document full;
    full.LoadFromFile(folder.Path(QStringLiteral("photo.jpg")), {});
    // An exact match with a second, unlimited load means the copy fetched the full pixels; reduced
    // ones scaled up would differ.
    EXPECT_EQ(pastedImage(),
              full.picture().asBitmap()->image().convertToFormat(QImage::Format_RGB32));
}
