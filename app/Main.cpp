/*
 * Builds the main window, loads its settings and keeps its fields and widgets in step. The order
 * is fixed: BuildLayout creates the widgets, then FormCreate restores the placement, sets
 * defaults, loads the settings and looks at the parameters; the destructor saves through
 * FormDestroy. Each setter stores its value through takeValue, and those that affect a widget then
 * pass it on. FFileInfo describes the shown file and drives the caption and the status bar.
 */
#include "app/Main.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/Common.h"
#include "app/LongName.h"
#include "display/ImageFileInfo.h"
#include "display/ImgPanel.h"
#include "platform/cursors/ScreenCursors.h"
#include "platform/mru/MRUManager.h"
#include "platform/placement/FormPlacement.h"
#include "platform/timer/Timer.h"

namespace {

// The object name lets a widget be found by findChild or a style sheet; the parent owns the
// widget.
QWidget* makePanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QFrame* makeBevel(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    return frame;
}

}  // namespace

TMainForm::TMainForm(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), FOptions(options)
{
    // The widgets have to exist first, because FormCreate already sets the panel's cursor and
    // writes to the status bar.
    BuildLayout();
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

// Creates all widgets in their starting sizes without reading any setting. Everything made here
// belongs to the window through Qt's parents, apart from FormPlacement and BmManager, which are
// held by unique pointers.
void TMainForm::BuildLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tessella"));
    // 448 by 385 pixels; FormCreate restores the saved placement after this.
    resize(448, 331 + 34 + 20);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolPanel = makePanel(central, "ToolPanel");
    ToolPanel->setFixedHeight(34);
    MenuBevel = makeBevel(ToolPanel, "MenuBevel", QFrame::HLine, QFrame::Sunken);
    // The bevel is in no layout, so it does not follow the panel's width. At 4096 pixels it
    // reaches across narrower windows, and the panel clips the rest.
    MenuBevel->setGeometry(0, 0, 4096, 2);
    column->addWidget(ToolPanel);

    MainPanel = makePanel(central, "MainPanel");
    auto* row = new QHBoxLayout(MainPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Only MainPanel has a stretch factor, so it takes the height the fixed tool panel leaves.
    column->addWidget(MainPanel, 1);

    BrowsePanel = makeBevel(MainPanel, "BrowsePanel", QFrame::StyledPanel, QFrame::Raised);
    BrowsePanel->setFixedWidth(173);
    auto* browseColumn = new QVBoxLayout(BrowsePanel);
    browseColumn->setContentsMargins(1, 1, 1, 1);
    browseColumn->setSpacing(0);
    FilePanel = makePanel(BrowsePanel, "FilePanel");
    HSplitter = makePanel(BrowsePanel, "HSplitter");
    HSplitter->setFixedHeight(4);
    DirPanel = makePanel(BrowsePanel, "DirPanel");
    DirPanel->setFixedHeight(167);
    // FilePanel takes what remains above the 4-pixel splitter and the 167-pixel DirPanel.
    browseColumn->addWidget(FilePanel, 1);
    browseColumn->addWidget(HSplitter);
    browseColumn->addWidget(DirPanel);
    row->addWidget(BrowsePanel);

    VSplitter = makePanel(MainPanel, "VSplitter");
    VSplitter->setFixedWidth(3);
    row->addWidget(VSplitter);

    ViewPanel = makeBevel(MainPanel, "ViewPanel", QFrame::StyledPanel, QFrame::Sunken);
    auto* viewLayout = new QVBoxLayout(ViewPanel);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    ImgPanel = new TSpecImagePanel(ViewPanel);
    ImgPanel->setObjectName(QStringLiteral("ImgPanel"));
    ImgPanel->SetCenter(true);
    ImgPanel->SetAutoScroll(true);
    ImgPanel->HorzScrollBar()->SetTracking(true);
    ImgPanel->VertScrollBar()->SetTracking(true);
    // Lets the image panel take the keyboard focus by click as well as by Tab.
    ImgPanel->setFocusPolicy(Qt::StrongFocus);
    viewLayout->addWidget(ImgPanel);
    // The view gets the remaining width: in a window 448 pixels wide, 448 - 173 - 3 = 272 pixels.
    row->addWidget(ViewPanel, 1);

    setCentralWidget(central);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const int widths[3] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        // The last panel stretches over the spare width; the first two keep to the size they need,
        // at least 120 and 60 pixels.
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBar);

    SlideTimer = new TTimer(this);
    SlideTimer->SetEnabled(false);
    SlideTimer->SetInterval(3000);

    FormPlacement = std::make_unique<TFormPlacement>(this);
    BmManager = std::make_unique<TMRUManager>();

    // The window sees every key before the focused control.
    qApp->installEventFilter(this);
}

// Gives the fields their values before the settings are loaded. It writes the fields directly and
// not through the setters, so no widget changes here.
void TMainForm::InitFields()
{
    FSlideStartFile.clear();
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
    FSlideShow = FSlidePaused = false;
    FDragging = false;
    FDragX = FDragY = 0;
    FNoSave = false;
    FFullScreenStart = false;
}

// Brings the built window into its starting state. FFileInfo is created early because
// UpdateImageStatus reads it, and the command line comes last so that its switches override the
// settings and the restored placement.
void TMainForm::FormCreate()
{
    FormPlacement->SetIniFileName(SettingsFileName());
    FormPlacement->SetIniSection(QStringLiteral("Placement"));
    FormPlacement->RestoreFormPlacement();

    FFileInfo = std::make_unique<TImageFileInfo>();
    InitFields();
    ImgPanel->setCursor(ScreenCursor(crDragHand));
    ProgramList = std::make_unique<QStringList>();

    // While FApplying is set, a setter passes its value on even if it equals the default already
    // in the field. Without it, a setting equal to its default would never reach its widget.
    FApplying = true;
    LoadSettings();
    LoadBookmarks();
    FApplying = false;

    ApplyCharset();
    // A placement saved while minimized would otherwise start the window out of sight; the other
    // state bits, such as maximized, are kept.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    UpdateImageStatus();
    if (!FOptions.Parameters.isEmpty())
        HandleCommandLine();
}

void TMainForm::HandleCommandLine()
{
    const QStringList& params = FOptions.Parameters;
    // Needs at least one parameter, which FormCreate checks before the call.
    QString argument = params.first();
    bool slide = false;
    // Each switch is looked for among all the parameters, so its position does not matter, but its
    // letter case does.
    if (IsCmdSwitch(QStringLiteral("/fs"), params))
        FFullScreenStart = true;
    if (IsCmdSwitch(QStringLiteral("/s"), params))
        slide = true;
    if (IsCmdSwitch(QStringLiteral("/ds"), params))
        FNoSave = true;
    // Clears the minimized bit while adding the maximized one, so the two are never set together
    // here.
    if (IsCmdSwitch(QStringLiteral("/m"), params))
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    argument = LongName(argument);
    // Opening a file argument and turning the browser to a folder argument join here with the
    // image view's file loading and the directory list.
    Q_UNUSED(slide);
}

void TMainForm::StartIn(const QString& folder, bool slide)
{
    Q_UNUSED(folder);
    Q_UNUSED(slide);
    // Goes through the setters so that the fields follow the hidden widgets; a part that is
    // already hidden is left as it is.
    if (FPureCmdStart) {
        SetBrowserVisible(false);
        SetToolbarVisible(false);
        SetStatusbarVisible(false);
    }
}

void TMainForm::QuitAtOnce()
{
    // The window is never shown: the caller sees QuitRequested() and ends the program.
    FQuitAtOnce = true;
    setWindowState(Qt::WindowMinimized);
    // quit() ends only an event loop that is running, so a caller that has not started one has to
    // go by the flag.
    QApplication::quit();
}

// The filter goes first, so no key reaches a window that is being taken down. SaveAll runs while
// FFileInfo and ProgramList still exist, and is skipped after "/ds" or a full-screen start.
void TMainForm::FormDestroy()
{
    qApp->removeEventFilter(this);
    if (!FNoSave && !FFullScreenStart)
        SaveAll();
    FFileInfo.reset();
    ProgramList.reset();
}

void TMainForm::ApplyCharset()
{
    // Qt fonts carry no character set: the setting is kept and written back, nothing more.
}

// --- setters ----------------------------------------------------------------------------

namespace {

// The one form every setter has: nothing happens when the value is unchanged, unless the
// settings are being applied.
template <typename T>
bool takeValue(T& field, const T& value, bool applying)
{
    // Returns true when the caller should update its widget. A field that is true and gets true
    // again gives false normally, but true while the settings are applied.
    if (field == value && !applying)
        return false;
    field = value;
    return true;
}

}  // namespace

// The splitter goes with the browser, as it would have nothing to divide without it.
void TMainForm::SetBrowserVisible(bool value)
{
    if (!takeValue(FBrowserVisible, value, FApplying))
        return;
    VSplitter->setVisible(value);
    BrowsePanel->setVisible(value);
}

void TMainForm::SetToolbarVisible(bool value)
{
    if (!takeValue(FToolbarVisible, value, FApplying))
        return;
    ToolPanel->setVisible(value);
}

void TMainForm::SetStatusbarVisible(bool value)
{
    if (!takeValue(FStatusbarVisible, value, FApplying))
        return;
    StatusBar->setVisible(value);
}

void TMainForm::SetStretchImage(bool value)
{
    if (!takeValue(FStretchImage, value, FApplying))
        return;
    ImgPanel->SetStretch(value);
}

// Only stores the value; no widget is told of the change here.
void TMainForm::SetAnimateGIFs(bool value)
{
    takeValue(FAnimateGIFs, value, FApplying);
}

void TMainForm::SetCenterImage(bool value)
{
    if (!takeValue(FCenterImage, value, FApplying))
        return;
    ImgPanel->SetCenter(value);
}

void TMainForm::SetAutoSizeImage(bool value)
{
    if (!takeValue(FAutoSizeImage, value, FApplying))
        return;
    // Fitting and tiling exclude each other in this direction: tiling is switched off before the
    // fit is switched on. Switching the fit off leaves tiling as it is.
    if (value)
        SetTileImage(false);
    ImgPanel->SetFit(value);
}

void TMainForm::SetTileImage(bool value)
{
    if (!takeValue(FTileImage, value, FApplying))
        return;
    ImgPanel->SetTile(value);
}

void TMainForm::SetFlatButtons(bool value)
{
    takeValue(FFlatButtons, value, FApplying);
}

void TMainForm::SetShowHS(bool value)
{
    takeValue(FShowHS, value, FApplying);
}

void TMainForm::SetSortBy(int value)
{
    // The cast gives both arguments the field's type, which the template needs. Values from 0 to
    // 255 are kept unchanged; a larger one is reduced modulo 256.
    takeValue(FSortBy, static_cast<quint8>(value), FApplying);
}

void TMainForm::SetDetails(bool value)
{
    takeValue(FDetails, value, FApplying);
}

void TMainForm::SetExts(const QString& value)
{
    takeValue(FExts, value, FApplying);
}

// --- caption and status ------------------------------------------------------------------

void TMainForm::UpdateCaption()
{
    QString caption = QStringLiteral("Tessella");
    // A file name "a.png" gives "Tessella - a.png"; without one the program's name stands alone.
    if (!FFileInfo->FileName.isEmpty())
        caption += QStringLiteral(" - ") + FFileInfo->FileName;
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(QString());
}

// Needs FFileInfo and the picture to be up to date before the call. Empty information with a file
// name means a failed load and shows the error in bold; without a name all three texts stay empty.
// Otherwise the first panel shows the size, such as "640x480".
void TMainForm::UpdateImageStatus()
{
    UpdateCaption();
    QString texts[3];
    QFont font = StatusBar->font();
    if (FFileInfo->IsEmpty()) {
        // Drops the picture as well, so that no old image stays beside an error or an empty
        // status.
        ImgPanel->Picture()->SetGraphic(nullptr);
        font.setBold(true);
        if (!FFileInfo->FileName.isEmpty())
            texts[0] = QStringLiteral("Error loading image");
    } else {
        font.setBold(false);
        texts[0] = QStringLiteral("%1x%2").arg(ImgPanel->Picture()->Width()).arg(ImgPanel->Picture()->Height());
    }
    for (QLabel* panel : StatusPanels)
        panel->setFont(font);
    for (int i = 0; i < 3; ++i)
        StatusPanels[i]->setText(texts[i]);
}

// --- keys --------------------------------------------------------------------------------

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the filter once per widget it propagates through; the window looks at it
    // once, when it arrives at its first receiver.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // With no focused widget the window itself counts as the first receiver. Comparing the
        // top-level window keeps out keys meant for a dialog.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (watched == first && first->window() == this)
            FormKeyDown(static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) { QMainWindow::keyPressEvent(event); }

// Escape closes the window only while FCloseOnEscape is set; the result tells whether the key was
// used.
bool TMainForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && FCloseOnEscape) {
        close();
        return true;
    }
    return false;
}
