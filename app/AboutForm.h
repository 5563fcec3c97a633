#pragma once
// The About box: program name, version, the formats read and written, and a credits panel that
// scrolls the libraries the program is built on, with their licences. A double click on the
// program icon starts the scrolling and a second one stops it.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTimer;

namespace app {

// Lines of text that move upwards one pixel per tick and start again from below once the last
// line has left the top.
class CreditsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int TickInterval = 40;  // ms, 25 pixels a second

    explicit CreditsPanel(QWidget* parent = nullptr);

    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines);

    bool active() const;
    void setActive(bool value);
    // The distance in pixels the text has moved up from its start.
    int offset() const { return offset_; }
    // One tick of the scroll, as the timer runs it.
    void scrollStep();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textHeight() const;

    QStringList lines_;
    QTimer* timer_;
    int offset_ = 0;
};

// The credits: each library the program uses and its licence, one line each, in groups.
QStringList creditLines();

// Creates the About box, runs it modally and frees it.
void showAbout(QWidget* parent);

}  // namespace app

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* ReadFormats;
    QLabel* WrittenFormats;
    QLabel* Copyright;
    app::CreditsPanel* Credits;
    QPushButton* OKButton;

    // Starts the credits when they stand still, stops them when they scroll.
    void ProgramIconDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
