/*
 * Asks the user for a line of text or for a folder, each in a modal dialog that lives on the stack
 * of its function. PromptForText lays out its own form in units of the font and leaves the
 * caller's value untouched unless OK is pressed. BrowseForFolder uses Qt's dialog, reports a
 * cancel as an empty folder, and converts the choice back to the name the entry has on disk.
 */
#include "files/PromptDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

#include "files/DialogPlacement.h"
#include "platform/FileNames.h"
#include "platform/FileOperations.h"
#include "widgets/MessageDialogs.h"

namespace {

constexpr int TypedTextLimit = 255;

// Dialog units of the font: a horizontal unit is a quarter of the average character width, a
// vertical one an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QSize extent =
            metrics.size(Qt::TextSingleLine,
                         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The average over the 52 letters, cut to whole pixels. A width of 364 gives 7, so 180
        // units become 180 * 7 / 4 = 315 pixels.
        averageWidth_ = extent.width() / 52;
        height_ = extent.height();
    }
    int x(int units) const { return qRound(units * averageWidth_ / 4.0); }
    int y(int units) const { return qRound(units * height_ / 8.0); }
    QRect rect(int left, int top, int width, int height) const
    {
        return {x(left), y(top), x(width), y(height)};
    }

private:
    int averageWidth_ = 0;
    int height_ = 0;
};

// Typing may not make the text longer than the limit, or than it already is: a longer initial
// text stays whole and can be shortened, but not lengthened.
class TypedLengthLimit : public QValidator {
public:
    // The edit owns the validator. The limit follows each change of the text: starting with 300
    // characters, it drops to 290 once ten are deleted, but not below 255.
    TypedLengthLimit(QLineEdit& edit, qsizetype initialLength) : QValidator(&edit)
    {
        allowLength(initialLength);
        connect(&edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { allowLength(text.size()); });
    }
    State validate(QString& input, int&) const override
    {
        // Invalid makes the edit refuse the keystroke or paste.
        return input.size() <= allowed_ ? Acceptable : Invalid;
    }

private:
    void allowLength(qsizetype length) { allowed_ = std::max<qsizetype>(TypedTextLimit, length); }

    qsizetype allowed_ = TypedTextLimit;
};

// The form owns the button; all buttons share one row and size, so only the left edge is passed.
QPushButton* addButton(QDialog& form, const DialogUnits& units, const QString& caption,
                       const char* name, int left)
{
    auto* button = new QPushButton(caption, &form);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(units.rect(left, 41, 50, 14));
    return button;
}

QString joinedPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Qt's dialog names folders with Qt's own decoding, which turns bytes that are not UTF-8 into
// U+FFFD: the entry each such part stands for is looked up in its folder.
QString pathOnDisk(const QString& chosen)
{
    // A path that exists as it stands needs no search, and a relative one cannot be followed from
    // the root.
    if (!chosen.startsWith(u'/') || platform::entryKind(chosen) != platform::EntryKind::Missing)
        return chosen;
    QString path = QStringLiteral("/");
    for (const QString& part : chosen.split(u'/', Qt::SkipEmptyParts)) {
        QString entry = part;
        // Every level is looked up in the path found so far, so a corrected folder name is used
        // for the levels below it.
        if (platform::entryKind(joinedPath(path, part)) == platform::EntryKind::Missing) {
            const QStringList names = platform::directoryEntries(path);
            const auto match = std::find_if(names.begin(), names.end(), [&](const QString& name) {
                // Decodes each real name the way Qt does and compares the results, because the
                // original bytes cannot be recovered from the replacement characters.
                return QFile::decodeName(platform::encodeFileName(name)) == part;
            });
            if (match != names.end())
                entry = *match;
        }
        // Without a match the part is kept as chosen, so the caller still gets a complete path.
        path = joinedPath(path, entry);
    }
    return path;
}

}  // namespace

bool PromptForText(const QString& caption, const QString& prompt, QString& value)
{
    QDialog form(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint);
    form.setObjectName(QStringLiteral("PromptForTextForm"));
    form.setWindowTitle(caption);
    form.setWindowModality(Qt::ApplicationModal);
    const DialogUnits units(form.font());
    form.setFixedSize(units.x(180), units.y(63));

    auto* label = new QLabel(prompt, &form);
    label->setObjectName(QStringLiteral("PromptLabel"));
    label->setTextFormat(Qt::PlainText);
    label->move(units.x(8), units.y(8));
    label->adjustSize();

    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit"));
    // The limit receives the length of the value before the text is set, so a long initial text is
    // already acceptable when it arrives.
    edit->setValidator(new TypedLengthLimit(*edit, value.size()));
    edit->setText(value);
    edit->setGeometry(label->x(), units.y(19), units.x(164), edit->sizeHint().height());
    edit->selectAll();

    // Two buttons of 50 units with 4 between them leave 38 on either side of the 180 wide form,
    // hence the left edges 38 and 92.
    QPushButton* ok = addButton(form, units, QStringLiteral("OK"), "OKBtn", 38);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QPushButton* cancel = addButton(form, units, QStringLiteral("Cancel"), "CancelBtn", 92);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

    files::centreOnScreen(form);
    edit->setFocus();
    if (widgets::runModal(form) != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

void BrowseForFolder(const QString& prompt, const QString& initialFolder, QString& folder)
{
    // Cleared at once, so that every early return reports no choice. The two references must be
    // different strings, as initialFolder is read only afterwards.
    folder.clear();
    QFileDialog dialog(nullptr, prompt);
    dialog.setObjectName(QStringLiteral("BrowseForFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(initialFolder.isEmpty() ? QDir::homePath() : initialFolder);
    files::centreOnScreen(dialog);
    if (widgets::runModal(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        folder = pathOnDisk(chosen.front());
}
