// render-icon: draws the program's scalable icon as the PNG files an icon theme holds, one per
// size, so desktops that look for a bitmap at their own size find a sharp one.
//   render-icon ICON.svg FOLDER SIZE...   writes FOLDER/<SIZE>x<SIZE>/apps/<name of ICON>.png

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool renderAt(QSvgRenderer& renderer, int size, const QString& path)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing shapes into an image needs no application object and no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 4) {
        std::fputs("usage: render-icon ICON.svg FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: %s is no SVG picture\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString name = QFileInfo(arguments[1]).completeBaseName() + QStringLiteral(".png");
    for (const QString& sizeText : arguments.mid(3)) {
        bool numeric = false;
        const int size = sizeText.toInt(&numeric);
        const QString path =
            QStringLiteral("%1/%2x%2/apps/%3").arg(arguments[2], QString::number(size), name);
        if (!numeric || size <= 0 || !renderAt(renderer, size, path)) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
