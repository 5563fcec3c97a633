// The main window's loads: started off the user-interface thread, their result taken in when
// it arrives, in the order a load always had: the picture, the list's row, caption and status,
// then what the requester does next.

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QKeyEvent>

#include "app/MainForm.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"

void TMainForm::connectImageLoading()
{
    document::ImageLoader& loader = ImgPanel->Loader();
    connect(&loader, &document::ImageLoader::finished, this,
            [this](document::LoadOutcome outcome) { ImageLoaded(outcome); });
    connect(&loader, &document::ImageLoader::cancelled, this, [this] {
        AfterImageLoad = {};
        LoadRenamedTo.clear();
    });
    // Another folder, a sort or a rescan makes other rows the neighbours.
    const QAbstractItemModel* rows = FileList->model();
    connect(rows, &QAbstractItemModel::modelReset, &loader, &document::ImageLoader::dropReadAhead);
    connect(rows, &QAbstractItemModel::layoutChanged, &loader,
            &document::ImageLoader::dropReadAhead);
}

void TMainForm::OpenImage(const QString& path, std::function<void(bool loaded)> then)
{
    AfterImageLoad = std::move(then);
    LoadRenamedTo.clear();
    SelectedAtLoadStart = SelectedPath();
    ImgPanel->StartLoadImageFile(path);
}

QString TMainForm::LoadingPath() const
{
    if (!ImgPanel->Loader().isLoading())
        return {};
    return LoadRenamedTo.isEmpty() ? ImgPanel->Loader().loadingFileName() : LoadRenamedTo;
}

bool TMainForm::OpenImageNow(const QString& path)
{
    bool result = false;
    OpenImage(path, [&result](bool loaded) { result = loaded; });
    ImgPanel->Loader().waitForDone();
    return result;
}

void TMainForm::ImageLoaded(document::LoadOutcome outcome)
{
    const QString renamedTo = std::exchange(LoadRenamedTo, {});
    if (outcome != document::LoadOutcome::Refused) {
        *FFileInfo = ImgPanel->shownDocument()->fileInfo();
        // As a rename of the shown file does.
        if (!renamedTo.isEmpty())
            FFileInfo->FileName = renamedTo;
    }
    const bool loaded = outcome == document::LoadOutcome::Loaded;
    // A selection moved without a load, or cleared by a rescan, while the picture loaded stays.
    if (loaded && SelectedPath() == SelectedAtLoadStart) {
        const int row = FileList->IndexOfName(QFileInfo(FFileInfo->FileName).fileName());
        if (row >= 0 && row != FileList->ItemIndex()) {
            NoLoadOnSelect = true;
            FileList->SetItemIndex(row);
            FileList->MakeVisible(row, false);
            NoLoadOnSelect = false;
        }
    }
    UpdateImageStatus();
    if (const std::function<void(bool)> then = std::exchange(AfterImageLoad, {}))
        then(loaded);
}

// A step by key goes on to the focused picture once the step's picture is in, as when loads
// were made at once: Alt+Down shows the next picture and scrolls it too.
bool TMainForm::StepByKey(const QKeyEvent& event, void (TMainForm::*step)())
{
    (this->*step)();
    if (!ImgPanel->Loader().isLoading() || !ImgPanel->hasFocus())
        return false;
    AfterImageLoad = [this, key = event.key(), modifiers = event.modifiers()](bool) {
        QKeyEvent passedOn(QEvent::KeyPress, key, modifiers);
        ImgPanelKeyDown(passedOn);
    };
    return true;
}
