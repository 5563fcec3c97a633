#pragma once
// The options dialog's General page: slide-show timing, view and browser preferences, the two
// background colours and the list of file types shown.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TToolbarButton97;

namespace widgets {
class UpDownEdit;
}

namespace options {

class ColorButton;

// The mask list the file list starts with, which DefBtn puts back.
inline const QString DefaultExts =
    QStringLiteral("*.ico;*.wmf;*.emf;*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.pcx;*.tif;*.tiff;*."
                   "pcd;*.cur;*.ani;*.tga;*.eps;");

class GeneralPage : public QWidget {
    Q_OBJECT

public:
    explicit GeneralPage(QWidget* parent = nullptr);

    QLabel* IntervalLabel = nullptr;
    // The up-down control bound to its edit, IntervalEdit (UpDown->edit()).
    widgets::UpDownEdit* UpDown = nullptr;
    QLineEdit* IntervalEdit = nullptr;
    QLabel* MillisecondsLabel = nullptr;
    QCheckBox* RepeatCB = nullptr;
    QCheckBox* CenterImageCB = nullptr;
    QCheckBox* CloseOnEscapeCB = nullptr;
    QCheckBox* FlatButtonsCB = nullptr;
    QCheckBox* ShowHiddensCB = nullptr;
    QLabel* BkColorLabel = nullptr;
    ColorButton* BkColorBtn = nullptr;
    QLabel* FullScreenLabel = nullptr;
    ColorButton* FullScreenBtn = nullptr;
    QLabel* ExtLabel = nullptr;
    QLineEdit* ExtEdit = nullptr;
    TToolbarButton97* DefBtn = nullptr;

private:
    void DefBtnClick();
};

}  // namespace options
