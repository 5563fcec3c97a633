/*
 * Checks the conversion between integer colours and QColor both ways: plain values are split into
 * bytes, system values are looked up in a palette.
 */
#include "document/Color.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(Color, PlainValuesAreBlueGreenRed)
{
    EXPECT_EQ(ColorToRGB(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToRGB(clNavy), QColor(0, 0, 0x80));
    EXPECT_EQ(ColorToRGB(0x00332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(document::colorFromRgb(QColor(0x11, 0x22, 0x33)), 0x00332211);
}

TEST(Color, SystemColoursComeFromThePalette)
{
    // As a signed 32-bit value this is 0x8000000F: the top bit marks a system colour, the rest is
    // index 15.
    EXPECT_EQ(clBtnFace, -2147483633);
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    EXPECT_EQ(ColorToRGB(clBtnFace, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clWindow, palette), QColor(4, 5, 6));
    EXPECT_EQ(ColorToRGB(clHighlight, palette), QColor(7, 8, 9));
    // An index without a palette role gives black.
    EXPECT_EQ(ColorToRGB(document::systemColor(200), palette), QColor(Qt::black));
    EXPECT_EQ(ColorToRGB(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
}
