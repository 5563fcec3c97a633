// The main window's side of the options dialog: the commands that open it, at which page, and
// applying what it confirmed.

#include <QAction>

#include "app/MainForm.h"
#include "app/ViewerController.h"
#include "display/CodecImagePanel.h"
#include "options/OptionsForm.h"
#include "platform/ProgramFile.h"

namespace {

// Setting the interval or the colour again would redo their work (the slide timer would start
// its interval anew, the panel repaint): they are applied only when they changed, as the window's
// own setters do.
template <typename T, typename Apply>
void applyChanged(const T& current, const T& chosen, Apply apply)
{
    if (current != chosen)
        apply(chosen);
}

}  // namespace

void TMainForm::connectOptionsCommands()
{
    for (QAction* command : {OptionsItem, AssoProgramItem, ConfigureProgramsItem})
        command->setEnabled(true);
    // The tool button OptionsBtn shows OptionsItem.
    connect(OptionsItem, &QAction::triggered, this, [this] { OptionsItemClick(); });
    connect(AssoProgramItem, &QAction::triggered, this, [this] { AssoProgramItemClick(); });
    connect(ConfigureProgramsItem, &QAction::triggered, this,
            [this] { ConfigureProgramsItemClick(); });
}

void TMainForm::OptionsItemClick() { ShowOptions(options::OptionsPage::Last); }

void TMainForm::ConfigureProgramsItemClick() { ShowOptions(options::OptionsPage::Programs); }

void TMainForm::ShowOptions(options::OptionsPage page, QWidget* parent)
{
    options::OptionValues values;
    values.SlideShowInterval = viewer_->interval();
    values.RepeatSlideShow = FRepeatSlideShow;
    values.BkColor = ImgPanel->Color();
    values.FsColor = FFsColor;
    values.CenterImage = FCenterImage;
    values.CloseOnEscape = FCloseOnEscape;
    values.FlatButtons = FFlatButtons;
    values.ShowHS = FShowHS;
    values.Exts = FExts;
    values.Writer.PNGInterlaced = ImgPanel->PNGInterlaced();
    values.Writer.TIFFCompression = ImgPanel->TIFFCompression();
    values.Writer.JPEGQuality = ImgPanel->JPEGQuality();
    values.Writer.JPEGSmooth = ImgPanel->JPEGSmooth();
    const options::OptionValues before = values;
    const options::OptionsTargets targets{.ProgramList = *ProgramList,
                                          .ProgramFile = platform::programFilePath(),
                                          .AssociationsChanged = [this] { RefreshDir(); }};
    if (!options::RunOptionsDialog(page, values, targets, parent ? parent : this))
        return;

    FCloseOnEscape = values.CloseOnEscape;
    FFsColor = values.FsColor;
    applyChanged(before.SlideShowInterval, values.SlideShowInterval,
                 [this](int interval) { viewer_->setInterval(interval); });
    FRepeatSlideShow = values.RepeatSlideShow;
    applyChanged(before.BkColor, values.BkColor,
                 [this](TColor color) { ImgPanel->SetColor(color); });
    SetCenterImage(values.CenterImage);
    SetFlatButtons(values.FlatButtons);
    SetShowHS(values.ShowHS);
    SetExts(values.Exts);
    // The writer settings are plain values of the panel: setting them again does nothing more.
    ImgPanel->SetPNGInterlaced(values.Writer.PNGInterlaced);
    ImgPanel->SetTIFFCompression(values.Writer.TIFFCompression);
    ImgPanel->SetJPEGQuality(values.Writer.JPEGQuality);
    ImgPanel->SetJPEGSmooth(values.Writer.JPEGSmooth);
}
