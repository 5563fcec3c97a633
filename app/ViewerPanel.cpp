/*
 * Builds and configures the viewers' shared image panel; its object name must stay as it is, since
 * findChild lookups depend on it.
 */
#include "app/ViewerPanel.h"

#include "display/CodecImagePanel.h"

TCrImagePanel* app::createViewerPanel(QWidget* parent)
{
    auto* panel = new TCrImagePanel(parent);
    panel->setObjectName(QStringLiteral("ImgPanel"));
    panel->SetCenter(true);
    panel->SetAutoScroll(true);
    panel->HorzScrollBar()->SetTracking(true);
    panel->VertScrollBar()->SetTracking(true);
    panel->SetAnimate(true);
    panel->SetDither(ViewerPanelDither);
    return panel;
}
