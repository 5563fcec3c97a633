#pragma once
// The main window: the file browser on the left, the image view on the right, the tool panel on
// top and the status bar below. It holds the program's state between the settings file's read at
// start and its write at exit, and wires the browser, the view and the commands together; the
// work itself is done by the modules it wires.
//
// Every command is one QAction, named as the design names its menu item and shared by the menu,
// the tool button (named as the design names the button) and the shortcut; a toggle's check
// state lives in its action. The window's state is its own: tests and users reach it through the
// actions, keys and mouse, and see it in the actions, captions, status texts and panels.

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "app/StartOptions.h"
#include "document/CodecBridge.h"
#include "document/Color.h"
#include "document/Document.h"
#include "files/FileOperation.h"
#include "options/GeneralPage.h"

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class TaDirListBox;
class TaDriveComboBox;
class TaSplitter;
class TCrImagePanel;
class TFormPlacement;
class TIniFile;
class TImageFileInfo;
class TMRUManager;
class TnfPanel;
class TQuickFileList;
class TToolbarButton97;
namespace app {
struct SettingKey;
}

namespace app {
class KeyPreview;
class ViewerController;
}  // namespace app
namespace convert {
enum class PictureTurn;
}
namespace options {
enum class OptionsPage : quint8;
}

// The mask list the file list starts with.
using options::DefaultExts;
// The target formats the conversion dialog offers (BMP, GIF, JPEG, PNG, PCX, TIFF).
constexpr int ConvertTypeCount = 6;

// "Transparent", "Interlaced", "Animated, N frames", joined by a comma and two blanks.
QString GifFlagsText(bool transparent, bool interlaced, bool animated, int frames);

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Runs FormCreate: placement, start values, settings, the command line.
    explicit TMainForm(const app::StartOptions& options, QWidget* parent = nullptr);
    // Runs FormDestroy: the save at exit.
    ~TMainForm() override;

    // True when creation ended the program (QuitAtOnce): the window must not be shown.
    bool quitRequested() const { return quitAtOnce_; }

    // Every setting the window reads at start and writes at exit: the order LoadSettings reads
    // them in, where SaveSettings writes each, and what a window holds for each.
    static const std::vector<app::SettingKey>& SettingsTable();
    // The options the image panel reads with once the settings of ini are applied to it and the
    // window is placed as ini says, or over the whole screen when wholeScreen says so.
    static document::LoadOptions ImagePanelLoadOptions(const TIniFile& ini, bool wholeScreen);
    // The section of the settings that holds the window's placement.
    static inline const QString PlacementSection = QStringLiteral("Placement");

private:
    // Setters of the view and layout toggles: nothing happens when the value equals the field,
    // unless the settings are being applied; otherwise the field takes the value and what
    // depends on it follows.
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
    void SetSlideShow(bool value);

    QString ItemPath(int row) const;
    QString SelectedPath() const;
    // Starts showing path; then, when given, hears whether it loaded once the result is in (not
    // when a newer load or Escape cancels it). OpenImageNow waits for the result.
    void OpenImage(const QString& path, std::function<void(bool loaded)> then = {});
    bool OpenImageNow(const QString& path);
    // The file the running load reads, under its name now; empty when no load runs.
    QString LoadingPath() const;
    void ImageLoaded(document::LoadOutcome outcome);
    bool StepByKey(const QKeyEvent& event, void (TMainForm::*step)());
    void connectImageLoading();
    void CloseOpenFile();
    void UpdateCaption();
    void UpdateImageStatus();
    void RefreshDir();
    void EnableFileItems(bool enabled);

    void PrevImage();
    void NextImage();
    // Runs the full-screen view; true when it was ended with "Exit" or Escape from the command
    // line.
    bool ShowFullScreen(bool slideShow, bool fromCommandLine);

    // The settings file: read once during creation, written once at exit.
    void LoadSettings(const TIniFile& ini);
    void LoadBookmarks(const TIniFile& ini);
    void SaveSettings(TIniFile& ini) const;
    void SaveBookmarks(TIniFile& ini) const;
    // SaveSettings, SaveBookmarks and the placement into one profile, put on disk in one atomic
    // replacement; a file that cannot be written is reported once.
    void SaveAll();

    // Handlers, named after the component and the event.
    void FileListClick();
    void FileListItemIndexChange();
    void FileListSort(int column);
    void FileListMenuPopup();
    void DirListBoxChange();
    void DirListBoxDriveError(const QString& drive, bool& retry);
    void DirListBoxDirError(const QString& dir);
    void FilePanelResize();
    void DirPanelResize();
    void LetterItemClick();
    void WWWItemClick();
    void AboutItemClick();
    bool FormKeyDown(QKeyEvent& event);
    void FormKeyUp(QKeyEvent& event);
    bool ImgPanelKeyDown(QKeyEvent& event);

    // The image commands and their enabling (MainFormImageCommands.cpp).
    void connectImageCommands();
    void EnableImageCommands();
    void ImagePopupMenuPopup();
    void ConvertItemClick();
    void TurnImage(convert::PictureTurn turn);
    void CopyItemClick();
    void FilePropItemClick();
    void PropItemClick();
    void ShowPropertiesOf(const QString& fileName);

    // The options dialog (MainFormOptions.cpp) and the run-with programs (MainFormRunWith.cpp).
    void connectOptionsCommands();
    void ShowOptions(options::OptionsPage page, QWidget* parent = nullptr);
    void OptionsItemClick();
    void RebuildRunWithMenu();
    void RunWithItemClick(QAction* item);
    void AssoProgramItemClick();
    void RunWithProgram(const QString& program);
    void ConfigureProgramsItemClick();

    // The file commands: one routine behind copy, move, rename and delete (an empty file name
    // stands for the list's selection; an empty folder is asked for), their handlers and keys.
    void DoFileOperation(const QString& fileName, TFileOp operation, const QString& destDir,
                         bool askName, bool allowUndo);
    bool FileListKeyDown(QKeyEvent& event);
    // The File menu's four file commands are offered while an image is open.
    void EnableViewedFileItems();
    void connectFileCommands();

    // Bookmarks: the Bookmarks menu's entries follow the list; the pop-up's two submenus are
    // rebuilt when it opens.
    void AddBMItemClick();
    void UpdateAddBMItem();
    void BmManagerClick(const QString& folder);
    void ConfigureBMItemClick();
    void RebuildBookmarksMenu();
    void RebuildBookmarkSubmenus();
    void BookmarkItemClick(QAction* item);
    void connectBookmarks();

    bool eventFilter(QObject* watched, QEvent* event) override;
    // WM_OPENFILE: a file opened from outside while the program runs.
    bool event(QEvent* event) override;
    void openFileRequest(const QStringList& lines);

    void FormCreate();
    void FormDestroy();
    void buildLayout();
    void buildCommands();
    void buildToolPanel();
    void buildBrowser();
    void buildView();
    void buildMenus();
    void buildPopupMenus();
    void connectHandlers();
    void initFields();
    void ApplyCharset();
    void handleCommandLine();
    void StartIn(const QString& folder, bool slide);
    void QuitAtOnce();

    // Components, named as the window's design names them.
    TnfPanel* ToolPanel = nullptr;
    QFrame* MenuBevel = nullptr;
    QFrame* S1 = nullptr;
    QFrame* S2 = nullptr;
    QFrame* S3 = nullptr;
    TToolbarButton97* BrowseBtn = nullptr;
    TToolbarButton97* CopyBtn = nullptr;
    TToolbarButton97* StretchBtn = nullptr;
    TToolbarButton97* AutoSizeBtn = nullptr;
    TToolbarButton97* TileBtn = nullptr;
    TToolbarButton97* AnimateBtn = nullptr;
    TToolbarButton97* PrevBtn = nullptr;
    TToolbarButton97* NextBtn = nullptr;
    TToolbarButton97* SlideShowBtn = nullptr;
    TToolbarButton97* FullScreenBtn = nullptr;
    TToolbarButton97* OptionsBtn = nullptr;
    TnfPanel* MainPanel = nullptr;
    TaSplitter* VSplitter = nullptr;
    TnfPanel* BrowsePanel = nullptr;
    TaSplitter* HSplitter = nullptr;
    TnfPanel* FilePanel = nullptr;
    TnfPanel* DirPanel = nullptr;
    TnfPanel* ViewPanel = nullptr;
    TQuickFileList* FileList = nullptr;
    TaDirListBox* DirListBox = nullptr;
    TaDriveComboBox* DriveComboBox = nullptr;
    TCrImagePanel* ImgPanel = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TFormPlacement> FormPlacement;
    TMRUManager* BmManager = nullptr;
    TFileOperation* FileOper = nullptr;
    // Previous and next, the slide show (its timer is "SlideTimer") and the hand drag.
    app::ViewerController* viewer_ = nullptr;
    app::KeyPreview* keyPreview_ = nullptr;

    // The commands. Those whose work arrives with later parts of the program are in place,
    // disabled.
    QAction* FileCopyToItem = nullptr;
    QAction* FileMoveToItem = nullptr;
    QAction* FileRenameItem = nullptr;
    QAction* FileDeleteItem = nullptr;
    QAction* ConvertItem = nullptr;
    QAction* FilePropItem = nullptr;
    QAction* CloseOpenFileItem = nullptr;
    QAction* ExitItem = nullptr;
    QAction* BrowserItem = nullptr;
    QAction* ToolbarItem = nullptr;
    QAction* StatusbarItem = nullptr;
    QAction* FullScreenItem = nullptr;
    QAction* RefreshDirItem = nullptr;
    QAction* OptionsItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* StretchItem = nullptr;
    QAction* AutoSizeItem = nullptr;
    QAction* TileItem = nullptr;
    QAction* AnimateItem = nullptr;
    QAction* SlideShowItem = nullptr;
    QAction* PrevItem = nullptr;
    QAction* NextItem = nullptr;
    QAction* AddBMItem = nullptr;
    QAction* ConfigureBMItem = nullptr;
    QAction* LetterItem = nullptr;
    QAction* WWWItem = nullptr;
    QAction* AboutItem = nullptr;

    QMenu* FileListMenu = nullptr;
    QAction* CopyToItem = nullptr;
    QAction* CopyBrowseItem = nullptr;
    QAction* CopyBmSeparatorItem = nullptr;
    QAction* CopyConfigureBmItem = nullptr;
    QAction* MoveToItem = nullptr;
    QAction* MoveBrowseItem = nullptr;
    QAction* MoveBmSeparatorItem = nullptr;
    QAction* MoveConfigureBmItem = nullptr;
    QAction* RenameItem = nullptr;
    QAction* DeleteItem = nullptr;
    QAction* RunWithItem = nullptr;
    QAction* AssoProgramItem = nullptr;
    QAction* RunWithSeparatorItem = nullptr;
    QAction* ConfigureProgramsItem = nullptr;
    QAction* mRefreshDirItem = nullptr;
    QAction* DetailsItem = nullptr;
    QAction* byNameItem = nullptr;
    QAction* bySizeItem = nullptr;
    QAction* byTypeItem = nullptr;
    QAction* byDateItem = nullptr;
    QAction* PropItem = nullptr;

    QMenu* ImagePopupMenu = nullptr;
    QAction* pCopyItem = nullptr;
    QAction* pConvertItem = nullptr;
    QAction* Rotate90Item = nullptr;
    QAction* Rotate180Item = nullptr;
    QAction* FlipItem = nullptr;

    // State, with the start values the window has once creation has finished.
    bool FApplying = false;
    std::unique_ptr<TImageFileInfo> FFileInfo;
    bool NoLoadOnSelect = false;
    // What the running load's requester does with its result.
    std::function<void(bool loaded)> AfterImageLoad;
    // The new name of the running load's file when it was renamed while it loads, and the file
    // selected when the load started: what the user did meanwhile is kept as if done after it.
    QString LoadRenamedTo;
    QString SelectedAtLoadStart;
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
    bool FNoSave = false;
    bool FFullScreenStart = false;

    app::StartOptions options_;
    bool quitAtOnce_ = false;
};
