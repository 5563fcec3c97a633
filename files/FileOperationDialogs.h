#pragma once
// What a file operation shows: the progress window, the questions (replace, create a folder,
// delete for good, delete at all) and the error box. The boxes pass widgets/MessageDialogs, so
// tests answer them.

#include <QDialog>
#include <QObject>

#include <functional>
#include <vector>

#include "files/FileOperationRun.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace files {

// Shows how far the operation is; Cancel, Escape and the window's close button ask it to stop.
class FileProgressWindow : public QDialog {
    Q_OBJECT

public:
    FileProgressWindow(TFileOp operation, TFileOpFlags flags, const QString& progressTitle,
                       QWidget* parent = nullptr);

    void showProgress(const ProgressSnapshot& progress);

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    TFileOp operation_;
    bool simple_;
    QLabel* nameLabel_;
    QLabel* fromToLabel_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
};

// The questions of a run that works on another thread, answered by boxes on the thread of the
// windows (the one that made this object), which the worker waits for.
class DialogQuestions : public QObject, public FileOperationQuestions {
    Q_OBJECT

public:
    explicit DialogQuestions(TFileOp operation);

    ReplaceAnswer askReplace(const QString& source, const QString& target, bool folders,
                             bool several) override;
    bool askCreateFolder(const QString& folder) override;
    bool askDeleteForGood(const QString& path) override;
    void showError(TFileOp operation, const QString& path, const QString& reason) override;

    // Called with true before a box is shown and with false once it is answered.
    std::function<void(bool asking)> onAsking;

private:
    // Runs the box on the thread of the windows and waits for its answer.
    template <typename Result, typename Box>
    Result onWindowThread(Box box);

    TFileOp operation_;
};

// The box of an error that stops the operation: it names the entry and the reason.
void showOperationError(TFileOp operation, const QString& path, const QString& reason);
// The question before a delete; true when the user agrees.
bool confirmDelete(const std::vector<OperationItem>& items, bool toTrash);

// While it lives, user input reaches only the given window and modal boxes: the rest of the
// program waits for the operation, as it would for a modal dialog.
class InputGuard : public QObject {
public:
    explicit InputGuard(QWidget& allowed);
    ~InputGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& allowed_;
};

}  // namespace files
