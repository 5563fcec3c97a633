#pragma once
// The full-screen view: a borderless window over the whole screen with its own image panel, its
// own copy of the folder's file names, its own slide show and keys. It lives for one modal run.
// Its state is its own; what it shows is seen in its panel and its pop-up menu.

#include <QDialog>
#include <QStringList>

#include <memory>

#include "document/Color.h"

class QAction;
class QMenu;
class TCrImagePanel;
class TImageFileInfo;

namespace document {
enum class LoadOutcome;
}

namespace app {
class KeyPreview;
class ViewerController;
}  // namespace app

class TFullScreenForm : public QDialog {
    Q_OBJECT

public:
    explicit TFullScreenForm(QWidget* parent = nullptr);
    ~TFullScreenForm() override;

    // The modal result of "Exit", and of Escape when opened from the command line.
    static constexpr int mrAbort = 3;

private:
    friend void RunFullScreen(const QString& folder, const QStringList& names, int& index,
                              TColor color, TCrImagePanel& mainPanel, bool& aborted,
                              int slideInterval, bool slideShow);

    // Starts loading the current name; ImageLoaded takes the result in.
    void ShowCurrent();
    void ImageLoaded(document::LoadOutcome outcome);
    void NextImage();
    void PrevImage();
    void SetSlideShow(bool value);
    void SetAutoSizeImage(bool value);
    void SetTileImage(bool value);
    void FullScreenPopupMenuPopup();
    bool FormKeyDown(QKeyEvent& event);
    // WM_OPENFILE: a file opened from outside while the view runs is dropped.
    bool event(QEvent* event) override;
    void buildPopupMenu();

    TCrImagePanel* ImgPanel = nullptr;
    QMenu* FullScreenPopupMenu = nullptr;
    QAction* NextItem = nullptr;
    QAction* PrevItem = nullptr;
    QAction* SlideShowItem = nullptr;
    QAction* NormalModeItem = nullptr;
    QAction* AutoSizeItem = nullptr;
    QAction* TileItem = nullptr;
    QAction* ExitSepItem = nullptr;
    QAction* ExitItem = nullptr;
    // Previous and next, the slide show (its timer is "SlideTimer") and the hand drag.
    app::ViewerController* viewer_ = nullptr;
    app::KeyPreview* keyPreview_ = nullptr;

    QString FFolder;
    QStringList FNames;
    int FCurIndex = -1;
    std::unique_ptr<TImageFileInfo> FFileInfo;
    bool FSlideShow = false;
    bool FAutoSizeImage = false;
    bool FTileImage = false;
};

// Creates the view, runs it modally and frees it. index is the current name's index in and the
// view's last one out; aborted is the from-the-command-line flag in and, out, whether the view
// was ended with "Exit" or Escape.
void RunFullScreen(const QString& folder, const QStringList& names, int& index, TColor color,
                   TCrImagePanel& mainPanel, bool& aborted, int slideInterval, bool slideShow);
