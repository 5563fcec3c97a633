// Stepping through the listed folder: previous and next, and the full-screen view; the viewer
// controller does the stepping and the slide show.

#include "app/FullScreenForm.h"
#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "app/ViewerController.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"

void TMainForm::PrevImage() { viewer_->previous(); }

void TMainForm::NextImage() { viewer_->next(); }

bool TMainForm::ShowFullScreen(bool slideShow, bool fromCommandLine)
{
    if (FSlideShow)
        SetSlideShow(false);
    QStringList names;
    for (int row = 0; row < FileList->FileCount(); ++row)
        names << FileList->GetFileData(row)->diskName;
    int index = FileList->ItemIndex();
    bool aborted = fromCommandLine;
    RunFullScreen(AddBackslash(FileList->Directory()), names, index, FFsColor, *ImgPanel, aborted,
                  viewer_->interval(), slideShow);
    FileList->SetItemIndex(index);
    if (index >= 0)
        FileList->MakeVisible(index, false);
    return aborted;
}
