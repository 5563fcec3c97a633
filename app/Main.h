#pragma once
// The main window: the file browser on the left, the image view on the right, the tool panel on
// top and the status bar below. It holds the program's state between the settings file's read at
// start and its write at exit.

#include <QMainWindow>
#include <QStringList>

#include <memory>

#include "app/StartOptions.h"
#include "codec/Crde96.h"
#include "platform/graphics/Color.h"

class QLabel;
class QStatusBar;
class QFrame;
class QKeyEvent;
class TIniFile;
class TFormPlacement;
class TMRUManager;
class TTimer;
class TSpecImagePanel;
class TImageFileInfo;

// The mask list the file list starts with.
inline const QString DefaultExts = QStringLiteral(
    "*.ico;*.wmf;*.emf;*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.pcx;*.tif;*.tiff;*.pcd;*.cur;*.ani;*.tga;*.eps;");
// The target formats the conversion dialog offers (BMP, GIF, JPEG, PNG, PCX, TIFF).
constexpr int ConvertTypeCount = 6;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Runs FormCreate: placement, start values, settings, the command line.
    explicit TMainForm(const StartOptions& options, QWidget* parent = nullptr);
    // Runs FormDestroy: the save at exit.
    ~TMainForm() override;

    // True when creation ended the program (QuitAtOnce): the window must not be shown.
    bool QuitRequested() const { return FQuitAtOnce; }

    // Setters of the view and layout toggles: nothing happens when the value equals the field,
    // unless the settings are being applied.
    void SetBrowserVisible(bool value);
    void SetToolbarVisible(bool value);
    void SetStatusbarVisible(bool value);
    void SetStretchImage(bool value);
    void SetAnimateGIFs(bool value);
    void SetCenterImage(bool value);
    void SetAutoSizeImage(bool value);
    void SetTileImage(bool value);
    void SetFlatButtons(bool value);
    void SetShowHS(bool value);
    void SetSortBy(int value);
    void SetDetails(bool value);
    void SetExts(const QString& value);

    void UpdateCaption();
    void UpdateImageStatus();

    // Components, named as the window's design names them.
    QWidget* ToolPanel = nullptr;
    QFrame* MenuBevel = nullptr;
    QWidget* MainPanel = nullptr;
    QWidget* BrowsePanel = nullptr;
    QWidget* DirPanel = nullptr;
    QWidget* HSplitter = nullptr;
    QWidget* FilePanel = nullptr;
    QWidget* VSplitter = nullptr;
    QWidget* ViewPanel = nullptr;
    TSpecImagePanel* ImgPanel = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};
    TTimer* SlideTimer = nullptr;
    std::unique_ptr<TFormPlacement> FormPlacement;
    std::unique_ptr<TMRUManager> BmManager;

    // State, with the start values the window has once creation has finished.
    bool FApplying = false;
    std::unique_ptr<TImageFileInfo> FFileInfo;
    QString FSlideStartFile;
    bool NoLoadOnSelect = false;
    QString LastDestDir;
    bool FCloseOnEscape = true;
    bool FRepeatSlideShow = true;
    bool FBrowserVisible = true;
    bool FToolbarVisible = true;
    bool FStatusbarVisible = true;
    bool FStretchImage = false;
    bool FAnimateGIFs = true;
    bool FCenterImage = true;
    bool FAutoSizeImage = true;
    bool FTileImage = false;
    bool FFlatButtons = true;
    bool FShowHS = false;
    quint8 FSortBy = 0;
    bool FDetails = true;
    QString FExts;
    quint8 FCharset = 1;
    bool FPureCmdStart = false;
    quint8 FConvertPercent = 100;
    quint8 FCvtType = 2;
    TColor FFsColor = clBlack;
    std::unique_ptr<QStringList> ProgramList;
    bool FSlideShow = false;
    bool FSlidePaused = false;
    bool FDragging = false;
    int FDragX = 0;
    int FDragY = 0;
    bool FNoSave = false;
    bool FFullScreenStart = false;

    // The settings file: read once during creation, written once at exit.
    void LoadSettings();
    void LoadBookmarks();
    void SaveSettings();
    void SaveBookmarks();
    // SaveSettings, SaveBookmarks and the placement; the first write that fails is reported and
    // ends the save.
    void SaveAll();

    // Values the settings file holds for components that are not in the window yet; they travel
    // back to the file unchanged.
    QString FLastDir;
    bool FInvertSort = false;
    bool FPNGInterlaced = false;
    TCrTIFFCompression FTIFFCompression = coLZW;
    int FJPEGQuality = 80;
    int FJPEGSmooth = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void BuildLayout();
    void InitFields();
    void ApplyCharset();
    void HandleCommandLine();
    void StartIn(const QString& folder, bool slide);
    void QuitAtOnce();
    bool FormKeyDown(QKeyEvent* event);

    StartOptions FOptions;
    bool FQuitAtOnce = false;
};
