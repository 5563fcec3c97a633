/*
 * Turns pictures in place with TurnPicture and compares the result with the same turn made by
 * QImage, which serves as an independent reference. The tests also cover the refusals, where the
 * function returns false and the picture must stay as it was. A turn changes only the picture in
 * memory, so loading the file again is the way back to the start, and tests that try several turns
 * do so between them. The last two tests follow a turn into a panel's layout and into a JPEG that
 * was read reduced.
 */
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "convert/PictureTransforms.h"
#include "display/CodecImagePanel.h"
#include "document/Document.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

using convert::PictureTurn;
using convert::TurnPicture;

namespace {

// A 6 x 4 picture whose every pixel is its own colour, so any turn shows.
QImage patternImage()
{
    QImage image(6, 4, QImage::Format_RGB32);
    // The largest values are 5 * 40 = 200 and 3 * 60 = 180, so the channels stay in range and all
    // 24 pixels differ.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 60, 200));
    return image;
}

// Works only for a document that holds a bitmap. The common format makes pictures of different
// depths comparable.
QImage shown(const document::Document& document)
{
    return document.picture().asBitmap()->image().convertToFormat(QImage::Format_RGB32);
}

class Turns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(patternImage().save(file, "PNG"));
        load(file);
    }
    void load(const QString& path)
    {
        QString error;
        ASSERT_EQ(LoadImageFile(document, path, {}, error), document::LoadOutcome::Loaded)
            << error.toStdString();
    }
    QByteArray bytesOf(const QString& path) const
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    TempFolder folder;
    // Members are initialised in the order they are declared, so folder has to stand before this
    // line.
    QString file = folder.Path(QStringLiteral("pattern.png"));
    document::Document document;
};

}  // namespace

TEST_F(Turns, EachTurnMovesThePixelsAsNamed)
{
    const QImage original = patternImage();
    // Qt turns clockwise on screen, so Rotate90 makes the 6 x 4 picture 4 x 6 and moves its top
    // left pixel to the top right. Flip exchanges top and bottom and keeps left and right.
    const struct {
        PictureTurn turn;
        QImage expected;
    } cases[] = {
        {PictureTurn::Rotate90, original.transformed(QTransform().rotate(90))},
        {PictureTurn::Rotate180, original.transformed(QTransform().rotate(180))},
        {PictureTurn::Flip, original.mirrored(false, true)},
    };
    for (const auto& c : cases) {
        // Turns add up on the loaded picture, so each case starts from the file again.
        load(file);
        ASSERT_TRUE(TurnPicture(document.picture(), c.turn));
        EXPECT_EQ(shown(document), c.expected.convertToFormat(QImage::Format_RGB32)) << int(c.turn);
    }
}

TEST_F(Turns, TwoQuarterTurnsAreOneHalfTurnAndTheFileStaysAsItWas)
{
    const QByteArray before = bytesOf(file);
    // A copy taken before the turns, to compare with the document's record after them.
    const TImageFileInfo info = document.fileInfo();
    ASSERT_TRUE(TurnPicture(document.picture(), PictureTurn::Rotate180));
    const QImage halfTurn = shown(document);
    load(file);
    ASSERT_TRUE(TurnPicture(document.picture(), PictureTurn::Rotate90));
    ASSERT_TRUE(TurnPicture(document.picture(), PictureTurn::Rotate90));
    EXPECT_EQ(shown(document), halfTurn);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(document.fileInfo().FileName, info.FileName);
    EXPECT_EQ(document.fileInfo().Format, info.Format);
    EXPECT_EQ(document.fileInfo().BitsPerPixel, info.BitsPerPixel);
    // The next load shows the file's own picture again.
    load(file);
    EXPECT_EQ(shown(document), patternImage());
}

TEST_F(Turns, APaletteBitmapTurnsAtItsOwnDepthWithItsColours)
{
    const QString indexed = folder.Path(QStringLiteral("indexed.png"));
    // The 24 colours fit into a palette of 256, so nothing is lost on the way and the final
    // comparison can be exact.
    ASSERT_TRUE(patternImage().convertToFormat(QImage::Format_Indexed8).save(indexed, "PNG"));
    load(indexed);
    ASSERT_EQ(BitmapDepth(document.picture().asBitmap()->Handle()), 8);
    ASSERT_TRUE(TurnPicture(document.picture(), PictureTurn::Rotate90));
    // The turned bitmap must keep its palette depth and not be widened to true colour.
    EXPECT_EQ(BitmapDepth(document.picture().asBitmap()->Handle()), 8);
    EXPECT_EQ(shown(document), patternImage().transformed(QTransform().rotate(90)));
}

// The pattern was saved from true colour pixels, so a screen depth of 8 is smaller than the
// bitmap's own and the two no longer agree.
TEST_F(Turns, OnAScreenOfFewerBitsTheLibraryRefusesAndThePictureStays)
{
    // The depth is the smaller of the bitmap's and the screen's; the library turns a bitmap only
    // at its own depth.
    EXPECT_FALSE(TurnPicture(document.picture(), PictureTurn::Rotate90, 8));
    EXPECT_EQ(shown(document), patternImage());
}

TEST_F(Turns, PicturesThatAreNoBitmapAreNotTurned)
{
    const QString gif = folder.Path(QStringLiteral("frames.gif"));
    const QString icon = folder.Path(QStringLiteral("icon.ico"));
    const QString wmf = folder.Path(QStringLiteral("picture.wmf"));
    crtest::writeThreeFrameGif(gif);
    crtest::writeIcon(icon);
    crtest::writeWmf(wmf);
    for (const QString& path : {gif, icon, wmf}) {
        load(path);
        const TGraphic* before = document.picture().Graphic();
        // Set up after the load, so that only signals caused by the turn are counted.
        QSignalSpy changes(&document.picture(), &TPicture::OnChange);
        EXPECT_FALSE(TurnPicture(document.picture(), PictureTurn::Rotate90)) << path.toStdString();
        // The same object and no change signal: a refusal must not replace the graphic or make its
        // viewers redraw.
        EXPECT_EQ(document.picture().Graphic(), before);
        EXPECT_EQ(changes.count(), 0);
    }
    // A picture with no graphic at all is refused in the same way.
    document.picture().SetGraphic(nullptr);
    EXPECT_FALSE(TurnPicture(document.picture(), PictureTurn::Flip));
}

TEST(TurnedPanel, ThePanelLaysTheTurnedPictureOutFromTheTopLeftCorner)
{
    TempFolder folder;
    const QString file = folder.Path(QStringLiteral("wide.png"));
    crtest::writeQtImage(file, 400, 100, "PNG");
    TCrImagePanel panel;
    panel.resize(120, 120);
    panel.show();
    TImageFileInfo info;
    ASSERT_TRUE(LoadImageFile(panel, file, info));
    // The 400 pixel wide picture overflows the 120 pixel panel, which leaves room to scroll
    // sideways. The assertion after it makes sure that the old position really was not 0.
    panel.HorzScrollBar()->SetPosition(50);
    ASSERT_EQ(panel.HorzScrollBar()->Position(), 50);
    ASSERT_TRUE(TurnPicture(*panel.Picture(), PictureTurn::Rotate90));
    EXPECT_EQ(panel.ScaledWidth(), 100);
    EXPECT_EQ(panel.ScaledHeight(), 400);
    // At 100 x 400 the turned picture fits the width but not the height, so the old sideways
    // position has to go and only the vertical bar has a range.
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(panel.VertScrollBar()->Position(), 0);
    EXPECT_GT(panel.VertScrollBar()->Range(), 0);
}

// A JPEG read reduced for a screen turns as every pixel of its full load would.
TEST(ReducedTurns, AReducedJpegTurnsAsItsFullLoad)
{
    TempFolder folder;
    const QString file = folder.Path(QStringLiteral("photo.jpg"));
    crtest::writeDetailedJpeg(file, 1200, 800);
    document::LoadOptions reducing;
    reducing.FitInto = QSize(300, 200);
    for (const PictureTurn turn :
         {PictureTurn::Rotate90, PictureTurn::Rotate180, PictureTurn::Flip}) {
        // Fresh documents for each turn, because a turn may leave the reduced bitmap with its full
        // pixels.
        document::Document full;
        full.LoadFromFile(file, {});
        document::Document reduced;
        reduced.LoadFromFile(file, reducing);
        ASSERT_TRUE(reduced.picture().asBitmap()->Reduced());
        ASSERT_TRUE(TurnPicture(full.picture(), turn));
        ASSERT_TRUE(TurnPicture(reduced.picture(), turn));
        // A reduced bitmap reports the size of the file, so both widths are 800 after Rotate90 and
        // 1200 after the other two.
        EXPECT_EQ(reduced.picture().Width(), full.picture().Width());
        EXPECT_EQ(shown(reduced), shown(full)) << int(turn);
    }
}
