#pragma once
// Colours as the settings file and the controls store them: 0x00BBGGRR for a plain colour; with the
// top bit set, the low byte names a system colour, resolved against the application's palette.

#include <QColor>
#include <QPalette>

#include <cstdint>

using TColor = std::int32_t;

namespace document {

constexpr TColor systemColor(int index)
{
    return static_cast<TColor>(0x80000000u | unsigned(index));
}

constexpr bool isSystemColor(TColor color) { return color < 0; }

// The plain colour value of a painted colour (alpha dropped).
TColor colorFromRgb(const QColor& color);

}  // namespace document

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = document::systemColor(0);
constexpr TColor clBackground = document::systemColor(1);
constexpr TColor clActiveCaption = document::systemColor(2);
constexpr TColor clInactiveCaption = document::systemColor(3);
constexpr TColor clMenu = document::systemColor(4);
constexpr TColor clWindow = document::systemColor(5);
constexpr TColor clWindowFrame = document::systemColor(6);
constexpr TColor clMenuText = document::systemColor(7);
constexpr TColor clWindowText = document::systemColor(8);
constexpr TColor clCaptionText = document::systemColor(9);
constexpr TColor clActiveBorder = document::systemColor(10);
constexpr TColor clInactiveBorder = document::systemColor(11);
constexpr TColor clAppWorkSpace = document::systemColor(12);
constexpr TColor clHighlight = document::systemColor(13);
constexpr TColor clHighlightText = document::systemColor(14);
constexpr TColor clBtnFace = document::systemColor(15);
constexpr TColor clBtnShadow = document::systemColor(16);
constexpr TColor clGrayText = document::systemColor(17);
constexpr TColor clBtnText = document::systemColor(18);
constexpr TColor clInactiveCaptionText = document::systemColor(19);
constexpr TColor clBtnHighlight = document::systemColor(20);
constexpr TColor cl3DDkShadow = document::systemColor(21);
constexpr TColor cl3DLight = document::systemColor(22);
constexpr TColor clInfoText = document::systemColor(23);
constexpr TColor clInfoBk = document::systemColor(24);

// The colour to paint with: a plain colour as it stands, a system colour from the palette's role
// for it (black for a system colour index the table does not know).
QColor ColorToRGB(TColor color, const QPalette& palette);
// Against the application's palette; without a QGuiApplication (a command-line run) there is none,
// and a system colour is resolved against Qt's built-in palette.
QColor ColorToRGB(TColor color);
