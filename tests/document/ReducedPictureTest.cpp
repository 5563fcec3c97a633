// A JPEG read reduced for a screen: it stays a bitmap of the file's full size, paints the reduced
// pixels where they cover the view, decodes the full ones on a worker for a larger view, and gives
// every pixel of the full picture to whatever reads or writes them.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

#include "document/Document.h"
#include "document/ImageLoader.h"
#include "tests/support/PictureFiles.h"

namespace {

using document::LoadOptions;
using document::ReadImage;

// A 4:3 size whose eighths are whole numbers, 200 x 150, so the reduced sizes expected below need
// no rounding.
constexpr int FileWidth = 1600;
constexpr int FileHeight = 1200;
// Fitted into it the file is 267 x 200, which 2/8 of the file covers: 400 x 300.
const QSize FitBox(300, 200);

// How far two pictures lie apart, counted over single colour channels from 0 to 255: the worst
// channel of any pixel, and the average over all of them.
struct Difference {
    int largest = 0;
    double mean = 0;
};

// Walks a's pixels and reads b at the same places, so b must be at least as large as a, and a must
// not be empty or the mean divides by zero. Alpha is left out.
Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference difference;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                difference.largest = std::max(difference.largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    // Each pixel adds three channels to the sum. The 3.0 comes first so that the whole product is
    // computed in double.
    difference.mean = double(sum) / (3.0 * a.width() * a.height());
    return difference;
}

// Scales the whole bitmap into a canvas of the given size. A size beyond the reduced pixels also
// asks for the full decode, so some tests call this only for that effect and drop the image.
QImage drawn(const TBitmap& bitmap, const QSize& size)
{
    // A new QImage holds undefined pixels; the fill gives both sides of a comparison the same
    // ground.
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    bitmap.Draw(painter, QRect(QPoint(0, 0), size));
    return canvas;
}

// The target has the source's own size, so this paints at 100 %. The source rectangle is counted
// in pixels of the full picture, also while the bitmap is reduced.
QImage drawnPart(const TBitmap& bitmap, const QRect& source)
{
    QImage canvas(source.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    bitmap.drawPart(painter, QRect(QPoint(0, 0), source.size()), source);
    return canvas;
}

// The deep copy lets the result outlive the bitmap, as when the picture read is a temporary that
// ends with the statement.
QImage pixelsOf(const TBitmap& bitmap) { return bitmap.image().copy(); }

// The picture files are written once and shared by all the tests, which therefore only read them;
// what a test saves goes under names of its own. Each test ends with a drain, so no worker runs on
// into the next one.
class ReducedPicture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        crtest::writeDetailedJpeg(path("photo.jpg"), FileWidth, FileHeight);
        crtest::writeDetailedJpeg(path("other.jpg"), 800, 600);
        crtest::writeDetailedJpeg(path("small.jpg"), 200, 100);
        crtest::writeQtImage(path("picture.png"), 800, 600, "PNG");
        QFile whole(path("photo.jpg"));
        QFile cut(path("cut.jpg"));
        if (!whole.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the damaged picture");
        // Only the first half of the bytes is kept: the file still starts as a JPEG, but its data
        // breaks off before the end.
        cut.write(whole.read(whole.size() / 2));
    }
    static void TearDownTestSuite() { folder.reset(); }
    void TearDown() override { drain(); }

    static QString path(const char* name) { return folder->filePath(QLatin1String(name)); }

    static LoadOptions reducing()
    {
        LoadOptions options;
        options.FitInto = FitBox;
        return options;
    }

    static ReadImage read(const char* name, const LoadOptions& options)
    {
        return document::ReadImageFile(path(name), options);
    }

    // The reference is valid only as long as the ReadImage that owns the graphic. A graphic of
    // another type throws std::bad_cast, which fails the test. A const ReadImage still gives a
    // bitmap that can be changed, since the graphic is reached through a pointer.
    static TBitmap& bitmapOf(const ReadImage& image)
    {
        return dynamic_cast<TBitmap&>(*image.graphic);
    }

    // Lets every worker end and every delivery they posted arrive.
    static void drain()
    {
        // The wait has to come first: events processed while a worker still runs would miss the
        // delivery it posts at its end.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    static std::unique_ptr<QTemporaryDir> folder;
};

std::unique_ptr<QTemporaryDir> ReducedPicture::folder;

// The reduced read is held against a full read of the same file, so the expected format, texts and
// depth need not be spelled out here.
TEST_F(ReducedPicture, IsABitmapOfTheFilesSizeWithTheFilesInformation)
{
    const ReadImage full = read("photo.jpg", {});
    const ReadImage reduced = read("photo.jpg", reducing());
    const TBitmap& bitmap = bitmapOf(reduced);
    EXPECT_FALSE(bitmapOf(full).Reduced());
    ASSERT_TRUE(bitmap.Reduced());
    EXPECT_EQ(bitmap.Width(), FileWidth);
    EXPECT_EQ(bitmap.Height(), FileHeight);
    EXPECT_FALSE(bitmap.Empty());
    EXPECT_EQ(reduced.fileInfo.Format, full.fileInfo.Format);
    EXPECT_EQ(reduced.fileInfo.FormatName, full.fileInfo.FormatName);
    EXPECT_EQ(reduced.fileInfo.DetailText, full.fileInfo.DetailText);
    EXPECT_EQ(reduced.fileInfo.BitsPerPixel, full.fileInfo.BitsPerPixel);
    EXPECT_EQ(BitmapDepth(bitmap.Handle()), BitmapDepth(bitmapOf(full).Handle()));
}

TEST_F(ReducedPicture, OnlyAJpegLargerThanTheCoveringIsReduced)
{
    // small.jpg, 200 x 100, already lies within the 300 x 200 box, so there is nothing to gain.
    // picture.png is larger than the box, but it is no JPEG.
    struct Case {
        const char* name;
        LoadOptions options;
        bool reduced;
    };
    const Case cases[] = {
        {"photo.jpg", reducing(), true},
        {"photo.jpg", {}, false},  // tessel-tool and every other caller: full size
        {"small.jpg", reducing(), false},
        {"picture.png", reducing(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitmapOf(read(c.name, c.options)).Reduced(), c.reduced) << c.name;
}

// The pixels held cover the picture fitted into the box, at the fewest of libjpeg-turbo's fast
// scales: the box's other side may be longer than they are.
TEST_F(ReducedPicture, HoldsTheFewestPixelsThatCoverThePictureFittedIntoTheBox)
{
    // The fit takes the smaller of the two side ratios. For 500 x 300 these are 0.3125 and 0.25,
    // so the file fits as 400 x 300, which 2/8 gives exactly. For 401 x 2000 the fit is 401 wide,
    // one column more than 2/8 has, and the next size held is 800 x 600; 3/8, at 600 x 450, is not
    // used.
    struct Case {
        QSize box;
        QSize held;
    };
    const Case cases[] = {
        {QSize(300, 200), QSize(400, 300)},    // fitted 267 x 200
        {QSize(500, 300), QSize(400, 300)},    // fitted 400 x 300: the width is never filled
        {QSize(200, 900), QSize(200, 150)},    // fitted 200 x 150
        {QSize(401, 2000), QSize(800, 600)},   // fitted 401 x 300
        {QSize(1600, 1200), QSize(1600, 1200)},  // only the full size covers it: not reduced
    };
    for (const Case& c : cases) {
        LoadOptions options;
        options.FitInto = c.box;
        const ReadImage image = read("photo.jpg", options);
        EXPECT_EQ(bitmapOf(image).HeldSize(), c.held) << c.box.width() << " x " << c.box.height();
        // When the pixels held are as many as the file's, the bitmap counts as an ordinary full
        // one.
        EXPECT_EQ(bitmapOf(image).Reduced(), c.held != QSize(FileWidth, FileHeight));
    }
}

TEST_F(ReducedPicture, AFittedPaintComesFromTheReducedPixelsAndLooksAsTheFullPicturesShrink)
{
    const ReadImage full = read("photo.jpg", {});
    const ReadImage reduced = read("photo.jpg", reducing());
    // The first size shows the 400 x 300 pixels held one to one, the other two shrink them
    // further.
    for (const QSize fitted : {QSize(400, 300), QSize(300, 225), QSize(160, 120)}) {
        const Difference difference =
            differenceOf(drawn(bitmapOf(reduced), fitted), drawn(bitmapOf(full), fitted));
        // The two sides shrink by different ways, one partly in the JPEG decoder and one wholly in
        // the paint, so they are compared within a tolerance and not for equality.
        EXPECT_LE(difference.largest, 12) << fitted.width();
        EXPECT_LE(difference.mean, 1.5) << fitted.width();
    }
    // A decode that one of these paints had wrongly started would have ended and been delivered by
    // the time of the check.
    drain();
    EXPECT_TRUE(bitmapOf(reduced).Reduced()) << "no full decode for what the reduced pixels cover";
}

// The first paint returns at once with reduced pixels scaled up and starts the decode.
// OnPixelsArrived then tells the view to repaint, and the next paint shows the full pixels.
TEST_F(ReducedPicture, ALargerPaintHasTheFullPixelsDecodedOnAWorkerAndRepaintsOnceThen)
{
    const ReadImage full = read("photo.jpg", {});
    document::Document shown;
    shown.adopt(read("photo.jpg", reducing()));
    // The spies are connected after adopt, so nothing it signals is counted.
    QSignalSpy arrived(&shown.picture(), &TPicture::OnPixelsArrived);
    QSignalSpy changed(&shown.picture(), &TPicture::OnChange);
    const TBitmap& bitmap = *shown.picture().asBitmap();
    // The part is smaller than the 400 x 300 pixels held, yet they do not cover it: at a quarter
    // of the scale only 80 x 60 of them, from (150, 100), fall into it. What counts is the scale
    // of a paint, not its size.
    const QRect part(600, 400, 320, 240);  // at 100 %

    const QImage meanwhile = drawnPart(bitmap, part);
    const QImage expected = drawnPart(bitmapOf(full), part);
    EXPECT_TRUE(bitmap.Reduced()) << "the paint does not wait";
    EXPECT_LE(differenceOf(meanwhile, expected).mean, 4.0) << "the reduced pixels scaled up";
    // The wait runs the event loop, through which the worker's result arrives. The drain after it
    // lets a second signal come in, without which the count of one would prove little.
    ASSERT_TRUE(arrived.wait(20000));
    drain();
    EXPECT_EQ(arrived.size(), 1);
    EXPECT_EQ(changed.size(), 0) << "nothing a layout depends on changed";

    // No tolerance from here on: both sides now paint the same full pixels.
    EXPECT_EQ(drawnPart(bitmap, part), expected);
    EXPECT_FALSE(bitmap.Reduced());
    EXPECT_EQ(drawn(bitmap, QSize(FileWidth, FileHeight)),
              drawn(bitmapOf(full), QSize(FileWidth, FileHeight)));
    EXPECT_EQ(pixelsOf(bitmap), pixelsOf(bitmapOf(full)));
}

TEST_F(ReducedPicture, AFittedViewKeepsWhatItShowsWhenTheFullPixelsArrive)
{
    document::Document shown;
    shown.adopt(read("photo.jpg", reducing()));
    const TBitmap& bitmap = *shown.picture().asBitmap();
    const QImage fitted = drawn(bitmap, QSize(300, 225));
    // MakeFull decodes in the calling thread, so no drain is needed before the next paint.
    bitmap.MakeFull();
    // The images must be equal, though a shrink of the full pixels may differ by up to 12 levels
    // in the test above. A fitted view that changed its source here would visibly shift under the
    // user.
    EXPECT_EQ(drawn(bitmap, QSize(300, 225)), fitted);
}

// Takes the three states in which a command can meet a reduced bitmap: with no decode begun, with
// one running on a worker, and as a copy of another reduced bitmap.
TEST_F(ReducedPicture, ThePixelsCommandsReadAreTheFullPicturesAlsoWhileItsDecodeRuns)
{
    const QImage expected = pixelsOf(bitmapOf(read("photo.jpg", {})));
    const ReadImage idle = read("photo.jpg", reducing());
    EXPECT_EQ(pixelsOf(bitmapOf(idle)), expected) << "decoded at once";

    const ReadImage running = read("photo.jpg", reducing());
    drawn(bitmapOf(running), QSize(FileWidth, FileHeight));  // starts the decode on a worker
    EXPECT_EQ(pixelsOf(bitmapOf(running)), expected) << "waited for";
    drain();

    const ReadImage copied = read("photo.jpg", reducing());
    const TBitmap copy(bitmapOf(copied));
    // Copying alone must not force the decode; the copy stays reduced until its pixels are read.
    EXPECT_TRUE(copy.Reduced());
    EXPECT_EQ(copy.Width(), FileWidth);
    EXPECT_EQ(pixelsOf(copy), expected) << "a copy makes the full pixels from the same bytes";
}

TEST_F(ReducedPicture, ASaveWritesTheFullPictureAsAFullLoadWouldAtEverySize)
{
    document::Document full;
    full.LoadFromFile(path("photo.jpg"), {});
    // 480 x 360 shrinks the file and 2000 x 1500 enlarges it. Both are larger than the 400 x 300
    // pixels held, so a save made from those would give other bytes.
    for (const QSize size : {QSize(0, 0), QSize(480, 360), QSize(2000, 1500)}) {
        // A fresh document for each size: one that was saved before may already hold the full
        // pixels and would no longer test a reduced one.
        document::Document reduced;
        reduced.LoadFromFile(path("photo.jpg"), reducing());
        const auto saved = [&](const document::Document& document, const char* name) {
            document.SaveToFile(document.fileInfo(), path(name), ifBMP, dcTrueColor, size.width(),
                                size.height(), {}, Qt::white, {});
            QFile file(path(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray expected = saved(full, "full.bmp");
        // A file that could not be read back gives an empty array, and without this check two
        // failed saves would compare as equal.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(saved(reduced, "reduced.bmp"), expected) << size.width();
    }
}

TEST_F(ReducedPicture, ADamagedJpegFailsReducedWithTheTextOfAFullLoad)
{
    // Gives the error's text, or an empty string when the read succeeds. The check that the full
    // load's text is not empty keeps two successes from passing as the same failure.
    const auto failure = [](const LoadOptions& options) {
        try {
            read("cut.jpg", options);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    const QString full = failure({});
    EXPECT_FALSE(full.isEmpty());
    EXPECT_EQ(failure(reducing()), full);
}

TEST_F(ReducedPicture, AFullDecodeThatFailsIsReportedAndThePaintsGoOnWithTheReducedPixels)
{
    // The bytes a reduced picture came from can hardly fail at full size; a source that holds
    // other bytes stands for that.
    const ReadImage image = read("photo.jpg", reducing());
    TBitmap& bitmap = bitmapOf(image);
    auto damaged = std::make_shared<document::FullPictureSource>();
    QFile cut(path("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    damaged->bytes = cut.readAll();
    // The source states the file's full size although its bytes are cut short, so Width() still
    // answers 1600 after the decode has failed.
    damaged->size = QSize(FileWidth, FileHeight);
    image::SharedBitmap reduced = std::make_shared<image::Bitmap>(400, 300, 24);
    bitmap.SetReducedHandle(reduced, damaged);

    EXPECT_THROW(bitmap.MakeFull(), ECrException);
    EXPECT_TRUE(bitmap.Reduced());
    EXPECT_EQ(bitmap.Width(), FileWidth);
    drawn(bitmap, QSize(FileWidth, FileHeight));
    drain();
    // Painted once more after the drain, when any worker of the first paint has ended. Neither
    // paint may throw or end the reduced state; only the explicit MakeFull reports the error.
    drawn(bitmap, QSize(FileWidth, FileHeight));
    EXPECT_TRUE(bitmap.Reduced()) << "a failed decode is not asked for again by every paint";
    drain();
    EXPECT_THROW(bitmap.MakeFull(), ECrException) << "a command still reports it";
}

// A newer load, or the picture's replacement, drops the full decode in flight: its result never
// reaches the picture. A load that leaves the picture lets the next paint ask again.
TEST_F(ReducedPicture, ANewerLoadOrAReplacementDropsAFullDecodeInFlight)
{
    auto shown = std::make_shared<document::Document>();
    document::ImageLoader loader(nullptr);
    QSignalSpy finished(&loader, &document::ImageLoader::finished);
    QSignalSpy arrived(&shown->picture(), &TPicture::OnPixelsArrived);

    // First a load that fails: the missing file leaves the picture in place, so kept stays valid,
    // but the decode started by the paint is dropped all the same.
    shown->adopt(read("photo.jpg", reducing()));
    const TBitmap& kept = *shown->picture().asBitmap();
    drawn(kept, QSize(FileWidth, FileHeight));
    loader.start(shown, path("missing.jpg"), reducing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 20000));
    drain();
    EXPECT_EQ(arrived.size(), 0);
    EXPECT_TRUE(kept.Reduced());
    // The dropped decode must not count as a failed one, or this paint would not ask again and the
    // wait below would run out.
    drawn(kept, QSize(FileWidth, FileHeight));
    ASSERT_TRUE(arrived.wait(20000));
    drawn(kept, QSize(FileWidth, FileHeight));
    EXPECT_FALSE(kept.Reduced());

    // Next a load that succeeds while a decode is in flight. The bitmap is fetched from the
    // picture again, since kept referred to the one that has been replaced.
    shown->adopt(read("photo.jpg", reducing()));
    drawn(*shown->picture().asBitmap(), QSize(FileWidth, FileHeight));
    loader.start(shown, path("other.jpg"), reducing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 20000));
    drain();
    EXPECT_EQ(shown->picture().Width(), 800);

    // Last a replacement by adopt alone, without the loader.
    shown->adopt(read("photo.jpg", reducing()));
    drawn(*shown->picture().asBitmap(), QSize(FileWidth, FileHeight));
    shown->adopt(read("other.jpg", reducing()));
    drain();
    // The one arrival is that of the first part; the two decodes dropped since then added none.
    EXPECT_EQ(arrived.size(), 1);
    EXPECT_EQ(shown->picture().Width(), 800);
}

}  // namespace
