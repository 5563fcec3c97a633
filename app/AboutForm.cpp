/*
 * Shows the About box and runs its scrolling credits. showAbout builds the form on the stack, and
 * the form's constructor fills the credits panel from creditLines and leaves it standing still. A
 * double click on the icon reaches the form through its event filter and flips the panel's timer.
 * Each timer tick moves one shared pixel offset and asks for a repaint, and painting derives every
 * line's position from that offset alone.
 */
#include "app/AboutForm.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Version.h"
#include "widgets/MessageDialogs.h"

// Qt's resource initialiser has to be named outside any namespace.
static void initResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

constexpr int IconSize = 48;
constexpr int VisibleCreditLines = 7;
// Multiplied by the font's average character width: at 8 pixels a character the form is at least
// 512 pixels wide.
constexpr int FormWidthInCharacters = 64;

// Word wrap lets the long format lists break into several lines instead of forcing the form wider.
QLabel* newLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Each empty string becomes a blank line that separates two groups, since the panel gives every
// entry the same height.
QStringList app::creditLines()
{
    return {
        QStringLiteral("Tessella is built on"),
        QString(),
        QStringLiteral("Qt 6"),
        QStringLiteral("GNU LGPL version 3"),
        QString(),
        QStringLiteral("libjpeg-turbo"),
        QStringLiteral("IJG licence and modified BSD licence"),
        QString(),
        QStringLiteral("libpng"),
        QStringLiteral("PNG Reference Library licence"),
        QString(),
        QStringLiteral("giflib"),
        QStringLiteral("MIT licence"),
        QString(),
        QStringLiteral("libtiff"),
        QStringLiteral("libtiff licence (BSD-style)"),
        QString(),
        QStringLiteral("GraphicsMagick"),
        QStringLiteral("MIT licence"),
        QString(),
        QStringLiteral("libimagequant"),
        QStringLiteral("GNU GPL version 3 or later"),
        QString(),
        QStringLiteral("Ghostscript (run as the gs program)"),
        QStringLiteral("GNU AGPL version 3"),
        QString(),
        QStringLiteral("Thanks to their authors."),
    };
}

// The timer is set up but not started, so the text stands still until setActive(true). The
// automatic background fill wipes the previous frame before each paint, so paintEvent has to draw
// nothing but text.
app::CreditsPanel::CreditsPanel(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(TickInterval);
    connect(timer_, &QTimer::timeout, this, &CreditsPanel::scrollStep);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// The offset goes back to 0 so that a new text begins with its first line at the top edge. Whether
// the timer runs is left as it was.
void app::CreditsPanel::setLines(const QStringList& lines)
{
    lines_ = lines;
    offset_ = 0;
    updateGeometry();
    update();
}

bool app::CreditsPanel::active() const { return timer_->isActive(); }

// Stopping keeps the offset, so a later start goes on from the place where the text stood.
void app::CreditsPanel::setActive(bool value)
{
    if (value)
        timer_->start();
    else
        timer_->stop();
}

int app::CreditsPanel::textHeight() const
{
    return static_cast<int>(lines_.size()) * fontMetrics().lineSpacing();
}

// The offset runs from -height() to textHeight(). With 27 lines of 16 pixels in a panel 112 pixels
// high, the text is 432 pixels tall: the tick that makes the offset 433 sets it to -112, which
// puts the first line's top at 112, just below the visible area.
void app::CreditsPanel::scrollStep()
{
    ++offset_;
    // Once the last line has left the top, the first comes in again from the bottom edge.
    if (offset_ > textHeight())
        offset_ = -height();
    update();
}

QSize app::CreditsPanel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40,
            fontMetrics().lineSpacing() * VisibleCreditLines};
}

// A line is drawn only if part of it is inside the panel. With 16-pixel lines and an offset of 15,
// the first line's bottom is at 0 and it is still drawn; at 16 its bottom is at -1 and it is
// skipped.
void app::CreditsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = fontMetrics().lineSpacing();
    for (int i = 0; i < lines_.size(); ++i) {
        const QRect line(0, i * lineHeight - offset_, width(), lineHeight);
        if (line.bottom() >= 0 && line.top() < height())
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, lines_[i]);
    }
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent),
      ProgramIcon(new QLabel(this)),
      ProductName(newLabel(QStringLiteral("Tessella"), this)),
      Version(newLabel(QStringLiteral("Version %1").arg(app::VersionText), this)),
      ReadFormats(newLabel(QStringLiteral("Reads: BMP, ICO, CUR, ANI, WMF, EMF, GIF (animated), "
                                          "JPEG, PNG, PCX, TGA, EPS, PCD, TIFF"),
                           this)),
      WrittenFormats(newLabel(QStringLiteral("Writes: BMP, GIF, JPEG, PNG, PCX, TIFF"), this)),
      Copyright(newLabel(QStringLiteral("Free software under the GNU General Public License, "
                                        "version 3. Double-click the icon for the credits."),
                         this)),
      Credits(new app::CreditsPanel(this)),
      OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("About Tessella"));

    // Has to come before the icon is looked up: the ":/" path is found only once the resources are
    // registered.
    initResources();
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/tessella.svg")).pixmap(IconSize));
    ProgramIcon->setFixedSize(IconSize, IconSize);
    // QLabel has no double-click signal, so the form watches the icon's events itself.
    ProgramIcon->installEventFilter(this);

    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    // Relative to the default font, so a 10-point font gives a 15-point name.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    ProductName->setFont(nameFont);

    Credits->setLines(app::creditLines());
    auto* creditsFrame = new QFrame(this);
    creditsFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* creditsLayout = new QVBoxLayout(creditsFrame);
    creditsLayout->setContentsMargins(1, 1, 1, 1);
    // Adding the panel to this layout also makes the frame its parent in place of the form.
    creditsLayout->addWidget(Credits);

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* text : {static_cast<QWidget*>(ProductName), static_cast<QWidget*>(Version),
                          static_cast<QWidget*>(ReadFormats), static_cast<QWidget*>(WrittenFormats),
                          static_cast<QWidget*>(Copyright)})
        texts->addWidget(text);
    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch factor gives extra height to the credits when the form is enlarged.
    layout->addWidget(creditsFrame, 1);
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * FormWidthInCharacters);
}

void TAboutForm::ProgramIconDblClick() { Credits->setActive(!Credits->active()); }

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProgramIcon && event->type() == QEvent::MouseButtonDblClick) {
        ProgramIconDblClick();
        // The double click is used up here; all other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void app::showAbout(QWidget* parent)
{
    TAboutForm form(parent);
    widgets::runModal(form);
}
