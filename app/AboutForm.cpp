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

#include "app/MainForm.h"
#include "widgets/MessageDialogs.h"

// Qt's resource initialiser has to be named outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

constexpr int IconSize = 48;
constexpr int VisibleCreditLines = 7;
constexpr int FormWidthInCharacters = 64;

QLabel* NewLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QStringList CreditLines()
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

TCreditsPanel::TCreditsPanel(QWidget* parent) : QWidget(parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(TickInterval);
    connect(FTimer, &QTimer::timeout, this, &TCreditsPanel::ScrollStep);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TCreditsPanel::SetLines(const QStringList& lines)
{
    FLines = lines;
    FOffset = 0;
    updateGeometry();
    update();
}

bool TCreditsPanel::Active() const { return FTimer->isActive(); }

void TCreditsPanel::SetActive(bool value)
{
    if (value)
        FTimer->start();
    else
        FTimer->stop();
}

int TCreditsPanel::TextHeight() const
{
    return static_cast<int>(FLines.size()) * fontMetrics().lineSpacing();
}

void TCreditsPanel::ScrollStep()
{
    ++FOffset;
    // Once the last line has left the top, the first comes in again from the bottom edge.
    if (FOffset > TextHeight())
        FOffset = -height();
    update();
}

QSize TCreditsPanel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40,
            fontMetrics().lineSpacing() * VisibleCreditLines};
}

void TCreditsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = fontMetrics().lineSpacing();
    for (int i = 0; i < FLines.size(); ++i) {
        const QRect line(0, i * lineHeight - FOffset, width(), lineHeight);
        if (line.bottom() >= 0 && line.top() < height())
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, FLines[i]);
    }
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent),
      ProgramIcon(new QLabel(this)),
      ProductName(NewLabel(QStringLiteral("Tessella"), this)),
      Version(NewLabel(QStringLiteral("Version %1").arg(VersionText), this)),
      ReadFormats(NewLabel(QStringLiteral("Reads: BMP, ICO, CUR, ANI, WMF, EMF, GIF (animated), "
                                          "JPEG, PNG, PCX, TGA, EPS, PCD, TIFF"),
                           this)),
      WrittenFormats(NewLabel(QStringLiteral("Writes: BMP, GIF, JPEG, PNG, PCX, TIFF"), this)),
      Copyright(NewLabel(QStringLiteral("Free software under the GNU General Public License, "
                                        "version 3. Double-click the icon for the credits."),
                         this)),
      Credits(new TCreditsPanel(this)),
      OKButton(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("About Tessella"));

    InitResources();
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/tessella.svg")).pixmap(IconSize));
    ProgramIcon->setFixedSize(IconSize, IconSize);
    ProgramIcon->installEventFilter(this);

    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    ProductName->setFont(nameFont);

    Credits->SetLines(CreditLines());
    auto* creditsFrame = new QFrame(this);
    creditsFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* creditsLayout = new QVBoxLayout(creditsFrame);
    creditsLayout->setContentsMargins(1, 1, 1, 1);
    creditsLayout->addWidget(Credits);

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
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
    layout->addWidget(creditsFrame, 1);
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * FormWidthInCharacters);
}

void TAboutForm::ProgramIconDblClick() { Credits->SetActive(!Credits->Active()); }

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProgramIcon && event->type() == QEvent::MouseButtonDblClick) {
        ProgramIconDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAbout(QWidget* parent)
{
    TAboutForm form(parent);
    RunModal(form);
}
