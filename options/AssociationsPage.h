#pragma once
// The options dialog's Associations page: one check line per image file type the desktop may
// open with this program, with buttons that mark or unmark them all. The page holds marks only;
// the dialog reads them from the file classes when it opens and applies the changed ones after OK.

#include <QWidget>

#include "options/FileAssociations.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace options {

class AssociationsPage : public QWidget {
    Q_OBJECT

public:
    explicit AssociationsPage(QWidget* parent = nullptr);

    void SetMarks(const AssociationMarks& marks);
    AssociationMarks Marks() const;

    QListWidget* FileTypesLB = nullptr;
    QPushButton* MarkAllBtn = nullptr;
    QPushButton* UnmarkAllBtn = nullptr;
    QLabel* AssocInfoLabel = nullptr;

private:
    void MarkAllBtnClick();
    void UnmarkAllBtnClick();
};

}  // namespace options
