/*
 * Loads files into the document the panel shows and saves that document, adding what only the
 * panel knows: its colour, its dither setting and the box it can fill. A load runs either through
 * the panel's loader, which signals when it is done, or through the LoadImageFile functions, which
 * return their result to the caller. Both take their options from loadOptions, computed afresh at
 * each call from the window and screen of that moment.
 */
#include "display/CodecImagePanel.h"

#include <QScreen>

TCrImagePanel::TCrImagePanel(QWidget* parent)
    : TgImagePanel(parent),
      FLoader(new document::ImageLoader(this))
{
    FLoader->setObjectName(QStringLiteral("ImageLoader"));
    // A load drops the full decode of the picture shown; one that leaves it there (refused,
    // failed, cancelled) lets the next paint ask for it again.
    connect(FLoader, &document::ImageLoader::finished, this, [this] { update(); });
    connect(FLoader, &document::ImageLoader::cancelled, this, [this] { update(); });
}

void TCrImagePanel::StartLoadImageFile(const QString& fileName)
{
    FLoader->start(shownDocument(), fileName, loadOptions());
}

document::LoadOptions TCrImagePanel::loadOptions() const
{
    return loadOptionsFor(FDither, paintColor(), viewBox());
}

document::LoadOptions TCrImagePanel::loadOptionsFor(bool dither, const QColor& paintColor,
                                                    const QSize& fitInto)
{
    document::LoadOptions options;
    options.Dither = dither;
    options.CursorColor = paintColor;
    options.FitInto = fitInto;
    return options;
}

QSize TCrImagePanel::viewBox() const
{
    const QWidget* shownIn = window();
    return viewBoxOf(shownIn->size(),
                     shownIn->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                     screen());
}

QSize TCrImagePanel::viewBoxOf(const QSize& windowSize, bool wholeScreen, const QScreen* screen)
{
    if (!screen)
        return {};
    const QSize box = wholeScreen ? screen->size() : windowSize;
    // Window and screen sizes are in logical pixels, the result in device pixels: a 1200 x 800
    // window at ratio 1.5 gives 1800 x 1200.
    return (QSizeF(box) * screen->devicePixelRatio()).toSize();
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
    // A refused name leaves info with the caller's values; a load that failed later still hands
    // out what the document now says.
    if (outcome != document::LoadOutcome::Refused)
        info = document.fileInfo();
    return outcome == document::LoadOutcome::Loaded;
}

bool LoadImageFile(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info)
{
    QString errorText;
    return LoadImageFile(panel, fileName, info, errorText);
}
