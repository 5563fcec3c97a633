/*
 * Stores the transparency flag and reports changes through OnChange, which may be left unset.
 */
#include "document/Graphic.h"

void TGraphic::SetTransparent(bool value, document::Notify notify)
{
    if (value == transparent_)
        return;
    transparent_ = value;
    if (notify == document::Notify::Change)
        Changed();
}

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(*this);
}
