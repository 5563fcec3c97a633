#include <QRegularExpression>

#include "display/CodecImagePanel.h"
#include "platform/Timer.h"
#include "tests/app/AppFixture.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Panel.h"
#include "widgets/RecentListManager.h"

namespace {

// The keys of one section in the order the file holds them.
QStringList KeysOf(const QByteArray& ini, const QString& section)
{
    QStringList keys;
    bool inside = false;
    for (const QByteArray& raw : ini.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inside = line.compare(QLatin1Char('[') + section + QLatin1Char(']'),
                                  Qt::CaseInsensitive) == 0;
        } else if (inside && line.contains(u'=')) {
            keys << line.left(line.indexOf(u'='));
        }
    }
    return keys;
}

}  // namespace

using MainSettings = AppFixture;

TEST_F(MainSettings, NoFileStartsWithTheDefaultsAndExitWritesEveryKeyInOrder)
{
    {
        auto form = Create();
        EXPECT_TRUE(form->FCloseOnEscape);
        EXPECT_TRUE(form->FFlatButtons);
        EXPECT_FALSE(form->FShowHS);
        EXPECT_EQ(form->BrowsePanel->width(), 156);
        EXPECT_EQ(form->DirPanel->height(), 168);
        EXPECT_TRUE(form->FRepeatSlideShow);
        EXPECT_EQ(form->FCharset, 1);
        EXPECT_FALSE(form->FPureCmdStart);
        EXPECT_EQ(form->FExts, DefaultExts);
        EXPECT_EQ(form->ImgPanel->Color(), clBtnFace);
        EXPECT_EQ(form->FFsColor, clBlack);
        EXPECT_FALSE(form->FStretchImage);
        EXPECT_TRUE(form->FAnimateGIFs);
        EXPECT_EQ(form->SlideTimer->Interval(), 3000);
        EXPECT_TRUE(form->FCenterImage);
        EXPECT_TRUE(form->FAutoSizeImage);
        EXPECT_FALSE(form->FTileImage);
        EXPECT_EQ(form->ImgPanel->TIFFCompression(), coLZW);
        EXPECT_EQ(form->ImgPanel->JPEGQuality(), 80);
        EXPECT_EQ(form->ImgPanel->JPEGSmooth(), 0);
        EXPECT_EQ(form->FConvertPercent, 100);
        EXPECT_EQ(form->FSortBy, 0);
        EXPECT_TRUE(form->FDetails);
        EXPECT_EQ(form->FCvtType, 2);
        EXPECT_TRUE(form->ProgramList->isEmpty());
        EXPECT_EQ(form->BmManager->Count(), 0);
    }
    const QByteArray ini = ReadIni();
    EXPECT_EQ(KeysOf(ini, "Common"),
              QStringList({"CloseOnEscape", "FlatButtons", "ShowHS", "WDiv", "HDiv",
                           "RepeatSlideShow", "Exts", "BkColor", "FsColor"}));
    EXPECT_EQ(KeysOf(ini, "Image"),
              QStringList({"StretchImage", "AnimateGIFs", "SlideShowInterval", "CenterImage",
                           "AutoSizeImage", "TileImage", "PNGInterlaced", "TIFFCompression",
                           "JPEGQuality", "JPEGSmooth", "ConvertPercent"}));
    EXPECT_EQ(KeysOf(ini, "File"),
              QStringList({"LastDir", "VisibleFileBrowser", "VisibleToolBar", "VisibleStatusbar",
                           "SortBy", "InvertSort", "Details", "CvtType"}));
    const QStringList placement = KeysOf(ini, "Placement");
    ASSERT_EQ(placement.size(), 7);
    EXPECT_EQ(placement[0], "Flags");
    EXPECT_EQ(placement[1], "ShowCmd");
    EXPECT_TRUE(placement[2].startsWith("MinMaxPos("));
    EXPECT_EQ(placement[3], "MinMaxPos");
    EXPECT_TRUE(placement[4].startsWith("NormPos("));
    EXPECT_EQ(placement[5], "NormPos");
    EXPECT_EQ(placement[6], "Visible");
    EXPECT_TRUE(ini.contains("\nBkColor=-2147483633"));
    EXPECT_FALSE(ini.contains("Charset="));
    EXPECT_FALSE(ini.contains("PureCmdStart="));
}

TEST_F(MainSettings, HandEditedValuesAreReadAsTheProfileRulesSay)
{
    WriteIni("[Image]\nSlideShowInterval=0x7D0\nConvertPercent=300\nJPEGQuality=150\n"
             "TIFFCompression=9\nAutoSizeImage=1\nTileImage=1\n"
             "[File]\nSortBy=7\nCvtType=$2A\n"
             "[Common]\nWDiv=-40\nCharset=0x1CC\nBkColor=$FF\n"
             "[Programs]\n0=Editor \xE2\x80\xA2 /usr/bin/ed a=b\n1=\n2=Viewer \xE2\x80\xA2 "
             "/usr/bin/v\n");
    {
        auto form = Create();
        EXPECT_EQ(form->SlideTimer->Interval(), 2000);
        EXPECT_EQ(form->FConvertPercent, 44);  // 300 kept in one byte
        EXPECT_EQ(form->ImgPanel->JPEGQuality(), 80);
        EXPECT_EQ(form->ImgPanel->TIFFCompression(), coLZW);
        EXPECT_EQ(form->FSortBy, 0);
        EXPECT_EQ(form->FCvtType, 2);
        EXPECT_EQ(form->BrowsePanel->width(), 156);
        EXPECT_EQ(form->FCharset, 0xCC);
        EXPECT_EQ(form->ImgPanel->Color(), 0xFF);
        // Both modes on: auto size switches tiling off, the tile key then switches it on again.
        EXPECT_TRUE(form->FAutoSizeImage);
        EXPECT_TRUE(form->FTileImage);
        EXPECT_EQ(*form->ProgramList,
                  QStringList({QString::fromUtf8("Editor \xE2\x80\xA2 /usr/bin/ed a=b"),
                               QString::fromUtf8("Viewer \xE2\x80\xA2 /usr/bin/v")}));
    }
    const QByteArray ini = ReadIni();
    EXPECT_TRUE(ini.contains("\nConvertPercent=44"));
    EXPECT_TRUE(ini.contains("\nSlideShowInterval=2000"));
    EXPECT_TRUE(ini.contains("\nCharset=0x1CC"));  // never written: the hand-edited line stays
    EXPECT_TRUE(ini.contains(
        QString::fromUtf8("\n0=Editor \xE2\x80\xA2 /usr/bin/ed a=b\n1=Viewer").toUtf8()));
}

TEST_F(MainSettings, BookmarksKeepTheFirstTenAndTheSaveDropsTheRest)
{
    QByteArray text = "[Bookmarks]\n";
    for (int i = 0; i <= 10; ++i)
        text += QStringLiteral("Item_%1=/folder/%1\n").arg(i).toUtf8();
    text += "Item_3=/FOLDER/1\n";  // a later line of the same key does not count
    WriteIni(text);
    {
        auto form = Create();
        ASSERT_EQ(form->BmManager->Count(), 10);
        EXPECT_EQ(form->BmManager->Strings().first(), "/folder/0");
        EXPECT_EQ(form->BmManager->Strings().last(), "/folder/9");
        EXPECT_EQ(form->BmManager->Mode(), rmAppend);
    }
    const QByteArray ini = ReadIni();
    EXPECT_TRUE(ini.contains("Item_9=/folder/9"));
    EXPECT_FALSE(ini.contains("Item_10"));
}

TEST_F(MainSettings, SwitchesThatSaveNothingChangeNoByte)
{
    const QByteArray original = "[Common]\nShowHS=1\n; a comment\n[Image]\nJPEGQuality=55\n";
    for (const char* sw : {"/ds", "/fs"}) {
        WriteIni(original);
        {
            auto form = Create({QString::fromLatin1(sw)});
            EXPECT_EQ(form->ImgPanel->JPEGQuality(), 55);
        }
        EXPECT_EQ(ReadIni(), original) << sw;
    }
}

TEST_F(MainSettings, AFolderThatCannotBeWrittenStopsTheSaveWithAnErrorBox)
{
    // Not writable even for root: the save fails at its first key.
    UseSettingsDir(QStringLiteral("/proc/self/fdinfo/"));
    Create().reset();
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].Text, "Unable to write to /proc/self/fdinfo/Tessel.ini");
    EXPECT_EQ(responder.Messages()[0].Type, mtError);
}
