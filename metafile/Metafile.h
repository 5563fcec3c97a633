#pragma once
// Windows metafiles (WMF, with or without the Aldus placeable header) and enhanced metafiles
// (EMF), checked once when parsed and played onto any QPainter, scaled to a target rectangle.

#include "metafile/ByteReader.h"
#include "metafile/GdiCanvas.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <exception>

namespace metafile {

// Limits that keep a hostile file from taking unbounded memory or time.
constexpr qsizetype MaxFileBytes = 256 * 1024 * 1024;
constexpr std::size_t MaxRecords = 5'000'000;
constexpr int MaxPictureSide = 32767;  // screen pixels

class Damaged : public std::exception {
public:
    explicit Damaged(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

enum class Format { Wmf, Emf };

// Where a file's records live and how its device maps onto a target.
struct Layout {
    DeviceSetup setup;
    QSize pixelSize;  // at 96 pixels per inch
    std::size_t firstRecord = 0;
    std::size_t end = 0;  // one past the last byte that belongs to the file
    std::size_t objectCount = 0;
    // The enhanced metafile a WMF made from one carries in its comments, whole, or empty.
    QByteArray embeddedEmf;
};

class Metafile {
public:
    // Throws Damaged for anything that is not a whole WMF or EMF file.
    static Metafile parse(QByteArray bytes);

    Format format() const { return format_; }
    QSize pixelSize() const { return layout_.pixelSize; }
    const QByteArray& bytes() const { return bytes_; }

    // Draws the picture's frame over `target`, clipped to it. Damaged records are skipped.
    void play(QPainter& painter, const QRectF& target) const;

private:
    Metafile(QByteArray bytes, Format format) : bytes_(std::move(bytes)), format_(format) {}
    void playEmbeddedEmf();

    QByteArray bytes_;
    Format format_;
    QByteArray played_;  // bytes_, or the EMF a WMF carries: Windows plays that one
    Format playedFormat_ = Format::Emf;
    Layout layout_;  // of played_
};

// The two record sets, for Metafile and for the bounds measurement of headerless WMF files.
Layout inspectWmf(const ByteReader& file);
Layout inspectEmf(const ByteReader& file);
void playWmf(const ByteReader& file, const Layout& layout, GdiCanvas& canvas);
void playEmf(const ByteReader& file, const Layout& layout, GdiCanvas& canvas);

}  // namespace metafile
