#pragma once
// Photo-like pictures for the benchmarks, written with libjpeg-turbo and libpng directly (not
// with our codecs, so a fault of ours cannot make a benchmark's input easier): soft light
// falloff, a few smooth shapes, texture and a little sensor noise, so they compress like a
// camera's pictures (a 6000 x 4000 JPEG at quality 90 is about 5.4 MB).

#include <string>

namespace bench {

struct PhotoSize {
    int width;
    int height;
};

// Throw std::runtime_error when the file cannot be written. The JPEG is written at quality 90;
// variant shifts the scene, so that the pictures of a series differ; restartRows > 0 writes a
// restart marker every that many rows of MCUs, as many cameras do.
void writePhotoJpeg(const std::string& file, const PhotoSize& size, int variant = 0,
                    int restartRows = 0);
void writePhotoPng(const std::string& file, const PhotoSize& size, int variant = 0);

}  // namespace bench
