#pragma once
// The full-screen view: a borderless window over the whole screen with its own image panel, its
// own copy of the folder's file names, its own slide show and keys. It lives for one modal run.

#include <QDialog>
#include <QStringList>

#include <memory>

#include "document/Color.h"

class QAction;
class QMenu;
class TCrImagePanel;
class TImageFileInfo;
class TTimer;

class TFullScreenForm : public QDialog {
    Q_OBJECT

public:
    explicit TFullScreenForm(QWidget* parent = nullptr);
    ~TFullScreenForm() override;

    void ShowCurrent();
    void NextImage();
    void PrevImage();
    void SetSlideShow(bool value);
    void SetAutoSizeImage(bool value);
    void SetTileImage(bool value);

    // The modal result of "Exit", and of Escape when opened from the command line.
    static constexpr int mrAbort = 3;

    TCrImagePanel* ImgPanel = nullptr;
    TTimer* SlideTimer = nullptr;
    QMenu* FullScreenPopupMenu = nullptr;
    QAction* NextItem = nullptr;
    QAction* PrevItem = nullptr;
    QAction* SlideShowItem = nullptr;
    QAction* NormalModeItem = nullptr;
    QAction* AutoSizeItem = nullptr;
    QAction* TileItem = nullptr;
    QAction* ExitSepItem = nullptr;
    QAction* ExitItem = nullptr;

    QString FFolder;
    QStringList FNames;
    int FCurIndex = -1;
    std::unique_ptr<TImageFileInfo> FFileInfo;
    bool FSlideShow = false;
    bool FAutoSizeImage = false;
    bool FTileImage = false;
    bool FDragging = false;
    int FDragX = 0;
    int FDragY = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPopupMenu();
    void FullScreenPopupMenuPopup();
    void SlideTimerTimer();
};

// Creates the view, runs it modally and frees it. index is the current name's index in and the
// view's last one out; aborted is the from-the-command-line flag in and, out, whether the view
// was ended with "Exit" or Escape.
void RunFullScreen(const QString& folder, const QStringList& names, int& index, TColor color,
                   TCrImagePanel& mainPanel, bool& aborted, int slideInterval, bool slideShow);
