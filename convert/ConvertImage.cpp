#include "convert/ConvertImage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <exception>

#include "convert/ConvertForm.h"
#include "display/CodecImagePanel.h"
#include "document/Document.h"
#include "document/ImageFileInfo.h"
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "widgets/MessageDialogs.h"
#include "widgets/ScreenCursors.h"

namespace convert {
namespace {

// "Compuserve GIF (*.gif)|*.gif" as a Qt name filter: the description, which names its masks
// already, or the description with the masks after it.
QString nameFilterOf(const QString& filter)
{
    const QString description = filter.section(u'|', 0, 0);
    const QString masks = filter.section(u'|', 1, 1).replace(u';', u' ');
    if (description.endsWith(QStringLiteral("(%1)").arg(masks)))
        return description;
    return QStringLiteral("%1 (%2)").arg(description, masks);
}

// The name of the file to write, or empty when the user cancelled.
QString askTargetFile(const QString& sourceName, TCrImageFormat format, QWidget* parent)
{
    QFileDialog dialog(parent);
    prepareSaveDialog(dialog, sourceName, format);
    if (widgets::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString proposedFileName(const QString& sourceName, TCrImageFormat format)
{
    QString name = platform::displayFileName(QFileInfo(sourceName).fileName());
    // A leading dot marks a hidden file, not an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name + u'.' + FormatExtension(format);
}

void prepareSaveDialog(QFileDialog& dialog, const QString& sourceName, TCrImageFormat format)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilter(nameFilterOf(FormatFilter(format)));
    dialog.setDefaultSuffix(FormatExtension(format));
    // The folder of the picture: where a converted copy is most often wanted.
    const QString folder = QFileInfo(sourceName).absolutePath();
    if (platform::isDirectory(folder))
        dialog.setDirectory(folder);
    dialog.selectFile(proposedFileName(sourceName, format));
}

void ConvertImage(TCrImagePanel& panel, const TImageFileInfo& info, ConversionChoice remembered,
                  const std::function<void(QWidget*)>& showOptions, QWidget* parent)
{
    if (info.IsEmpty())
        return;
    const int width = panel.Picture()->Width();
    const int height = panel.Picture()->Height();
    auto format = static_cast<TCrImageFormat>(remembered.format);
    TCrDepthChoice depthChoice = dcAutomatic;
    int percent = remembered.percent;
    if (!ShowConvertDialog(format, depthChoice, percent, showOptions, parent))
        return;
    remembered.percent = static_cast<quint8>(percent);
    const QSize size = ConversionSize(width, height, percent);
    const QString target = askTargetFile(info.FileName, format, parent);
    if (!target.isEmpty()) {
        // The dialogs leave the screen before the write blocks the program.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            const widgets::Hourglass busy;
            panel.SaveToFile(info, target, format, depthChoice, size.width(), size.height());
        } catch (const std::exception&) {
            MessageDlg(QStringLiteral("Image converting error"), mtError, mbOK);
        }
    }
    remembered.format = format;
}

}  // namespace convert
