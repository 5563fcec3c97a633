// Metafiles are played by our own QPainter player (platform/metafile) rather than through
// libemf2svg -> SVG -> QSvgRenderer (EMF) and libwmf (WMF). Measured on the record families of
// tests/metafile: MEASUREMENTS. One player for both formats keeps
// one set of drawing rules, paints straight onto the painter (no SVG text in between, no second
// renderer's approximations) and bounds every record itself.

#include "platform/graphics/Metafile.h"

#include "platform/metafile/Player.h"

#include <QFile>

int TMetafile::Width() const
{
    return document_ ? document_->pixelSize().width() : 0;
}

int TMetafile::Height() const
{
    return document_ ? document_->pixelSize().height() : 0;
}

bool TMetafile::Enhanced() const
{
    return document_ && document_->format() == metafile::Format::Emf;
}

void TMetafile::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open metafile %1").arg(fileName));
    if (file.size() > metafile::MaxFileBytes)
        throw EInvalidGraphic(QStringLiteral("Metafile too large"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInvalidGraphic(QStringLiteral("Cannot read metafile %1").arg(fileName));
    LoadFromBytes(bytes);
}

void TMetafile::LoadFromBytes(const QByteArray& bytes)
{
    try {
        document_ = std::make_shared<const metafile::Document>(metafile::Document::parse(bytes));
    } catch (const metafile::Damaged& damaged) {
        throw EInvalidGraphic(damaged.message());
    }
    Changed();
}

QByteArray TMetafile::Bytes() const
{
    return document_ ? document_->bytes() : QByteArray();
}

void TMetafile::Draw(QPainter& painter, const QRect& rect) const
{
    if (document_ && !rect.isEmpty())
        document_->play(painter, QRectF(rect));
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    return std::make_unique<TMetafile>(*this);
}
