#pragma once
// The convert command: the shown picture written to a new file in another format, at a chosen
// colour depth and share of its size. The source file is never touched.

#include <QString>

#include <functional>

#include "document/CodecBridge.h"

class QFileDialog;
class QWidget;
class TCrImagePanel;
class TImageFileInfo;

namespace convert {

// What the command remembers between runs; the main window keeps both in the settings file.
struct ConversionChoice {
    quint8& format;   // TCrImageFormat 0-5, preselected in the dialog
    quint8& percent;  // 1-100, preselected in the dialog
};

// The save dialog's proposal for converting sourceName to format: the name without its folder,
// its extension (if any) replaced by the format's.
QString proposedFileName(const QString& sourceName, TCrImageFormat format);
// A save dialog with overwrite prompt for the converted file: the proposed name in the source's
// folder, the format's filter and its extension as the default suffix.
void prepareSaveDialog(QFileDialog& dialog, const QString& sourceName, TCrImageFormat format);

// Nothing when info says no image is loaded. Otherwise runs the conversion dialog with the
// remembered choice, asks for the target file and writes the panel's picture there with the
// panel's writer options; a failed write shows "Image converting error". showOptions runs the
// options dialog's Conversion page from inside the conversion dialog.
void ConvertImage(TCrImagePanel& panel, const TImageFileInfo& info, ConversionChoice remembered,
                  const std::function<void(QWidget*)>& showOptions, QWidget* parent);

}  // namespace convert
