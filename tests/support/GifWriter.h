#pragma once
// GIF files made to order with giflib's encoder, for tests and benchmarks: each frame with its own
// place, pixels, colour table and control block.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "image/Bitmap.h"

struct GifFrameLayout {
    QRect bounds;
    std::vector<std::uint8_t> pixels;  // bounds.width() x bounds.height() indices, row by row
    int delay = 0;                     // hundredths of a second
    int disposal = 0;
    int transparent = -1;
    bool interlaced = false;
    std::vector<image::Rgb> localTable;  // none when empty; 2, 4, ... 256 entries
};

struct GifLayout {
    int width = 0;
    int height = 0;
    std::vector<image::Rgb> globalTable;  // none when empty
    int background = 0;
    bool gif89 = true;  // GIF89a with a control block before each frame, else GIF87a without
    std::vector<GifFrameLayout> frames;
};

// A frame of one colour index.
GifFrameLayout solidFrame(const QRect& bounds, std::uint8_t index);

QByteArray writeGif(const GifLayout& layout);
void writeGifFile(const QString& path, const GifLayout& layout);
