#pragma once
// The options dialog's Conversion page: the defaults of the image writers (PNG interlacing, TIFF
// compression, JPEG quality and smoothing), which the convert command writes with and the main
// window keeps in the settings file. The options dialog places it as its second page and drives
// it as every page: construct, load, validate when OK is pressed, store.

#include <QWidget>

#include "document/Document.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TnsTrackBar;

namespace options {

class ConversionPage : public QWidget {
    Q_OBJECT

public:
    explicit ConversionPage(QWidget* parent = nullptr);

    // Fills the controls from the writer settings.
    void load(const document::WriterOptions& options);
    // Whether the dialog may close with OK. Every control here holds only values in range, so
    // the page never refuses.
    bool validate() const { return true; }
    // Writes the controls' values into options; TIFFAppend, which the page does not show, stays.
    void store(document::WriterOptions& options) const;

    QCheckBox* InterlacedCheck = nullptr;
    QLabel* CompressionLabel = nullptr;
    QComboBox* CompressionCombo = nullptr;
    TnsTrackBar* QualityTrackBar = nullptr;
    QLabel* QualityLabel = nullptr;
    TnsTrackBar* SmoothTrackBar = nullptr;
    QLabel* SmoothLabel = nullptr;

private:
    void QualityTrackBarChange();
    void SmoothTrackBarChange();
};

}  // namespace options
