// Stepping through the listed folder: previous and next, the slide show, the full-screen view.

#include "app/FullScreenForm.h"
#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/Timer.h"
#include "widgets/ToolbarButton97.h"

#include <QAction>

void TMainForm::PrevImage()
{
    const int index = FileList->ItemIndex();
    if (FileList->ItemCount() > 0 && index > 0) {
        FileList->SetItemIndex(index - 1);
        FileList->MakeVisible(index - 1, false);
    }
}

void TMainForm::NextImage()
{
    const int index = FileList->ItemIndex();
    if (FileList->ItemCount() > 0 && index < FileList->ItemCount() - 1) {
        FileList->SetItemIndex(index + 1);
        FileList->MakeVisible(index + 1, false);
    }
}

void TMainForm::SetSlideShow(bool value)
{
    if (FSlideShow == value && !FApplying)
        return;
    FSlideShow = value;
    SlideShowBtn->SetDown(value);
    SlideShowItem->setChecked(value);
    const QString text =
        value ? QStringLiteral("Stop slide show") : QStringLiteral("Run slide show");
    SlideShowBtn->SetHint(text);
    SlideShowItem->setText(text);
    if (value)
        FSlideStartFile = SelectedPath();
    SlideTimer->SetEnabled(value);
}

void TMainForm::SlideTimerTimer()
{
    if (FSlidePaused)
        return;
    const int count = FileList->ItemCount();
    if (count == 0)
        return;
    const int index = FileList->ItemIndex();
    const int next = (index == -1 || index + 1 == count) ? 0 : index + 1;
    const bool enabled = SlideTimer->Enabled();
    SlideTimer->SetEnabled(false);
    if (!FRepeatSlideShow && ItemPath(next) == FSlideStartFile) {
        SetSlideShow(false);
        return;
    }
    FileList->SetItemIndex(next);
    FileList->MakeVisible(next, false);
    // Switched off around the load, the timer's next step comes a whole interval after the
    // picture is on screen.
    SlideTimer->SetEnabled(enabled);
}

bool TMainForm::ShowFullScreen(bool slideShow, bool fromCommandLine)
{
    if (FSlideShow)
        SetSlideShow(false);
    const int before = FileList->ItemIndex();
    QStringList names;
    for (int row = 0; row < FileList->FileCount(); ++row)
        names << FileList->GetFileData(row)->diskName;
    int index = before;
    bool aborted = fromCommandLine;
    RunFullScreen(AddBackslash(FileList->Directory()), names, index, FFsColor, *ImgPanel, aborted,
                  SlideTimer->Interval(), slideShow);
    FileList->SetItemIndex(index);
    if (index >= 0)
        FileList->MakeVisible(index, false);
    return aborted;
}
