// The main window's layout, its commands with their menus and tool buttons, and the wiring of
// their events to the window's handlers.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

#include "app/KeyPreview.h"
#include "app/MainForm.h"
#include "app/ViewerController.h"
#include "app/ViewerPanel.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "widgets/FormPlacement.h"
#include "widgets/Panel.h"
#include "widgets/RecentListManager.h"
#include "widgets/Splitter.h"
#include "widgets/ToolbarButton97.h"

namespace {

// The parent owns the panel, and the two bevels come in the order inner, outer. Callers with a
// bevel pass the panel's frameWidth to columnLayout, so the contents stay clear of the frame.
TnfPanel* makePanel(QWidget* parent, const char* name, TPanelBevel inner, TPanelBevel outer)
{
    auto* panel = new TnfPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetBevelInner(inner);
    panel->SetBevelOuter(outer);
    return panel;
}

// Installs a vertical layout without gaps on parent; the same margin goes on all four sides.
QVBoxLayout* columnLayout(QWidget* parent, int margin)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

// The shape decides between a horizontal and a vertical line. No layout manages it, so the caller
// has to set its geometry.
QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A menu of the design's menu bar or a pop-up: its items in order, a null one for a separator.
QMenu* makeMenu(QMenu* menu, const char* name, std::initializer_list<QAction*> items)
{
    menu->setObjectName(QString::fromLatin1(name));
    // The menu does not take ownership of these actions: they belong to the window, which lets one
    // action appear in a menu and on a tool button.
    for (QAction* item : items) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    return menu;
}

// A submenu of a pop-up, whose own item is the design's item named name.
QAction* addSubmenu(QMenu* parent, const QString& caption, const char* name,
                    std::initializer_list<QAction*> items)
{
    // The submenu and its menu action get the same object name, so a search by name has to give
    // the type too. The action is what callers keep; its menu() leads back to the submenu.
    QMenu* submenu = makeMenu(parent->addMenu(caption), name, items);
    QAction* item = submenu->menuAction();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The separator is returned so that it can mark a place in a menu whose entries change, as the two
// bookmark submenus do.
QAction* addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

// The "&Image" menu shows "&Stretch" as the design has it: ticked with the mode but never
// enabled, while the tool button of the same command switches the mode. The menu draws that
// item disabled and lets neither a click nor a key trigger it from here.
class ImageMenu : public QMenu {
public:
    // The menu keeps a plain pointer to the action and does not own it. The action itself stays
    // enabled, since disabling it would switch off the tool button as well.
    ImageMenu(const QString& title, QWidget* parent, QAction* shownDisabled)
        : QMenu(title, parent),
          shownDisabled_(shownDisabled)
    {}

protected:
    // Changes the drawing and nothing else: the enabled and selected states are removed and the
    // disabled colours chosen, while the base class has already filled in the tick.
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        if (action == shownDisabled_) {
            option->state &= ~(QStyle::State_Enabled | QStyle::State_Selected);
            option->palette.setCurrentColorGroup(QPalette::Disabled);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release over the item is dropped before QMenu can trigger it. Outside any item
        // actionAt gives null, which differs from the action, so the release is handled as usual.
        if (actionAt(event->position().toPoint()) != shownDisabled_)
            QMenu::mouseReleaseEvent(event);
    }

    // Drops two kinds of key press: an activating key while the item is the active one, and the
    // item's own letter wherever the highlight is. Other keys, such as the arrows, reach QMenu.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool activates =
            activeAction() == shownDisabled_ && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                                                 key == Qt::Key_Space || key == Qt::Key_Select);
        // For "&Stretch" the mnemonic is Alt+S. Its key part, S, is compared with the pressed key,
        // because an open menu takes the bare letter. A caption without "&" gives an empty
        // sequence, which must not be indexed.
        const QKeySequence mnemonic = QKeySequence::mnemonic(shownDisabled_->text());
        const bool names = !mnemonic.isEmpty() && event->modifiers() == Qt::NoModifier &&
                           mnemonic[0].key() == Qt::Key(key);
        if (!activates && !names)
            QMenu::keyPressEvent(event);
    }

private:
    QAction* shownDisabled_;
};

}  // namespace

// Builds the window in an order its parts depend on: commands, tool bar, browser, view, status
// bar, bookmark manager, menus, and the connections last, because they reach into all the others.
void TMainForm::buildLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tessella"));
    // The tool buttons and menus below take these actions by pointer, so the actions have to exist
    // first.
    buildCommands();

    auto* central = new QWidget(this);
    QVBoxLayout* column = columnLayout(central, 0);
    buildToolPanel();
    // buildToolPanel creates the panel as a child of the window; here it moves into the central
    // widget that lays it out.
    ToolPanel->setParent(central);
    column->addWidget(ToolPanel);

    // MainPanel has to exist before buildBrowser and buildView, which create their panels inside
    // it. Its stretch of 1 gives it the height the tool bar leaves.
    MainPanel = makePanel(central, "MainPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    column->addWidget(MainPanel, 1);
    buildBrowser();
    buildView();
    VSplitter = new TaSplitter(Qt::Horizontal, MainPanel);
    VSplitter->setObjectName(QStringLiteral("VSplitter"));
    VSplitter->setPanes(BrowsePanel, ViewPanel, 0);
    VSplitter->setHandleWidth(3);
    VSplitter->SetTopLeftLimit(100);
    VSplitter->SetBottomRightLimit(100);
    VSplitter->setSizedPaneSize(173);
    columnLayout(MainPanel, 0)->addWidget(VSplitter);
    setCentralWidget(central);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // These are minimum widths, so a longer text can still widen its panel.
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

    FormPlacement = std::make_unique<TFormPlacement>(this);
    BmManager = new TMRUManager(this);
    BmManager->setObjectName(QStringLiteral("BmManager"));
    // UpdateAddBMItem compares the count with the same ten, and acceleratorOf turns the tenth
    // entry into "A".
    BmManager->SetCapacity(10);

    buildMenus();
    buildPopupMenus();
    // The design's client area is 448 x 331 below the menu bar.
    resize(448, 331 + menuBar()->sizeHint().height());
    // The handlers are connected before the list is loaded, so they are in place for signals
    // raised by that first listing.
    connectHandlers();
    // The list's design-time properties are all set: it lists the current folder.
    FileList->Loaded();
    // With the focus in the list, its Delete and Enter keys work from the start.
    FileList->setFocus();
}

// Creates the window's actions from one table. A new command needs a QAction pointer in the class
// and a row here; its handler is connected elsewhere, and its menu is built later.
void TMainForm::buildCommands()
{
    struct Command {
        // A pointer to member names the field of the window that receives the new action, so a
        // single loop can fill them all.
        QAction* TMainForm::*action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checkable;
        // Commands whose work arrives with later parts of the program start, and stay, off.
        bool enabled;
    };
    // An empty sequence leaves the action without a shortcut.
    const QKeySequence none;
    // Some commands that start disabled are switched on later, for example by connectBookmarks,
    // connectFileCommands and EnableImageCommands. Where two actions do the same work, such as
    // CopyItem and pCopyItem, one of them has the shortcut; Qt treats a key shared by two enabled
    // actions of a window as ambiguous and triggers neither.
    const Command commands[] = {
        {&TMainForm::FileCopyToItem, "FileCopyToItem", "&Copy to...", none, false, false},
        {&TMainForm::FileMoveToItem, "FileMoveToItem", "Mo&ve to...", none, false, false},
        {&TMainForm::FileRenameItem, "FileRenameItem", "Re&name...", none, false, false},
        {&TMainForm::FileDeleteItem, "FileDeleteItem", "&Delete...", none, false, false},
        {&TMainForm::ConvertItem, "ConvertItem", "C&onvert to...", none, false, false},
        {&TMainForm::FilePropItem, "FilePropItem", "Pr&operties", none, false, false},
        {&TMainForm::CloseOpenFileItem, "CloseOpenFileItem", "C&lose open file",
         Qt::CTRL | Qt::Key_X, false, true},
        {&TMainForm::ExitItem, "ExitItem", "E&xit", none, false, true},
        {&TMainForm::BrowserItem, "BrowserItem", "&Browser", Qt::CTRL | Qt::Key_W, true, true},
        {&TMainForm::ToolbarItem, "ToolbarItem", "&Toolbar", none, true, true},
        {&TMainForm::StatusbarItem, "StatusbarItem", "&Status Bar", none, true, true},
        {&TMainForm::FullScreenItem, "FullScreenItem", "F&ull screen", Qt::CTRL | Qt::Key_U, false,
         true},
        {&TMainForm::RefreshDirItem, "RefreshDirItem", "&Refresh Directory", Qt::Key_F5, false,
         true},
        {&TMainForm::OptionsItem, "OptionsItem", "&Options...", Qt::CTRL | Qt::Key_O, false, false},
        {&TMainForm::CopyItem, "CopyItem", "&Copy", Qt::CTRL | Qt::Key_C, false, true},
        {&TMainForm::StretchItem, "StretchItem", "&Stretch", none, true, true},
        {&TMainForm::AutoSizeItem, "AutoSizeItem", "&Auto Size", Qt::CTRL | Qt::Key_Z, true, true},
        {&TMainForm::TileItem, "TileItem", "&Tile", Qt::CTRL | Qt::Key_T, true, true},
        {&TMainForm::AnimateItem, "AnimateItem", "Animate &GIFs", none, true, true},
        {&TMainForm::SlideShowItem, "SlideShowItem", "&Run slide show", none, true, true},
        {&TMainForm::PrevItem, "PrevItem", "Previous", none, false, true},
        {&TMainForm::NextItem, "NextItem", "Next", none, false, true},
        {&TMainForm::AddBMItem, "AddBMItem", "&Add bookmark", Qt::CTRL | Qt::Key_D, false, false},
        {&TMainForm::ConfigureBMItem, "ConfigureBMItem", "&Configure...", Qt::CTRL | Qt::Key_B,
         false, false},
        {&TMainForm::LetterItem, "LetterItem", "&Feedback", none, false, true},
        {&TMainForm::WWWItem, "WWWItem", "WWW &Home page", none, false, true},
        {&TMainForm::AboutItem, "AboutItem", "&About...", none, false, true},
        {&TMainForm::CopyBrowseItem, "CopyBrowseItem", "&Browse...", none, false, false},
        {&TMainForm::CopyConfigureBmItem, "CopyConfigureBmItem", "&Configure Bookmarks...", none,
         false, false},
        {&TMainForm::MoveBrowseItem, "MoveBrowseItem", "&Browse...", none, false, false},
        {&TMainForm::MoveConfigureBmItem, "MoveConfigureBmItem", "&Configure Bookmarks...", none,
         false, false},
        {&TMainForm::RenameItem, "RenameItem", "Re&name...", none, false, false},
        {&TMainForm::DeleteItem, "DeleteItem", "&Delete...", none, false, false},
        {&TMainForm::AssoProgramItem, "AssoProgramItem", "&Associated program", none, false, false},
        {&TMainForm::ConfigureProgramsItem, "ConfigureProgramsItem", "&Configure Programs...", none,
         false, false},
        {&TMainForm::mRefreshDirItem, "mRefreshDirItem", "R&efresh directory", none, false, true},
        {&TMainForm::DetailsItem, "DetailsItem", "De&tails", none, true, true},
        {&TMainForm::byNameItem, "byNameItem", "by &Name", none, true, true},
        {&TMainForm::bySizeItem, "bySizeItem", "by &Size", none, true, true},
        {&TMainForm::byTypeItem, "byTypeItem", "by &Type", none, true, true},
        {&TMainForm::byDateItem, "byDateItem", "by &Date", none, true, true},
        {&TMainForm::PropItem, "PropItem", "Pr&operties", none, false, false},
        {&TMainForm::pCopyItem, "pCopyItem", "&Copy", none, false, false},
        {&TMainForm::pConvertItem, "pConvertItem", "Co&nvert to...", none, false, false},
        {&TMainForm::Rotate90Item, "Rotate90Item", "Rotate &90\u00b0 Clockwise", none, false,
         false},
        {&TMainForm::Rotate180Item, "Rotate180Item", "Rotate 18&0\u00b0", none, false, false},
        {&TMainForm::FlipItem, "FlipItem", "&Flip", none, false, false},
    };
    for (const Command& command : commands) {
        // The captions are read as UTF-8 because of the degree sign in the rotate commands; the
        // object names are plain ASCII.
        auto* action = new QAction(QString::fromUtf8(command.caption), this);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.shortcut);
        action->setCheckable(command.checkable);
        action->setEnabled(command.enabled);
        // Stores the action in the field its row names. Before this loop has run, these pointers
        // must not be used.
        this->*command.action = action;
    }
    // The browser, tool bar and status bar start visible, so their items start ticked. setChecked
    // does not emit triggered, the signal the handlers are connected to, so ticking an item from
    // code does not run its command.
    BrowserItem->setChecked(true);
    ToolbarItem->setChecked(true);
    StatusbarItem->setChecked(true);
    // Radio items: choosing the ticked one again leaves it ticked.
    auto* sortGroup = new QActionGroup(this);
    for (QAction* item : {byNameItem, bySizeItem, byTypeItem, byDateItem})
        sortGroup->addAction(item);
}

// Places the buttons by fixed coordinates instead of a layout. Buttons are bound to existing
// actions, so buildCommands must have run.
void TMainForm::buildToolPanel()
{
    ToolPanel = makePanel(this, "ToolPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    ToolPanel->SetFullRepaint(false);
    ToolPanel->SetEraseBackground(false);
    // The buttons start at 5 and are 25 high, so they end at 30 and leave 4 below.
    ToolPanel->setFixedHeight(34);
    MenuBevel = makeLine(ToolPanel, "MenuBevel", QFrame::HLine);
    // The line is given a large fixed width so that it need not follow the window's size; the
    // panel clips what sticks out.
    MenuBevel->setGeometry(0, 0, 4096, 2);

    struct Button {
        TToolbarButton97* TMainForm::*button;
        const char* name;
        int x;
        QAction* command;
        const char* hint;
    };
    // Buttons of a group touch, so x grows by the width of 25: 44, 69, 94, 119, 144. Between
    // groups there is a gap of 11 that holds a dividing line.
    const Button buttons[] = {
        {&TMainForm::BrowseBtn, "BrowseBtn", 8, BrowserItem, "File browser on/off"},
        {&TMainForm::CopyBtn, "CopyBtn", 44, CopyItem, "Copy"},
        {&TMainForm::StretchBtn, "StretchBtn", 69, StretchItem, "Stretch"},
        {&TMainForm::AutoSizeBtn, "AutoSizeBtn", 94, AutoSizeItem, "Auto Size"},
        {&TMainForm::TileBtn, "TileBtn", 119, TileItem, "Tile"},
        {&TMainForm::AnimateBtn, "AnimateBtn", 144, AnimateItem, "Animate GIFs"},
        {&TMainForm::PrevBtn, "PrevBtn", 180, PrevItem, "Previous"},
        {&TMainForm::NextBtn, "NextBtn", 205, NextItem, "Next"},
        {&TMainForm::SlideShowBtn, "SlideShowBtn", 230, SlideShowItem, "Run slide show"},
        {&TMainForm::FullScreenBtn, "FullScreenBtn", 255, FullScreenItem, "Full Screen"},
        {&TMainForm::OptionsBtn, "OptionsBtn", 291, OptionsItem, "Options"},
    };
    for (const Button& design : buttons) {
        // The hint is set on the action, from which the button takes its tool tip.
        design.command->setToolTip(QString::fromLatin1(design.hint));
        auto* button = new TToolbarButton97(ToolPanel);
        // The glyph's file name is this name without its last three letters, in lower case:
        // "AutoSizeBtn" leads to "autosize". A new button therefore needs a name ending in "Btn"
        // and a matching picture.
        button->setObjectName(QString::fromLatin1(design.name));
        // The button follows its action from here on: a click triggers it, and the action's tick
        // and enabled state show on the button without further code.
        button->setDefaultAction(design.command);
        // BrowseBtn shows ":/toolbar/browse.svg", and so on.
        button->SetGlyph(
            widgets::toolbarGlyph(QString::fromLatin1(design.name).chopped(3).toLower()));
        button->setGeometry(design.x, 5, 25, 25);
        this->*design.button = button;
    }

    S1 = makeLine(ToolPanel, "S1", QFrame::VLine);
    S2 = makeLine(ToolPanel, "S2", QFrame::VLine);
    S3 = makeLine(ToolPanel, "S3", QFrame::VLine);
    // Each line stands in a gap between groups: BrowseBtn ends at 8 + 25 = 33, S1 covers 38 to 40,
    // and CopyBtn begins at 44. Moving a group means moving its line too.
    S1->setGeometry(38, 5, 2, 25);
    S2->setGeometry(174, 5, 2, 25);
    S3->setGeometry(285, 5, 2, 25);
}

// Builds the left side: the file list above the folder list and drive box, with a splitter between
// them. The list is configured here but not filled; buildLayout calls Loaded once the handlers are
// connected.
void TMainForm::buildBrowser()
{
    BrowsePanel =
        makePanel(MainPanel, "BrowsePanel", TPanelBevel::bvRaised, TPanelBevel::bvLowered);

    FilePanel = makePanel(BrowsePanel, "FilePanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    FileList = new TQuickFileList(FilePanel);
    FileList->setObjectName(QStringLiteral("FileList"));
    // The watch is on by default; DoFileOperation pauses it while it works in the listed folder.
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
    // Only the position is set here; the controls get their sizes when their panel is resized.
    FileList->move(5, 5);

    DirPanel = makePanel(BrowsePanel, "DirPanel", TPanelBevel::bvNone, TPanelBevel::bvNone);
    DirListBox = new TaDirListBox(DirPanel);
    DirListBox->setObjectName(QStringLiteral("DirListBox"));
    DirListBox->SetShowHiddenDirs(false);
    DirListBox->SetShowSystemDirs(false);
    DriveComboBox = new TaDriveComboBox(DirPanel);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    // Links the drive box to the folder list, which therefore has to be created first.
    DriveComboBox->SetDirList(DirListBox);
    DirListBox->move(5, 1);
    // Moves the box sideways and keeps the height it already has.
    DriveComboBox->move(5, DriveComboBox->y());

    HSplitter = new TaSplitter(Qt::Vertical, BrowsePanel);
    HSplitter->setObjectName(QStringLiteral("HSplitter"));
    HSplitter->setPanes(FilePanel, DirPanel, 1);
    HSplitter->setHandleWidth(4);
    HSplitter->SetBoundLines(boundLine(TSplitterBoundLinesValues::blTop) |
                             boundLine(TSplitterBoundLinesValues::blBottom));
    HSplitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    HSplitter->SetTopLeftLimit(90);
    HSplitter->SetBottomRightLimit(90);
    HSplitter->setSizedPaneSize(167);
    // The frame's width serves as the margin, so the splitter does not cover the panel's bevel.
    columnLayout(BrowsePanel, BrowsePanel->frameWidth())->addWidget(HSplitter);
}

// Builds the right side: the image panel, its loading and the controller that steps through the
// list. It runs after buildBrowser because it uses FileList.
void TMainForm::buildView()
{
    ViewPanel = makePanel(MainPanel, "ViewPanel", TPanelBevel::bvNone, TPanelBevel::bvLowered);
    ViewPanel->SetNoCopyBitsWhenPosChanging(true);
    ViewPanel->SetEraseBackground(false);
    ImgPanel = app::createViewerPanel(ViewPanel);
    ImgPanel->SetTabStop(true);
    columnLayout(ViewPanel, ViewPanel->frameWidth())->addWidget(ImgPanel);
    // This reads both the image panel's loader and the file list's model, so neither may be
    // missing at this point.
    connectImageLoading();

    // The controller receives the image panel and four functions in place of the list itself: the
    // row count, the current row, a way to select a row, and a row's path.
    viewer_ = new app::ViewerController(*ImgPanel,
                                        {.count = [this] { return FileList->ItemCount(); },
                                         .current = [this] { return FileList->ItemIndex(); },
                                         .select =
                                             [this](int row) {
                                                 // NoLoadOnSelect is not raised here, unlike in
                                                 // DoFileOperation, so this selection is treated like
                                                 // one made by the user.
                                                 FileList->SetItemIndex(row);
                                                 FileList->MakeVisible(row, false);
                                             },
                                         .path = [this](int row) { return ItemPath(row); }},
                                        this);
    viewer_->setInterval(3000);
    // The rule is asked when needed and reads the field then, so a changed setting counts without
    // being passed on.
    viewer_->setRepeatRule([this] { return FRepeatSlideShow; });
}

void TMainForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->addMenu(
        makeMenu(new QMenu(QStringLiteral("&File"), bar), "FileMenu",
                 {FileCopyToItem, FileMoveToItem, FileRenameItem, FileDeleteItem, nullptr,
                  ConvertItem, nullptr, FilePropItem, CloseOpenFileItem, nullptr, ExitItem}));
    // A null entry becomes a separator, here and in the other menus.
    bar->addMenu(makeMenu(new QMenu(QStringLiteral("&View"), bar), "ViewMenu",
                          {BrowserItem, ToolbarItem, StatusbarItem, nullptr, FullScreenItem,
                           nullptr, RefreshDirItem, OptionsItem}));
    // StretchItem is listed like the others and also handed to the menu as the item to show
    // disabled.
    bar->addMenu(makeMenu(
        new ImageMenu(QStringLiteral("&Image"), bar, StretchItem), "ImageMenu",
        {CopyItem, StretchItem, AutoSizeItem, TileItem, AnimateItem, nullptr, SlideShowItem}));
    // RebuildBookmarksMenu finds this menu by its name and uses the result without a test, so the
    // name here and there must agree. The folders are added after these two entries.
    bar->addMenu(makeMenu(new QMenu(QStringLiteral("&Bookmarks"), bar), "BookmarksMenu",
                          {AddBMItem, ConfigureBMItem}));
    bar->addMenu(makeMenu(new QMenu(QStringLiteral("&Help"), bar), "HelpMenu",
                          {LetterItem, WWWItem, nullptr, AboutItem}));
}

// Builds the two pop-ups. The list's menu starts empty and is filled step by step, because its
// submenus have to be created in place between the plain items.
void TMainForm::buildPopupMenus()
{
    FileListMenu = makeMenu(new QMenu(this), "FileListMenu", {});
    CopyToItem =
        addSubmenu(FileListMenu, QStringLiteral("&Copy to"), "CopyToItem", {CopyBrowseItem});
    // RebuildBookmarkSubmenus relies on this arrangement: "Browse..." first, then the separator,
    // then "Configure Bookmarks...". Anything put between the first item and the separator is
    // deleted at the next rebuild.
    CopyBmSeparatorItem = addSeparator(CopyToItem->menu(), "CopyBmSeparatorItem");
    CopyToItem->menu()->addAction(CopyConfigureBmItem);
    MoveToItem =
        addSubmenu(FileListMenu, QStringLiteral("Mo&ve to"), "MoveToItem", {MoveBrowseItem});
    // The second submenu must keep the same arrangement, since one loop rebuilds both.
    MoveBmSeparatorItem = addSeparator(MoveToItem->menu(), "MoveBmSeparatorItem");
    MoveToItem->menu()->addAction(MoveConfigureBmItem);
    FileListMenu->addActions({RenameItem, DeleteItem});
    FileListMenu->addSeparator();
    RunWithItem =
        addSubmenu(FileListMenu, QStringLiteral("&Run With"), "RunWithItem", {AssoProgramItem});
    RunWithSeparatorItem = addSeparator(RunWithItem->menu(), "RunWithSeparatorItem");
    RunWithItem->menu()->addAction(ConfigureProgramsItem);
    FileListMenu->addSeparator();
    FileListMenu->addAction(mRefreshDirItem);
    FileListMenu->addSeparator();
    FileListMenu->addAction(DetailsItem);
    addSubmenu(FileListMenu, QStringLiteral("&Arrange Icons"), "ArrangeIconsItem",
               {byNameItem, bySizeItem, byTypeItem, byDateItem});
    FileListMenu->addSeparator();
    FileListMenu->addAction(PropItem);
    // Until the list's pop-up first opens, no row is chosen for the file commands.
    EnableFileItems(false);
    FileList->PopupMenu = FileListMenu;

    ImagePopupMenu =
        makeMenu(new QMenu(this), "ImagePopupMenu",
                 {pCopyItem, pConvertItem, nullptr, Rotate90Item, Rotate180Item, FlipItem});
    // With this policy Qt shows no menu itself but emits a signal. Its position is relative to the
    // panel, while popup expects screen coordinates, hence the mapping.
    ImgPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImgPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ImagePopupMenu->popup(ImgPanel->mapToGlobal(pos)); });
}

// Connects actions, lists and the viewer to the window's methods. It needs the finished menus,
// panels and bookmark manager, and runs once, since a second run would make each command act
// twice.
void TMainForm::connectHandlers()
{
    // Passing the window as context ends the connection when the window is destroyed, so a handler
    // does not run with a dead pointer.
    const auto onTrigger = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    onTrigger(CloseOpenFileItem, [this] { CloseOpenFile(); });
    onTrigger(ExitItem, [this] { close(); });
    // The toggles negate the window's own field, not the action's tick, which Qt has already
    // flipped when triggered arrives. Menu, tool button and shortcut thus take the same path.
    onTrigger(BrowserItem, [this] { SetBrowserVisible(!FBrowserVisible); });
    onTrigger(ToolbarItem, [this] { SetToolbarVisible(!FToolbarVisible); });
    onTrigger(StatusbarItem, [this] { SetStatusbarVisible(!FStatusbarVisible); });
    // Entering full screen passes on whether the slide show is running, as the double click on the
    // panel does below.
    onTrigger(FullScreenItem, [this] { ShowFullScreen(FSlideShow, false); });
    onTrigger(RefreshDirItem, [this] { RefreshDir(); });
    onTrigger(mRefreshDirItem, [this] { RefreshDir(); });
    onTrigger(StretchItem, [this] { SetStretchImage(!FStretchImage); });
    onTrigger(AutoSizeItem, [this] { SetAutoSizeImage(!FAutoSizeImage); });
    onTrigger(TileItem, [this] { SetTileImage(!FTileImage); });
    onTrigger(AnimateItem, [this] { SetAnimateGIFs(!FAnimateGIFs); });
    onTrigger(SlideShowItem, [this] { SetSlideShow(!FSlideShow); });
    onTrigger(PrevItem, [this] { PrevImage(); });
    onTrigger(NextItem, [this] { NextImage(); });
    onTrigger(LetterItem, [this] { LetterItemClick(); });
    onTrigger(WWWItem, [this] { WWWItemClick(); });
    onTrigger(AboutItem, [this] { AboutItemClick(); });
    onTrigger(DetailsItem, [this] { SetDetails(!FDetails); });
    // The position in this array is the column number handed to SetSortBy: byTypeItem stands third
    // and sends 2. Reordering the array changes what the items sort by.
    const QAction* sortItems[] = {byNameItem, bySizeItem, byTypeItem, byDateItem};
    for (int column = 0; column < 4; ++column)
        connect(sortItems[column], &QAction::triggered, this,
                [this, column] { SetSortBy(column); });
    connect(FileListMenu, &QMenu::aboutToShow, this, [this] { FileListMenuPopup(); });
    // Each of these four connects its own group of commands. They use objects made earlier, such
    // as ImagePopupMenu, FileList and BmManager.
    connectImageCommands();
    connectFileCommands();
    connectBookmarks();
    connectOptionsCommands();

    connect(FileList, &TCustomQuickListView::OnClick, this, [this] { FileListClick(); });
    connect(FileList, &TCustomQuickListView::OnItemIndexChange, this,
            [this] { FileListItemIndexChange(); });
    connect(FileList, &TQuickFileList::OnSort, this,
            [this](TQuickFileList*, TqColumn column) { FileListSort(column); });
    connect(DirListBox, &TaDirListBox::OnChange, this, [this] { DirListBoxChange(); });
    connect(DirListBox, &TaDirListBox::OnDirError, this,
            [this](TaDirListBox*, const QString& dir) { DirListBoxDirError(dir); });
    // This is a function the box calls directly, not a signal connection, because retry is a
    // reference through which the handler gives its answer.
    DirListBox->OnDriveError = [this](TaDirListBox&, const QString& drive, bool& retry) {
        DirListBoxDriveError(drive, retry);
    };

    // When the controller reports the end of a slide show, the window goes through the same method
    // as the menu item, which takes the new state as its argument.
    connect(viewer_, &app::ViewerController::finished, this, [this] { SetSlideShow(false); });
    connect(viewer_, &app::ViewerController::panelDoubleClicked, this,
            [this] { ShowFullScreen(FSlideShow, false); });
    // The preview hands key presses to FormKeyDown and passes its answer back; key releases go to
    // FormKeyUp, whose call returns nothing.
    keyPreview_ = new app::KeyPreview(
        *this, [this](QKeyEvent& key) { return FormKeyDown(key); },
        [this](QKeyEvent& key) { FormKeyUp(key); });
    // The image panel's own keys come after the window's; the browser's panels lay out their
    // controls when resized.
    for (QWidget* watched : {static_cast<QWidget*>(ImgPanel), static_cast<QWidget*>(FilePanel),
                             static_cast<QWidget*>(DirPanel)})
        watched->installEventFilter(this);
}
