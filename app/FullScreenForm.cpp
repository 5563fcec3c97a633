#include "app/FullScreenForm.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ViewerPanel.h"
#include "display/CodecImagePanel.h"
#include "document/ImageFileInfo.h"
#include "platform/Timer.h"
#include "widgets/MessageDialogs.h"
#include "widgets/ScreenCursors.h"

namespace {

// Files the view loads itself; any other starts as a copy of the main window's picture.
const QStringList OwnLoadExtensions = QStringLiteral(".ico|.wmf|.emf|.cur|.ani").split(u'|');

}  // namespace

TFullScreenForm::TFullScreenForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("FullScreen"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TFullScreenForm { background: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ImgPanel = CreateViewerPanel(this);
    ImgPanel->SetStretch(false);
    ImgPanel->SetFit(false);
    ImgPanel->SetTile(false);
    layout->addWidget(ImgPanel);

    SlideTimer = new TTimer(this);
    SlideTimer->SetEnabled(false);
    SlideTimer->SetInterval(500);
    connect(SlideTimer, &TTimer::OnTimer, this, [this] { SlideTimerTimer(); });
    BuildPopupMenu();

    FFileInfo = std::make_unique<TImageFileInfo>();
    ImgPanel->setCursor(ScreenCursor(crDragHand));
    ImgPanel->installEventFilter(this);
}

TFullScreenForm::~TFullScreenForm() = default;

void TFullScreenForm::BuildPopupMenu()
{
    FullScreenPopupMenu = new QMenu(this);
    FullScreenPopupMenu->setObjectName(QStringLiteral("FullScreenPopupMenu"));
    NextItem = FullScreenPopupMenu->addAction(QStringLiteral("&Next"));
    PrevItem = FullScreenPopupMenu->addAction(QStringLiteral("&Previous"));
    SlideShowItem = FullScreenPopupMenu->addAction(QStringLiteral("&Slide show"));
    SlideShowItem->setCheckable(true);
    NormalModeItem = FullScreenPopupMenu->addAction(QStringLiteral("&Normal mode"));
    FullScreenPopupMenu->addSeparator();
    AutoSizeItem = FullScreenPopupMenu->addAction(QStringLiteral("Auto Size"));
    AutoSizeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    AutoSizeItem->setCheckable(true);
    TileItem = FullScreenPopupMenu->addAction(QStringLiteral("Tile"));
    TileItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    TileItem->setCheckable(true);
    ExitSepItem = FullScreenPopupMenu->addSeparator();
    ExitItem = FullScreenPopupMenu->addAction(QStringLiteral("Exit"));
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
    connect(ImgPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FullScreenPopupMenu->popup(ImgPanel->mapToGlobal(pos)); });
}

void TFullScreenForm::FullScreenPopupMenuPopup()
{
    PrevItem->setEnabled(FCurIndex > 0);
    NextItem->setEnabled(FCurIndex < FNames.size() - 1);
}

void TFullScreenForm::ShowCurrent()
{
    if (FCurIndex == -1)
        return;
    const QString path = FCurIndex < FNames.size() ? FFolder + FNames[FCurIndex] : QString();
    if (!LoadImageFile(*ImgPanel, path, *FFileInfo))
        ImgPanel->Picture()->SetGraphic(nullptr);
}

void TFullScreenForm::NextImage()
{
    if (FCurIndex < FNames.size() - 1) {
        ++FCurIndex;
        ShowCurrent();
    }
}

void TFullScreenForm::PrevImage()
{
    if (FCurIndex > 0) {
        --FCurIndex;
        ShowCurrent();
    }
}

void TFullScreenForm::SetSlideShow(bool value)
{
    if (FSlideShow == value)
        return;
    FSlideShow = value;
    SlideShowItem->setChecked(value);
    SlideTimer->SetEnabled(value);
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

void TFullScreenForm::SlideTimerTimer()
{
    if (FNames.isEmpty())
        return;
    FCurIndex = (FCurIndex == -1 || FCurIndex == FNames.size() - 1) ? 0 : FCurIndex + 1;
    const bool enabled = SlideTimer->Enabled();
    SlideTimer->SetEnabled(false);
    ShowCurrent();
    SlideTimer->SetEnabled(enabled);
}

void TFullScreenForm::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (ExitItem->isVisible())
            done(mrAbort);
        else
            reject();
        return;
    case Qt::Key_Up:
        PrevImage();
        return;
    case Qt::Key_Down:
        NextImage();
        return;
    case Qt::Key_T:
        if (ctrl) {
            SetTileImage(!FTileImage);
            return;
        }
        break;
    case Qt::Key_Z:
        if (ctrl) {
            SetAutoSizeImage(!FAutoSizeImage);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TFullScreenForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImgPanel) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The panel's own keys are the window's here.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            FDragging = true;
            FDragX = at.x();
            FDragY = at.y();
            break;
        }
        case QEvent::MouseMove:
            if (FDragging && ImgPanel->AutoScroll()) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                ImgPanel->HorzScrollBar()->SetPosition(ImgPanel->HorzScrollBar()->Position() +
                                                       at.x() - FDragX);
                ImgPanel->VertScrollBar()->SetPosition(ImgPanel->VertScrollBar()->Position() +
                                                       at.y() - FDragY);
                FDragX = at.x();
                FDragY = at.y();
            }
            break;
        case QEvent::MouseButtonRelease:
            FDragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunFullScreen(const QString& folder, const QStringList& names, int& index, TColor color,
                   TCrImagePanel& mainPanel, bool& aborted, int slideInterval, bool slideShow)
{
    TFullScreenForm form;
    form.FFolder = folder;
    form.FNames = names;
    form.FCurIndex = index;
    form.ImgPanel->SetColor(color);

    const bool current = index >= 0 && index < names.size();
    const QString path = current ? folder + names[index] : QString();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (!extension.isEmpty() && OwnLoadExtensions.contains(QLatin1Char('.') + extension))
        form.ShowCurrent();
    else
        form.ImgPanel->SetPicture(*mainPanel.Picture());

    form.SlideTimer->SetInterval(slideInterval);
    form.SetSlideShow(slideShow);
    form.ExitSepItem->setVisible(aborted);
    form.ExitItem->setVisible(aborted);
    aborted = false;

    // The whole screen, also where no window manager honours the full-screen state.
    if (const QScreen* screen = mainPanel.screen())
        form.setGeometry(screen->geometry());
    form.setWindowState(Qt::WindowFullScreen);
    if (RunModal(form) == TFullScreenForm::mrAbort)
        aborted = true;
    index = form.FCurIndex;
}
