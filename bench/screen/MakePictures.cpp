// screen-pictures FOLDER: the pictures the whole-process benchmark opens, made once per run:
//   FOLDER/open/photo.jpg       6000 x 4000, quality 90 (24 megapixels, about 5.4 MB)
//   FOLDER/open/photo.png       4000 x 3000
//   FOLDER/restarts/photo.jpg   the same JPEG with a restart marker every row of MCUs, as many
//                               cameras write them
//   FOLDER/series/photo-N.jpg   N = 1 .. 5, 6000 x 4000 each, each scene shifted
//   FOLDER/empty/               nothing, for the empty window

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/support/PhotoFiles.h"

namespace {

constexpr bench::PhotoSize JpegSize{6000, 4000};
constexpr bench::PhotoSize PngSize{4000, 3000};
constexpr int SeriesLength = 5;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-pictures FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        for (const char* part : {"open", "restarts", "series", "empty"})
            std::filesystem::create_directories(folder / part);
        bench::writePhotoJpeg(folder / "open" / "photo.jpg", JpegSize);
        bench::writePhotoPng(folder / "open" / "photo.png", PngSize);
        bench::writePhotoJpeg(folder / "restarts" / "photo.jpg", JpegSize, 0, 1);
        for (int n = 1; n <= SeriesLength; ++n)
            bench::writePhotoJpeg(folder / "series" / ("photo-" + std::to_string(n) + ".jpg"),
                                  JpegSize, n);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screen-pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
