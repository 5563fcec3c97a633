// Files from a real producer: libUEMF, the metafile writer Inkscape exports with.

#include "document/Metafile.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>
}

namespace {

const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0),
    White(255, 255, 255);

U_COLORREF ref(QColor c)
{
    return colorref_set(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                        static_cast<uint8_t>(c.blue()));
}

U_RECTL rect(int l, int t, int r, int b) { return rectl_set(pointl_set(l, t), pointl_set(r, b)); }

// Loads the file anew on each call and scales the picture to the given size. The image starts
// white, so a pixel that still reads White is one no record painted.
QImage render(const QString& path, QSize size)
{
    TMetafile metafile;
    metafile.LoadFromFile(path);
    QImage image(size, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    metafile.Draw(painter, image.rect());
    return image;
}

// Counts the pixels of the area whose summed channel differences from the colour are at most 60,
// so that softened glyph edges still count. Against Green, (0, 200, 0) differs by 55 and counts,
// while (0, 190, 0) differs by 65 and does not. QRect's right and bottom are its last pixels,
// hence the <= in both loops.
int countNear(const QImage& image, QRect area, QColor color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                     std::abs(c.blue() - color.blue()) <=
                 60;
        }
    return n;
}

// Appends libUEMF records, each made by a setter that returns null on failure.
class Emf {
public:
    explicit Emf(const QString& path)
    {
        // EXPECT is needed here, because the ASSERT macros return from the function and a
        // constructor cannot do that.
        EXPECT_EQ(emf_start(path.toLocal8Bit().constData(), 1 << 16, 1 << 14, &track_), 0);
        EXPECT_EQ(htable_create(32, 16, &handles_), 0);
    }
    ~Emf()
    {
        emf_free(&track_);
        htable_free(&handles_);
    }
    // The destructor frees the track and the handle table, so a copy would free both a second
    // time.
    Emf(const Emf&) = delete;
    Emf& operator=(const Emf&) = delete;
    Emf& add(char* record)
    {
        EXPECT_NE(record, nullptr);
        // The last argument tells libUEMF to free the record after appending it. Callers therefore
        // must not free or reuse what they pass to add().
        EXPECT_EQ(emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), track_, 1), 0);
        return *this;
    }
    EMFHANDLES* handles() { return handles_; }
    void finish()
    {
        // The end record must come last. emf_finish then completes the header from the track and
        // handle table and writes the file, so nothing can be read from the path before this call.
        add(U_EMREOF_set(0, nullptr, track_));
        EXPECT_EQ(emf_finish(track_, handles_), 0);
    }

private:
    EMFTRACK* track_ = nullptr;
    EMFHANDLES* handles_ = nullptr;
};

// A solid brush, selected.
void selectBrush(Emf& emf, QColor color)
{
    // Creating the brush stores its handle in this variable, and the second add() reads it. The
    // chain relies on C++17 evaluating the first call before the arguments of the second.
    uint32_t brush = 0;
    emf.add(createbrushindirect_set(&brush, emf.handles(), logbrush_set(U_BS_SOLID, ref(color), 0)))
        .add(selectobject_set(brush, emf.handles()));
}

}  // namespace

TEST(UemfProducer, EnhancedMetafileWithMappingClipTextAndBitmap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.emf");
    {
        // The header gives its frame in hundredths of a millimetre: 200 pixels / 96 * 2540 is 5292
        // rounded, and 100 pixels give 2646. The device agrees, as 1920 pixels over 508 mm are 96
        // per inch.
        Emf emf(path);
        // A 200 x 100 pixel picture on a reference device of 96 pixels per inch.
        emf.add(U_EMRHEADER_set(rect(0, 0, 199, 99), rect(0, 0, 5292, 2646), nullptr, 0, nullptr,
                                sizel_set(1920, 1080), sizel_set(508, 286), 0));
        // The anisotropic mode comes first because the fixed mapping modes ignore extents. 2000 x
        // 1000 units onto 200 x 100 pixels makes ten units one pixel, the factor behind the
        // coordinates below.
        emf.add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC))
            .add(U_EMRSETWINDOWEXTEX_set(sizel_set(2000, 1000)))
            .add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 100)));
        // A stock object needs no create record and no slot in the handle table. The null pen
        // keeps outlines off the rectangles.
        uint32_t pen = U_NULL_PEN | U_STOCK_OBJECT;
        emf.add(selectobject_set(pen, emf.handles()));
        selectBrush(emf, Red);
        emf.add(U_EMRRECTANGLE_set(rect(1000, 0, 2000, 1000)));

        // The clip ends at 500 units, pixel 50, so the blue rectangle, 100 pixels wide, shows only
        // in its left half. Restoring level -1 undoes the latest save. Without it the clip would
        // also cut off the text at pixel 110 and the right half of the bitmap.
        emf.add(U_EMRSAVEDC_set()).add(U_EMRINTERSECTCLIPRECT_set(rect(0, 0, 500, 1000)));
        selectBrush(emf, Blue);
        emf.add(U_EMRRECTANGLE_set(rect(0, 0, 1000, 500))).add(U_EMRRESTOREDC_set(-1));

        uint16_t* face = U_Utf8ToUtf16le("DejaVu Sans", 0, nullptr);
        // A negative height sets the character height without internal leading: 200 units, or 20
        // pixels.
        const U_LOGFONT font =
            logfont_set(-200, 0, 0, 0, 700, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                        U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
        uint32_t fontHandle = 0;
        emf.add(extcreatefontindirectw_set(&fontHandle, emf.handles(),
                                           reinterpret_cast<const char*>(&font), nullptr))
            .add(selectobject_set(fontHandle, emf.handles()))
            .add(U_EMRSETTEXTCOLOR_set(ref(Green)))
            .add(U_EMRSETBKMODE_set(U_TRANSPARENT));
        size_t length = 0;
        uint16_t* text = U_Utf8ToUtf16le("HH", 0, &length);
        // One advance per character, in logical units: each H moves the pen 150 units, or 15
        // pixels. Starting at pixel 110, the text spans about 30 pixels.
        uint32_t dx[] = {150, 150};
        char* emrtext = emrtext_set(pointl_set(1100, 100), static_cast<U_NUM_STR>(length), 2, text,
                                    0, rect(0, 0, -1, -1), dx);
        emf.add(U_EMREXTTEXTOUTW_set(rect(0, 0, -1, -1), U_GM_COMPATIBLE, 1, 1,
                                     reinterpret_cast<PU_EMRTEXT>(emrtext)));
        // The records hold their own copies of the text block and the font, so these buffers
        // remain the test's to free, once the last setter has read them.
        std::free(emrtext);
        std::free(text);
        std::free(face);

        // A 2 x 2 bitmap over the lower left quarter: red, green over blue, yellow.
        const U_BITMAPINFOHEADER header =
            bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 2835, 2835, 0, 0);
        PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
        // Each pixel is stored blue, green, red. A row of two takes 6 bytes and is padded to a
        // multiple of 4, giving 8, and two rows make the 16 bytes named in the header. A positive
        // height stores the bottom row first.
        char pixels[] = {
            char(255), 0, 0,         0, char(255), char(255), 0, 0,   // bottom row: blue, yellow
            0,         0, char(255), 0, char(255), 0,         0, 0};  // top row: red, green
        emf.add(U_EMRSTRETCHDIBITS_set(rect(0, 0, -1, -1), pointl_set(0, 500),
                                       pointl_set(1000, 500), pointl_set(0, 0), pointl_set(2, 2),
                                       U_DIB_RGB_COLORS, U_SRCCOPY, info, sizeof pixels, pixels));
        std::free(info);
        emf.finish();
    }
    const QImage image = render(path, QSize(200, 100));
    EXPECT_EQ(image.pixelColor(180, 80), Red);
    EXPECT_EQ(image.pixelColor(25, 25), Blue);
    EXPECT_EQ(image.pixelColor(75, 25), White);  // outside the clip
    EXPECT_GT(countNear(image, QRect(108, 8, 40, 26), Green), 10);
    // The bitmap fills pixels 0 to 100 across and 50 to 100 down, so each source pixel becomes a
    // 50 x 25 block. The four samples lie near the block centres, away from any blending at the
    // seams.
    EXPECT_EQ(image.pixelColor(25, 62), Red);
    EXPECT_EQ(image.pixelColor(75, 62), Green);
    EXPECT_EQ(image.pixelColor(25, 87), Blue);
    EXPECT_EQ(image.pixelColor(75, 87), Yellow);
}

TEST(UemfProducer, PlaceableWindowsMetafileWithText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.wmf");
    {
        WMFTRACK* track = nullptr;
        WMFHANDLES* handles = nullptr;
        ASSERT_EQ(wmf_start(path.toLocal8Bit().constData(), 1 << 16, 1 << 14, &track), 0);
        ASSERT_EQ(wmf_htable_create(32, 16, &handles), 0);
        // An ASSERT inside the lambda leaves only the lambda, so the test goes on to its next
        // record after a failed one.
        auto add = [&](char* record) {
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(wmf_append(reinterpret_cast<U_METARECORD*>(record), track, 1), 0);
        };
        U_PAIRF inches{2, 1};  // 192 x 96 pixels
        // At 1440 units per inch the picture measures 2880 x 1440 units. Width() and Height()
        // below expect that at 96 pixels per inch, 2 * 96 = 192 and 96.
        char* header = U_WMRHEADER_set(&inches, 1440);
        ASSERT_EQ(wmf_header_append(reinterpret_cast<U_METARECORD*>(header), track, 1), 0);
        add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        // The window spans the whole picture, so in the 200 x 100 rendering one logical unit is
        // one pixel, although the natural size is 192 x 96.
        add(U_WMRSETWINDOWEXT_set(point16_set(200, 100)));
        uint32_t brush = 0;
        add(wcreatebrushindirect_set(&brush, handles, U_WLOGBRUSH_set(U_BS_SOLID, ref(Red), 0)));
        add(wselectobject_set(brush, handles));
        add(U_WMRRECTANGLE_set(U_RECT16{100, 0, 200, 100}));
        U_FONT* font = U_FONT_set(-30, 0, 0, 0, 700, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                                  U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH,
                                  const_cast<char*>("DejaVu Sans"));
        uint32_t fontHandle = 0;
        add(wcreatefontindirect_set(&fontHandle, handles, font));
        std::free(font);
        add(wselectobject_set(fontHandle, handles));
        add(U_WMRSETTEXTCOLOR_set(ref(Blue)));
        add(U_WMRSETBKMODE_set(U_TRANSPARENT));
        add(U_WMRTEXTOUT_set(point16_set(10, 10), const_cast<char*>("HH")));
        add(U_WMREOF_set());
        ASSERT_EQ(wmf_finish(track), 0);
        wmf_free(&track);
        wmf_htable_free(&handles);
    }
    TMetafile metafile;
    metafile.LoadFromFile(path);
    EXPECT_EQ(metafile.Width(), 192);
    EXPECT_EQ(metafile.Height(), 96);
    const QImage image = render(path, QSize(200, 100));
    // No pen was selected, so the rectangle may carry the default outline. The samples keep clear
    // of its edges.
    EXPECT_EQ(image.pixelColor(150, 50), Red);
    EXPECT_EQ(image.pixelColor(50, 80), White);
    // Glyph shapes vary with the installed fonts, so the test asks only for more than 10 blue
    // pixels around the text origin at (10, 10).
    EXPECT_GT(countNear(image, QRect(8, 8, 50, 36), Blue), 10);
}
