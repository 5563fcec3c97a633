#pragma once
// The options dialog's Conversion page: the defaults of the image writers (PNG interlacing, TIFF
// compression, JPEG quality and smoothing), which the convert command writes with and the main
// window keeps in the settings file. The whole options dialog places it as its second page;
// RunConversionOptions shows it alone.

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

    // Fills the controls; TIFFAppend, which the page does not show, is kept as given.
    void setWriterOptions(const document::WriterOptions& options);
    // The values the controls hold.
    document::WriterOptions writerOptions() const;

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

    bool tiffAppend_ = false;
};

// The Conversion page alone in an "Options" dialog with OK and Cancel, on options; true, with
// options holding the page's values, when closed with OK. Cancel changes nothing.
bool RunConversionOptions(document::WriterOptions& options, QWidget* parent = nullptr);

}  // namespace options
