// The main window's life: creation in its fixed order, the command line, destruction.

#include "app/MainForm.h"

#include <QApplication>
#include <QScreen>

#include <memory>
#include <utility>

#include "app/CommandLine.h"
#include "app/CommandLinePicture.h"
#include "app/KeyPreview.h"
#include "app/OpenCommand.h"
#include "app/SettingsLocation.h"
#include "app/ViewerController.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/ImageFileInfo.h"
#include "document/ReadAheadCache.h"
#include "platform/FileStatus.h"
#include "platform/IniFile.h"
#include "widgets/FormPlacement.h"
#include "widgets/RecentListManager.h"
#include "widgets/ScreenCursors.h"

TMainForm::TMainForm(const app::StartOptions& options, QWidget* parent)
    : QMainWindow(parent),
      options_(options)
{
    buildLayout();
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::initFields()
{
    NoLoadOnSelect = false;
    LastDestDir.clear();
    FCloseOnEscape = true;
    FRepeatSlideShow = true;
    FBrowserVisible = FToolbarVisible = FStatusbarVisible = true;
    FStretchImage = false;
    FAnimateGIFs = true;
    FCenterImage = true;
    FAutoSizeImage = true;
    FTileImage = false;
    FFlatButtons = true;
    FShowHS = false;
    FSortBy = 0;
    FDetails = true;
    FExts = DefaultExts;
    FCharset = 1;
    FPureCmdStart = false;
    FConvertPercent = 100;
    FCvtType = 2;
    FFsColor = clBlack;
    FSlideShow = false;
    FNoSave = false;
    FFullScreenStart = false;
}

void TMainForm::FormCreate()
{
    // The start-up's copy is let go here: the settings are saved from the file as it is then.
    const std::shared_ptr<const TIniFile> read =
        options_.settings ? std::exchange(options_.settings, nullptr)
                          : std::make_shared<const TIniFile>(SettingsFileName());
    const TIniFile& settings = *read;
    FormPlacement->SetIniSection(PlacementSection);
    // Until a placement is stored, the window opens large: the design's size would show three
    // rows of the list and cut names. A window manager may still place it elsewhere.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!FormPlacement->RestoreFormPlacement(settings) && screen)
        setGeometry(widgets::firstStartGeometry(screen->availableGeometry(), size()));

    FFileInfo = std::make_unique<TImageFileInfo>();
    initFields();
    ImgPanel->setCursor(widgets::screenCursor(crDragHand));
    ProgramList = std::make_unique<QStringList>();

    FApplying = true;
    LoadSettings(settings);
    LoadBookmarks(settings);
    FApplying = false;

    ApplyCharset();
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    UpdateImageStatus();
    if (!options_.parameters.isEmpty())
        handleCommandLine();
}

void TMainForm::handleCommandLine()
{
    const QStringList& params = options_.parameters;
    bool slide = false;
    if (IsCmdSwitch(QStringLiteral("/fs"), params))
        FFullScreenStart = true;
    if (IsCmdSwitch(QStringLiteral("/s"), params))
        slide = true;
    if (IsCmdSwitch(QStringLiteral("/ds"), params))
        FNoSave = true;
    if (IsCmdSwitch(QStringLiteral("/m"), params))
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);

    const QString argument = app::commandLineArgument(params);
    const platform::PathKind kind = platform::pathKind(argument);
    // The read that started with the process is the first load's.
    if (options_.pictureRead)
        ImgPanel->Loader().takeReadAhead(*options_.pictureRead);
    if (kind == platform::PathKind::RegularFile && OpenImageNow(argument)) {
        StartIn(app::folderPart(argument), slide);
    } else if (kind == platform::PathKind::Directory) {
        StartIn(argument, slide);
    }

    if (FFullScreenStart && ShowFullScreen(slide, true))
        QuitAtOnce();
}

void TMainForm::StartIn(const QString& folder, bool slide)
{
    if (FPureCmdStart) {
        SetBrowserVisible(false);
        SetToolbarVisible(false);
        SetStatusbarVisible(false);
    }
    if (!folder.isEmpty())
        DirListBox->SetDirectory(folder);
    if (!FFullScreenStart)
        SetSlideShow(slide);
}

void TMainForm::QuitAtOnce()
{
    // The window never appears: the program entry sees quitRequested and ends the program.
    quitAtOnce_ = true;
    setWindowState(Qt::WindowMinimized);
    QApplication::quit();
}

void TMainForm::FormDestroy()
{
    // No key reaches the window while it goes.
    delete keyPreview_;
    keyPreview_ = nullptr;
    viewer_->setRunning(false);
    if (!FNoSave && !FFullScreenStart)
        SaveAll();
    FFileInfo.reset();
    ProgramList.reset();
}

void TMainForm::ApplyCharset()
{
    // Qt fonts carry no character set: the setting is kept and written back, nothing more.
}
