// A file opened from outside while the program runs (WM_OPENFILE): the main window shows it and
// turns its browser to the file's folder.

#include <sys/stat.h>

#include "app/MainForm.h"
#include "app/OpenCommand.h"
#include "app/OpenFileEvent.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "platform/FileNames.h"

namespace {

bool isExistingFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(platform::encodeFileName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

}  // namespace

bool TMainForm::event(QEvent* event)
{
    if (event->type() != WM_OPENFILE)
        return QMainWindow::event(event);
    openFileRequest(static_cast<app::OpenFileEvent*>(event)->lines());
    return true;
}

void TMainForm::openFileRequest(const QStringList& lines)
{
    // Nothing else changes: the window is not raised, the pure start does not apply, and a
    // running slide show goes on from the list's new state.
    const QString path = ParseOpenCommand(lines);
    if (!isExistingFile(path))
        return;
    OpenImage(path, [this, path](bool loaded) {
        const QString folder = app::folderPart(path);
        if (loaded && !folder.isEmpty())
            DirListBox->SetDirectory(folder);
    });
}
