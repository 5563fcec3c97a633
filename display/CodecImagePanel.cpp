#include "display/CodecImagePanel.h"

TCrImagePanel::TCrImagePanel(QWidget* parent)
    : TgImagePanel(parent),
      FLoader(new document::ImageLoader(this))
{
    FLoader->setObjectName(QStringLiteral("ImageLoader"));
}

void TCrImagePanel::StartLoadImageFile(const QString& fileName)
{
    FLoader->start(shownDocument(), fileName, loadOptions());
}

document::LoadOptions TCrImagePanel::loadOptions() const
{
    return loadOptionsFor(FDither, paintColor());
}

document::LoadOptions TCrImagePanel::loadOptionsFor(bool dither, const QColor& paintColor)
{
    document::LoadOptions options;
    options.Dither = dither;
    options.CursorColor = paintColor;
    return options;
}

void TCrImagePanel::SaveToFile(const TImageFileInfo& info, const QString& fileName,
                               TCrImageFormat format, TCrDepthChoice depthChoice, int width,
                               int height) const
{
    shownDocument()->SaveToFile(info, fileName, format, depthChoice, width, height, FWriterOptions,
                                paintColor(), ImageRect().size());
}

bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info,
                   QString& errorText)
{
    document::Document& document = *panel.shownDocument();
    const document::LoadOutcome outcome =
        LoadImageFile(document, fileName, panel.loadOptions(), errorText);
    if (outcome != document::LoadOutcome::Refused)
        info = document.fileInfo();
    return outcome == document::LoadOutcome::Loaded;
}

bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info)
{
    QString errorText;
    return LoadImageFile(panel, fileName, info, errorText);
}
