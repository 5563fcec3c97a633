/*
 * Runs the full-screen view as one modal session. RunFullScreen copies the folder's names and the
 * index into the form, shows the first picture, runs the form and hands back the last index and
 * the way it ended. Menu, keys, mouse and slide show all step through the viewer controller, which
 * changes FCurIndex by callback and calls ShowCurrent; the load's result then arrives in
 * ImageLoaded.
 */
#include "app/FullScreenForm.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include "app/KeyPreview.h"
#include "app/OpenFileEvent.h"
#include "app/ViewerController.h"
#include "app/ViewerPanel.h"
#include "display/CodecImagePanel.h"
#include "document/ImageFileInfo.h"
#include "document/PictureReaders.h"
#include "widgets/MessageDialogs.h"
#include "widgets/ScreenCursors.h"

TFullScreenForm::TFullScreenForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("FullScreen"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The selector names the form's class, so the black background is not applied to the menu or
    // other child widgets.
    setStyleSheet(QStringLiteral("TFullScreenForm { background: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ImgPanel = app::createViewerPanel(this);
    // Fit and tile start off to agree with FAutoSizeImage and FTileImage. Their setters return
    // early on an unchanged value, so a panel that started differently would stay out of step.
    ImgPanel->SetStretch(false);
    ImgPanel->SetFit(false);
    ImgPanel->SetTile(false);
    layout->addWidget(ImgPanel);

    // The controller keeps no list of its own here: it asks for count, index and path through
    // these callbacks. The index is stored before ShowCurrent runs, because ShowCurrent reads it.
    viewer_ = new app::ViewerController(*ImgPanel,
                                        {.count = [this] { return int(FNames.size()); },
                                         .current = [this] { return FCurIndex; },
                                         .select =
                                             [this](int row) {
                                                 FCurIndex = row;
                                                 ShowCurrent();
                                             },
                                         .path =
                                             [this](int row) {
                                                 // With three names, rows 0 to 2 give a path, while
                                                 // -1 and 3 give an empty string.
                                                 return row >= 0 && row < FNames.size()
                                                            ? FFolder + FNames[row]
                                                            : QString();
                                             }},
                                        this);
    connect(&ImgPanel->Loader(), &document::ImageLoader::finished, this,
            [this](document::LoadOutcome outcome) { ImageLoaded(outcome); });
    // A starting value only; RunFullScreen sets the caller's interval before the view is shown.
    viewer_->setInterval(500);
    connect(viewer_, &app::ViewerController::panelDoubleClicked, this, [this] { reject(); });
    // The preview sees Escape before QDialog does, whose own handling would end the view with a
    // plain reject. Key releases need no action.
    keyPreview_ = new app::KeyPreview(
        *this, [this](QKeyEvent& key) { return FormKeyDown(key); }, [](QKeyEvent&) {});
    buildPopupMenu();

    FFileInfo = std::make_unique<TImageFileInfo>();
    ImgPanel->setCursor(widgets::screenCursor(crDragHand));
}

// Defined here, where TImageFileInfo is a complete type, as the unique_ptr member needs for its
// deletion.
TFullScreenForm::~TFullScreenForm() = default;

// The items call the same setters and steps as the keys. A checkable item flips its own mark when
// clicked, but the new value is taken from the form's field and the setter then sets the mark to
// match. setChecked does not emit triggered, so this does not loop.
void TFullScreenForm::buildPopupMenu()
{
    FullScreenPopupMenu = new QMenu(this);
    FullScreenPopupMenu->setObjectName(QStringLiteral("FullScreenPopupMenu"));
    const auto addItem = [this](const char* caption, const char* name, bool checkable) {
        QAction* item = FullScreenPopupMenu->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(checkable);
        return item;
    };
    NextItem = addItem("&Next", "NextItem", false);
    PrevItem = addItem("&Previous", "PrevItem", false);
    SlideShowItem = addItem("&Slide show", "SlideShowItem", true);
    NormalModeItem = addItem("&Normal mode", "NormalModeItem", false);
    FullScreenPopupMenu->addSeparator();
    AutoSizeItem = addItem("Auto Size", "AutoSizeItem", true);
    AutoSizeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    TileItem = addItem("Tile", "TileItem", true);
    TileItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    ExitSepItem = FullScreenPopupMenu->addSeparator();
    ExitSepItem->setObjectName(QStringLiteral("ExitSepItem"));
    ExitItem = addItem("Exit", "ExitItem", false);
    // The shortcuts work while the menu is closed too.
    addAction(AutoSizeItem);
    addAction(TileItem);

    connect(NextItem, &QAction::triggered, this, [this] { NextImage(); });
    connect(PrevItem, &QAction::triggered, this, [this] { PrevImage(); });
    connect(SlideShowItem, &QAction::triggered, this, [this] { SetSlideShow(!FSlideShow); });
    connect(NormalModeItem, &QAction::triggered, this, [this] { reject(); });
    connect(AutoSizeItem, &QAction::triggered, this, [this] { SetAutoSizeImage(!FAutoSizeImage); });
    connect(TileItem, &QAction::triggered, this, [this] { SetTileImage(!FTileImage); });
    connect(ExitItem, &QAction::triggered, this, [this] { done(mrAbort); });
    connect(FullScreenPopupMenu, &QMenu::aboutToShow, this, [this] { FullScreenPopupMenuPopup(); });
    ImgPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is relative to the panel, while popup expects screen coordinates.
    connect(ImgPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FullScreenPopupMenu->popup(ImgPanel->mapToGlobal(pos)); });
}

// Runs just before the menu opens, so the two items follow the index as it is then. With five
// names, index 4 disables Next and index 0 disables Previous; with no names and index -1 both are
// disabled.
void TFullScreenForm::FullScreenPopupMenuPopup()
{
    PrevItem->setEnabled(FCurIndex > 0);
    NextItem->setEnabled(FCurIndex < FNames.size() - 1);
}

// An index of -1 means there is no current name, and the panel is left alone. An index past the
// end of the list starts a load with an empty path.
void TFullScreenForm::ShowCurrent()
{
    if (FCurIndex == -1)
        return;
    const QString path = FCurIndex < FNames.size() ? FFolder + FNames[FCurIndex] : QString();
    ImgPanel->StartLoadImageFile(path);
}

void TFullScreenForm::ImageLoaded(document::LoadOutcome outcome)
{
    // A refused load leaves the earlier file information in place. Every outcome other than Loaded
    // clears the picture, so the previous image does not stay on the screen under the new index.
    if (outcome != document::LoadOutcome::Refused)
        *FFileInfo = ImgPanel->shownDocument()->fileInfo();
    if (outcome != document::LoadOutcome::Loaded)
        ImgPanel->Picture()->SetGraphic(nullptr);
}

void TFullScreenForm::NextImage() { viewer_->next(); }

void TFullScreenForm::PrevImage() { viewer_->previous(); }

// The slide show's state is held in the field, the menu mark and the controller; changing it only
// through here keeps the three in step.
void TFullScreenForm::SetSlideShow(bool value)
{
    if (FSlideShow == value)
        return;
    FSlideShow = value;
    SlideShowItem->setChecked(value);
    viewer_->setRunning(value);
}

void TFullScreenForm::SetAutoSizeImage(bool value)
{
    if (FAutoSizeImage == value)
        return;
    FAutoSizeImage = value;
    AutoSizeItem->setChecked(value);
    ImgPanel->SetFit(value);
}

void TFullScreenForm::SetTileImage(bool value)
{
    if (FTileImage == value)
        return;
    FTileImage = value;
    TileItem->setChecked(value);
    ImgPanel->SetTile(value);
}

// Returns true for a key that is used up. Up and Down therefore step through the pictures before a
// focused control can use them, and T or Z without Ctrl goes on to it.
bool TFullScreenForm::FormKeyDown(QKeyEvent& event)
{
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Escape:
        // The Exit item is visible only when the view was opened with the aborted flag set, so its
        // visibility also decides how Escape ends the view.
        if (ExitItem->isVisible())
            done(mrAbort);
        else
            reject();
        return true;
    case Qt::Key_Up:
        PrevImage();
        return true;
    case Qt::Key_Down:
        NextImage();
        return true;
    case Qt::Key_T:
        if (ctrl) {
            SetTileImage(!FTileImage);
            return true;
        }
        return false;
    case Qt::Key_Z:
        if (ctrl) {
            SetAutoSizeImage(!FAutoSizeImage);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TFullScreenForm::event(QEvent* event)
{
    // Returning true marks the event as handled. While this view is the active modal window, the
    // DDE server sends its requests here and not to the main window.
    if (event->type() == WM_OPENFILE)
        return true;
    return QDialog::event(event);
}

void RunFullScreen(const QString& folder, const QStringList& names, int& index, TColor color,
                   TCrImagePanel& mainPanel, bool& aborted, int slideInterval, bool slideShow)
{
    TFullScreenForm form;
    form.FFolder = folder;
    form.FNames = names;
    form.FCurIndex = index;
    // Set before any load, since some pictures are drawn on the panel's colour.
    form.ImgPanel->SetColor(color);

    // The main window's neighbours are the view's first steps; they stay within one budget.
    form.ImgPanel->Loader().takeReadAhead(mainPanel.Loader());
    const bool current = index >= 0 && index < names.size();
    const QString path = current ? folder + names[index] : QString();
    // Pictures drawn on the panel's colour are loaded again; any other starts as a copy of the
    // main window's picture.
    if (document::drawnOnPanelColor(FormatOfExtension(QFileInfo(path).suffix())))
        form.ShowCurrent();
    else
        form.ImgPanel->SetPicture(*mainPanel.Picture());

    // The interval comes first so that a slide show started on the next line already runs with it.
    form.viewer_->setInterval(slideInterval);
    form.SetSlideShow(slideShow);
    // aborted is read as input here and then cleared, because from this point on it carries the
    // result.
    form.ExitSepItem->setVisible(aborted);
    form.ExitItem->setVisible(aborted);
    aborted = false;

    // The whole screen, also where no window manager honours the full-screen state.
    if (const QScreen* screen = mainPanel.screen())
        form.setGeometry(screen->geometry());
    form.setWindowState(Qt::WindowFullScreen);
    // mrAbort is 3, apart from QDialog's own 0 for reject and 1 for accept, so an exit can be told
    // from a return to normal mode.
    if (widgets::runModal(form) == TFullScreenForm::mrAbort)
        aborted = true;
    index = form.FCurIndex;
}
