#pragma once
// The About box: program name, version, the formats read and written, and a credits panel that
// scrolls the libraries the program is built on, with their licences. A double click on the
// program icon starts the scrolling and a second one stops it.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTimer;

// Lines of text that move upwards one pixel per tick and start again from below once the last
// line has left the top.
class TCreditsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int TickInterval = 40;  // ms, 25 pixels a second

    explicit TCreditsPanel(QWidget* parent = nullptr);

    const QStringList& Lines() const { return FLines; }
    void SetLines(const QStringList& lines);

    bool Active() const;
    void SetActive(bool value);
    // The distance in pixels the text has moved up from its start.
    int Offset() const { return FOffset; }
    // One tick of the scroll, as the timer runs it.
    void ScrollStep();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextHeight() const;

    QStringList FLines;
    QTimer* FTimer;
    int FOffset = 0;
};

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
    TCreditsPanel* Credits;
    QPushButton* OKButton;

    // Starts the credits when they stand still, stops them when they scroll.
    void ProgramIconDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The credits: each library the program uses and its licence, one line each, in groups.
QStringList CreditLines();

// Creates the About box, runs it modally and frees it.
void ShowAbout(QWidget* parent);
