#pragma once
// TBmCfgForm, "Configure bookmarks": the bookmarks in a list the user reorders and thins out;
// OK takes the new list, Cancel leaves the old one.

#include <QDialog>

class QListWidget;
class QPushButton;
class TRecentStrings;

class TBmCfgForm : public QDialog {
    Q_OBJECT

public:
    explicit TBmCfgForm(QWidget* parent = nullptr);

    QListWidget* BmListBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* UpBtn;
    QPushButton* DownBtn;
    QPushButton* DeleteBtn;

    void UpBtnClick();
    void DownBtnClick();
    void DeleteBtnClick();

private:
    void moveSelected(int step);
};

// Runs the dialog over the bookmark list; true when it was confirmed and the list replaced by
// the dialog's lines.
bool ConfigureBookmarks(TRecentStrings& bookmarks);
