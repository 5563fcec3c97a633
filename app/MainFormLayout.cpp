// The main window's layout, menus and tool buttons, and the wiring of their events to the
// window's handlers.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/MainForm.h"
#include "app/ViewerPanel.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/Timer.h"
#include "widgets/FormPlacement.h"
#include "widgets/Panel.h"
#include "widgets/RecentListManager.h"
#include "widgets/Splitter.h"
#include "widgets/ToolbarButton97.h"

namespace {

TnfPanel* makePanel(QWidget* parent, const char* name, TPanelBevel inner, TPanelBevel outer)
{
    auto* panel = new TnfPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetBevelInner(inner);
    panel->SetBevelOuter(outer);
    return panel;
}

QVBoxLayout* columnLayout(QWidget* parent, int margin)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QAction* addItem(QMenu* menu, const QString& caption, const char* name,
                 const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QAction* addCheckItem(QMenu* menu, const QString& caption, const char* name,
                      const QKeySequence& shortcut = {})
{
    QAction* action = addItem(menu, caption, name, shortcut);
    action->setCheckable(true);
    return action;
}

// A command whose work arrives with a later part of the program: shown where it belongs, but
// not offered yet.
QAction* addPendingItem(QMenu* menu, const QString& caption, const char* name,
                        const QKeySequence& shortcut = {})
{
    QAction* action = addItem(menu, caption, name, shortcut);
    action->setEnabled(false);
    return action;
}

}  // namespace

void TMainForm::BuildLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tessella"));

    auto* central = new QWidget(this);
    QVBoxLayout* column = columnLayout(central, 0);
    BuildToolPanel();
    ToolPanel->setParent(central);
    column->addWidget(ToolPanel);

    MainPanel = makePanel(central, "MainPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    auto* row = new QHBoxLayout(MainPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addWidget(MainPanel, 1);
    BuildBrowser();
    BuildView();
    row->addWidget(BrowsePanel);
    row->addWidget(VSplitter);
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
        // The last panel takes the rest of the bar.
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(StatusBar);

    SlideTimer = new TTimer(this);
    SlideTimer->SetEnabled(false);
    SlideTimer->SetInterval(3000);
    FormPlacement = std::make_unique<TFormPlacement>(this);
    BmManager = std::make_unique<TMRUManager>();
    BmManager->SetCapacity(10);

    BuildMenus();
    BuildPopupMenus();
    // The design's client area is 448 x 331 below the menu bar.
    resize(448, 331 + menuBar()->sizeHint().height());
    ConnectHandlers();
    // The list's design-time properties are all set: it lists the current folder.
    FileList->Loaded();
    FileList->setFocus();
}

void TMainForm::BuildToolPanel()
{
    ToolPanel = makePanel(this, "ToolPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    ToolPanel->SetFullRepaint(false);
    ToolPanel->SetEraseBackground(false);
    ToolPanel->setFixedHeight(34);
    MenuBevel = makeLine(ToolPanel, "MenuBevel", QFrame::HLine);
    MenuBevel->setGeometry(0, 0, 4096, 2);

    struct ButtonDesign {
        TToolbarButton97** button;
        const char* name;
        int x;
        const char* hint;
        bool toggle;
    };
    const ButtonDesign buttons[] = {
        {&BrowseBtn, "BrowseBtn", 8, "File browser on/off", true},
        {&CopyBtn, "CopyBtn", 44, "Copy", false},
        {&StretchBtn, "StretchBtn", 69, "Stretch", true},
        {&AutoSizeBtn, "AutoSizeBtn", 94, "Auto Size", true},
        {&TileBtn, "TileBtn", 119, "Tile", true},
        {&AnimateBtn, "AnimateBtn", 144, "Animate GIFs", true},
        {&PrevBtn, "PrevBtn", 180, "Previous", false},
        {&NextBtn, "NextBtn", 205, "Next", false},
        {&SlideShowBtn, "SlideShowBtn", 230, "Run slide show", true},
        {&FullScreenBtn, "FullScreenBtn", 255, "Full Screen", false},
        {&OptionsBtn, "OptionsBtn", 291, "Options", false},
    };
    int group = 0;
    for (const ButtonDesign& design : buttons) {
        auto* button = new TToolbarButton97(ToolPanel);
        button->setObjectName(QString::fromLatin1(design.name));
        button->setGeometry(design.x, 5, 25, 25);
        button->SetHint(QString::fromLatin1(design.hint));
        if (design.toggle) {
            // A group of its own: a plain on/off switch.
            button->SetGroupIndex(++group);
            button->SetAllowAllUp(true);
        }
        // BrowseBtn shows ":/toolbar/browse.svg", and so on.
        const QString glyph = QString::fromLatin1(design.name).chopped(3).toLower();
        button->SetGlyph(QIcon(QStringLiteral(":/toolbar/%1.svg").arg(glyph)));
        *design.button = button;
    }
    BrowseBtn->SetDown(true);
    // Copying to the clipboard and the options dialog arrive with later parts of the program.
    CopyBtn->setEnabled(false);
    OptionsBtn->setEnabled(false);

    S1 = makeLine(ToolPanel, "S1", QFrame::VLine);
    S2 = makeLine(ToolPanel, "S2", QFrame::VLine);
    S3 = makeLine(ToolPanel, "S3", QFrame::VLine);
    S1->setGeometry(38, 5, 2, 25);
    S2->setGeometry(174, 5, 2, 25);
    S3->setGeometry(285, 5, 2, 25);
}

void TMainForm::BuildBrowser()
{
    BrowsePanel =
        makePanel(MainPanel, "BrowsePanel", TPanelBevel::bvRaised, TPanelBevel::bvLowered);
    BrowsePanel->setFixedWidth(173);
    QVBoxLayout* column = columnLayout(BrowsePanel, BrowsePanel->FrameWidth());

    FilePanel = makePanel(BrowsePanel, "FilePanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    FileList = new TQuickFileList(FilePanel);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->move(5, 5);
    FileList->SetDirWatchEnable(true);
    FileList->SetDisplayDirectory(false);
    FileList->SetDisplayParentDir(false);
    FileList->SetDrawSortSign(true);
    FileList->SetFileTypes(fileTypeSet({ftArchive, ftReadonly}));
    FileList->SetMask(QStringLiteral("!.!"));
    FileList->SetSortColumn(clName);
    FileList->SetReadOnly(true);
    FileList->SetHideSelection(false);
    FileList->SetViewStyle(vsReport);

    HSplitter = new TaSplitter(BrowsePanel);
    HSplitter->setObjectName(QStringLiteral("HSplitter"));
    HSplitter->SetAlign(TAlign::alBottom);
    HSplitter->setFixedHeight(4);
    HSplitter->SetBoundLines(BoundLine(TSplitterBoundLinesValues::blTop) |
                             BoundLine(TSplitterBoundLinesValues::blBottom));
    HSplitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    HSplitter->SetTopLeftLimit(90);
    HSplitter->SetBottomRightLimit(90);

    DirPanel = makePanel(BrowsePanel, "DirPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    DirPanel->setFixedHeight(167);
    DirListBox = new TaDirListBox(DirPanel);
    DirListBox->setObjectName(QStringLiteral("DirListBox"));
    DirListBox->move(5, 1);
    DirListBox->SetShowHiddenDirs(false);
    DirListBox->SetShowSystemDirs(false);
    DriveComboBox = new TaDriveComboBox(DirPanel);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    DriveComboBox->move(5, DriveComboBox->y());
    DriveComboBox->SetDirList(DirListBox);

    column->addWidget(FilePanel, 1);
    column->addWidget(HSplitter);
    column->addWidget(DirPanel);

    VSplitter = new TaSplitter(MainPanel);
    VSplitter->setObjectName(QStringLiteral("VSplitter"));
    VSplitter->SetAlign(TAlign::alLeft);
    VSplitter->setFixedWidth(3);
    VSplitter->SetTopLeftLimit(100);
    VSplitter->SetBottomRightLimit(100);
}

void TMainForm::BuildView()
{
    ViewPanel = makePanel(MainPanel, "ViewPanel", TPanelBevel::bvNone, TPanelBevel::bvLowered);
    ViewPanel->SetNoCopyBitsWhenPosChanging(true);
    ViewPanel->SetEraseBackground(false);
    QVBoxLayout* column = columnLayout(ViewPanel, ViewPanel->FrameWidth());
    ImgPanel = CreateViewerPanel(ViewPanel);
    ImgPanel->SetJPEGQuality(80);
    ImgPanel->SetJPEGSmooth(0);
    ImgPanel->SetPNGInterlaced(false);
    ImgPanel->SetTIFFCompression(coLZW);
    ImgPanel->SetTIFFAppend(false);
    ImgPanel->SetTabStop(true);
    column->addWidget(ImgPanel);
}

void TMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addPendingItem(file, QStringLiteral("&Copy to..."), "CopyToMainItem");
    addPendingItem(file, QStringLiteral("Mo&ve to..."), "MoveToMainItem");
    addPendingItem(file, QStringLiteral("Re&name..."), "RenameMainItem");
    addPendingItem(file, QStringLiteral("&Delete..."), "DeleteMainItem");
    file->addSeparator();
    addPendingItem(file, QStringLiteral("C&onvert to..."), "ConvertItem");
    file->addSeparator();
    addPendingItem(file, QStringLiteral("Pr&operties"), "PropMainItem");
    CloseOpenFileItem = addItem(file, QStringLiteral("C&lose open file"), "CloseOpenFileItem",
                                QKeySequence(Qt::CTRL | Qt::Key_X));
    file->addSeparator();
    QAction* exitItem = addItem(file, QStringLiteral("E&xit"), "ExitItem");
    connect(CloseOpenFileItem, &QAction::triggered, this, [this] { CloseOpenFile(); });
    connect(exitItem, &QAction::triggered, this, [this] { close(); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    BrowserItem = addCheckItem(view, QStringLiteral("&Browser"), "BrowserItem",
                               QKeySequence(Qt::CTRL | Qt::Key_W));
    ToolbarItem = addCheckItem(view, QStringLiteral("&Toolbar"), "ToolbarItem");
    StatusbarItem = addCheckItem(view, QStringLiteral("&Status Bar"), "StatusbarItem");
    view->addSeparator();
    QAction* fullScreenItem = addItem(view, QStringLiteral("F&ull screen"), "FullScreenItem",
                                      QKeySequence(Qt::CTRL | Qt::Key_U));
    view->addSeparator();
    QAction* refreshItem = addItem(view, QStringLiteral("&Refresh Directory"), "RefreshDirItem",
                                   QKeySequence(Qt::Key_F5));
    addPendingItem(view, QStringLiteral("&Options..."), "OptionsItem",
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    BrowserItem->setChecked(true);
    ToolbarItem->setChecked(true);
    StatusbarItem->setChecked(true);
    connect(BrowserItem, &QAction::triggered, this,
            [this] { SetBrowserVisible(!FBrowserVisible); });
    connect(ToolbarItem, &QAction::triggered, this,
            [this] { SetToolbarVisible(!FToolbarVisible); });
    connect(StatusbarItem, &QAction::triggered, this,
            [this] { SetStatusbarVisible(!FStatusbarVisible); });
    connect(fullScreenItem, &QAction::triggered, this,
            [this] { ShowFullScreen(FSlideShow, false); });
    connect(refreshItem, &QAction::triggered, this, [this] { RefreshDir(); });

    QMenu* image = bar->addMenu(QStringLiteral("&Image"));
    addPendingItem(image, QStringLiteral("&Copy"), "CopyItem", QKeySequence(Qt::CTRL | Qt::Key_C));
    StretchItem = addCheckItem(image, QStringLiteral("&Stretch"), "StretchItem");
    StretchItem->setEnabled(false);
    AutoSizeItem = addCheckItem(image, QStringLiteral("&Auto Size"), "AutoSizeItem",
                                QKeySequence(Qt::CTRL | Qt::Key_Z));
    TileItem = addCheckItem(image, QStringLiteral("&Tile"), "TileItem",
                            QKeySequence(Qt::CTRL | Qt::Key_T));
    AnimateItem = addCheckItem(image, QStringLiteral("Animate &GIFs"), "AnimateItem");
    image->addSeparator();
    SlideShowItem = addCheckItem(image, QStringLiteral("&Run slide show"), "SlideShowItem");
    connect(AutoSizeItem, &QAction::triggered, this, [this] { SetAutoSizeImage(!FAutoSizeImage); });
    connect(TileItem, &QAction::triggered, this, [this] { SetTileImage(!FTileImage); });
    connect(AnimateItem, &QAction::triggered, this, [this] { SetAnimateGIFs(!FAnimateGIFs); });
    connect(SlideShowItem, &QAction::triggered, this, [this] { SetSlideShow(!FSlideShow); });

    QMenu* bookmarks = bar->addMenu(QStringLiteral("&Bookmarks"));
    addPendingItem(bookmarks, QStringLiteral("&Add bookmark"), "AddBmItem",
                   QKeySequence(Qt::CTRL | Qt::Key_D));
    addPendingItem(bookmarks, QStringLiteral("&Configure..."), "BmCfgItem",
                   QKeySequence(Qt::CTRL | Qt::Key_B));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* letterItem = addItem(help, QStringLiteral("&Feedback"), "LetterItem");
    QAction* wwwItem = addItem(help, QStringLiteral("WWW &Home page"), "WWWItem");
    help->addSeparator();
    QAction* aboutItem = addItem(help, QStringLiteral("&About..."), "AboutItem");
    connect(letterItem, &QAction::triggered, this, [this] { LetterItemClick(); });
    connect(wwwItem, &QAction::triggered, this, [this] { WWWItemClick(); });
    connect(aboutItem, &QAction::triggered, this, [this] { AboutItemClick(); });
}

void TMainForm::BuildPopupMenus()
{
    FileListMenu = new QMenu(this);
    FileListMenu->setObjectName(QStringLiteral("FileListMenu"));
    QMenu* copyTo = FileListMenu->addMenu(QStringLiteral("&Copy to"));
    addPendingItem(copyTo, QStringLiteral("&Browse..."), "CopyBrowseItem");
    copyTo->addSeparator();
    addPendingItem(copyTo, QStringLiteral("&Configure Bookmarks..."), "CopyBmCfgItem");
    CopyToItem = copyTo->menuAction();
    CopyToItem->setObjectName(QStringLiteral("CopyToItem"));
    QMenu* moveTo = FileListMenu->addMenu(QStringLiteral("Mo&ve to"));
    addPendingItem(moveTo, QStringLiteral("&Browse..."), "MoveBrowseItem");
    moveTo->addSeparator();
    addPendingItem(moveTo, QStringLiteral("&Configure Bookmarks..."), "MoveBmCfgItem");
    MoveToItem = moveTo->menuAction();
    MoveToItem->setObjectName(QStringLiteral("MoveToItem"));
    RenameItem = addPendingItem(FileListMenu, QStringLiteral("Re&name..."), "RenameItem");
    DeleteItem = addPendingItem(FileListMenu, QStringLiteral("&Delete..."), "DeleteItem");
    FileListMenu->addSeparator();
    QMenu* runWith = FileListMenu->addMenu(QStringLiteral("&Run With"));
    addPendingItem(runWith, QStringLiteral("&Associated program"), "AssociatedItem");
    runWith->addSeparator();
    addPendingItem(runWith, QStringLiteral("&Configure Programs..."), "ProgCfgItem");
    RunWithItem = runWith->menuAction();
    RunWithItem->setObjectName(QStringLiteral("RunWithItem"));
    FileListMenu->addSeparator();
    QAction* refresh =
        addItem(FileListMenu, QStringLiteral("R&efresh directory"), "mRefreshDirItem");
    FileListMenu->addSeparator();
    DetailsItem = addCheckItem(FileListMenu, QStringLiteral("De&tails"), "DetailsItem");
    QMenu* arrange = FileListMenu->addMenu(QStringLiteral("&Arrange Icons"));
    auto* sortGroup = new QActionGroup(arrange);
    byNameItem = addCheckItem(arrange, QStringLiteral("by &Name"), "byNameItem");
    bySizeItem = addCheckItem(arrange, QStringLiteral("by &Size"), "bySizeItem");
    byTypeItem = addCheckItem(arrange, QStringLiteral("by &Type"), "byTypeItem");
    byDateItem = addCheckItem(arrange, QStringLiteral("by &Date"), "byDateItem");
    sortGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* item : {byNameItem, bySizeItem, byTypeItem, byDateItem})
        sortGroup->addAction(item);
    FileListMenu->addSeparator();
    PropItem = addPendingItem(FileListMenu, QStringLiteral("Pr&operties"), "PropItem");
    connect(refresh, &QAction::triggered, this, [this] { RefreshDir(); });
    connect(DetailsItem, &QAction::triggered, this, [this] { SetDetails(!FDetails); });
    const QAction* sortItems[] = {byNameItem, bySizeItem, byTypeItem, byDateItem};
    for (int column = 0; column < 4; ++column)
        connect(sortItems[column], &QAction::triggered, this,
                [this, column] { SetSortBy(column); });
    connect(FileListMenu, &QMenu::aboutToShow, this, [this] { FileListMenuPopup(); });
    FileList->PopupMenu = FileListMenu;

    ImagePopupMenu = new QMenu(this);
    ImagePopupMenu->setObjectName(QStringLiteral("ImagePopupMenu"));
    addPendingItem(ImagePopupMenu, QStringLiteral("&Copy"), "pCopyItem");
    addPendingItem(ImagePopupMenu, QStringLiteral("Co&nvert to..."), "pConvertItem");
    ImagePopupMenu->addSeparator();
    addPendingItem(ImagePopupMenu, QString::fromUtf8("Rotate &90\u00b0 Clockwise"), "Rotate90Item");
    addPendingItem(ImagePopupMenu, QString::fromUtf8("Rotate 18&0\u00b0"), "Rotate180Item");
    addPendingItem(ImagePopupMenu, QStringLiteral("&Flip"), "FlipItem");
    ImgPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImgPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ImagePopupMenu->popup(ImgPanel->mapToGlobal(pos)); });
}

void TMainForm::ConnectHandlers()
{
    BrowseBtn->OnClick = [this](TToolbarButton97&) { SetBrowserVisible(!FBrowserVisible); };
    StretchBtn->OnClick = [this](TToolbarButton97&) { SetStretchImage(!FStretchImage); };
    AutoSizeBtn->OnClick = [this](TToolbarButton97&) { SetAutoSizeImage(!FAutoSizeImage); };
    TileBtn->OnClick = [this](TToolbarButton97&) { SetTileImage(!FTileImage); };
    AnimateBtn->OnClick = [this](TToolbarButton97&) { SetAnimateGIFs(!FAnimateGIFs); };
    PrevBtn->OnClick = [this](TToolbarButton97&) { PrevImage(); };
    NextBtn->OnClick = [this](TToolbarButton97&) { NextImage(); };
    SlideShowBtn->OnClick = [this](TToolbarButton97&) { SetSlideShow(SlideShowBtn->Down()); };
    FullScreenBtn->OnClick = [this](TToolbarButton97&) { ShowFullScreen(FSlideShow, false); };

    connect(FileList, &TCustomQuickListView::OnClick, this, [this] { FileListClick(); });
    connect(FileList, &TCustomQuickListView::OnItemIndexChange, this,
            [this] { FileListItemIndexChange(); });
    connect(FileList, &TQuickFileList::OnSort, this,
            [this](TQuickFileList*, TqColumn column) { FileListSort(column); });
    connect(DirListBox, &TaDirListBox::OnChange, this, [this] { DirListBoxChange(); });
    connect(DirListBox, &TaDirListBox::OnDirError, this,
            [this](TaDirListBox*, const QString& dir) { DirListBoxDirError(dir); });
    DirListBox->OnDriveError = [this](TaDirListBox&, const QString& drive, bool& retry) {
        DirListBoxDriveError(drive, retry);
    };
    connect(SlideTimer, &TTimer::OnTimer, this, [this] { SlideTimerTimer(); });

    // One application-wide filter: the window sees every key before the focused control, and the
    // panels' resizes and the image's mouse events. A filter on a panel as well would hand it
    // each of those events twice (Alt+F5 would toggle twice and so do nothing).
    qApp->installEventFilter(this);
}
