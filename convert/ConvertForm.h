#pragma once
// TConvertForm: the conversion dialog. The user picks the target format, the colour depth the
// format offers and the share of the source size to write; "Options..." opens the writer options
// (JPEG quality and smoothing, PNG interlacing, TIFF compression) that the conversion then uses.

#include <QDialog>

#include <functional>
#include <optional>

#include "document/CodecBridge.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class UpDownEdit;
}

class TConvertForm : public QDialog {
    Q_OBJECT

public:
    // showOptions runs the options dialog on its Conversion page, over the dialog it is given.
    explicit TConvertForm(std::function<void(QWidget*)> showOptions, QWidget* parent = nullptr);

    // Selects the format (JPEG when it is none of the six targets) and refills the depths.
    void SetFormat(TCrImageFormat format);
    TCrImageFormat Format() const;
    // The code of the selected depth item.
    TCrDepthChoice DepthChoice() const;
    // The percentage the edit holds; valid once the dialog closed with OK.
    int Percent() const;
    void SetPercent(int percent);

    // Closing with OK first checks the percentage; a bad one keeps the dialog open.
    void accept() override;

    QLabel* FormatLabel = nullptr;
    QComboBox* FormatCombo = nullptr;
    QLabel* ColorLabel = nullptr;
    QComboBox* ColorDepthCombo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* PercentEdit = nullptr;
    widgets::UpDownEdit* PercentUpDown = nullptr;
    QPushButton* OptionsBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void FormatComboChange();

    std::function<void(QWidget*)> showOptions_;
};

// The percentage a text gives: the platform's reading of an integer (leading spaces, a sign,
// decimal or "$" hexadecimal digits, nothing after them), between 1 and 100; none otherwise.
std::optional<int> PercentOfText(const QString& text);

// Runs TConvertForm with the format and the percentage preselected; on OK the three values take
// what the user chose and the result is true. Cancel and the close button leave them alone.
bool ShowConvertDialog(TCrImageFormat& format, TCrDepthChoice& depthChoice, int& percent,
                       const std::function<void(QWidget*)>& showOptions, QWidget* parent = nullptr);
