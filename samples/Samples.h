#pragma once
// The sample folder: one file per format and depth the viewer reads, each drawn procedurally and
// written by the program's own codecs where the program writes that format.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace samples {

// The big photograph's default size: 24 megapixels, a camera's picture.
inline constexpr QSize DefaultPhotoSize(6000, 4000);

struct Sample {
    QString FileName;
    std::function<void(const QString& path)> Write;
};

std::vector<Sample> catalogue(QSize photoSize);

// Writes every sample into folder (which must exist); raises std::runtime_error at the first
// failure. Reports each file name as it is written.
void writeSamples(const QString& folder, QSize photoSize,
                  const std::function<void(const QString& fileName)>& written);

}  // namespace samples
