// The single-instance hand-over: the open command's path, the service a program file registers,
// and a real DDE client asking the running window to open files: the main window shows them and
// turns to their folder, the full-screen view and dialogs drop them, and every execute is
// acknowledged.

#include <QDialog>
#include <QTimer>

#include <future>

#include "app/DdeServer.h"
#include "app/OpenCommand.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "platform/DdeClient.h"
#include "platform/DdeServer.h"
#include "tests/app/ViewFixture.h"
#include "tests/support/PrivateUserFolders.h"

using namespace apptest;

namespace {

TEST(OpenCommand, ThePathIsTheSecondQuotedWordOfAnOpenCommandOrElseTheWholeFirstLine)
{
    // The text is split at its quotes. Open("/p/a b.jpg") gives Open( and then the path, spaces
    // kept; doubled quotes count as one separator. Without a quoted word the path is empty, and a
    // line that does not begin with a capital Open is itself the path.
    const struct {
        QStringList lines;
        QString path;
    } cases[] = {
        {{"Open(\"/p/a b.jpg\")"}, "/p/a b.jpg"},
        {{"Open(\"/p/a.jpg\")", "Open(\"/p/second.jpg\")"}, "/p/a.jpg"},
        {{"Open(\"\"/p/a.jpg\"\")"}, "/p/a.jpg"},
        {{"Open"}, ""},
        {{"Open()"}, ""},
        {{"open(\"/p/a.jpg\")"}, "open(\"/p/a.jpg\")"},
        {{"/p/plain.jpg", "more"}, "/p/plain.jpg"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOpenCommand(c.lines), c.path) << c.lines.join("|").toStdString();
    // CR LF, a lone CR and a lone LF each end one line, and the break at the end adds no empty
    // line.
    EXPECT_EQ(app::executeLines("a\r\nb\rc\nd\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(app::executeLines(""), QStringList());
}

TEST(DdeService, IsTheProgramFilesNameCutAtItsFirstDotAndOnlyTesselIsAccepted)
{
    // Only the file name is cut: the dot in the folder x.y does not count, and Tessel.v2.bin loses
    // everything from its first dot. Letter case is kept.
    EXPECT_EQ(app::ddeServiceNameOf("/usr/lib/tessella/Tessel"), "Tessel");
    EXPECT_EQ(app::ddeServiceNameOf("/opt/x.y/Tessel.exe"), "Tessel");
    EXPECT_EQ(app::ddeServiceNameOf("/opt/Tessel.v2.bin"), "Tessel");
    EXPECT_EQ(app::ddeServiceNameOf("/opt/tessel"), "tessel");
    EXPECT_TRUE(AcceptConnect("Tessel", "Tessel"));
    for (const auto& [service, topic] : {std::pair{"tessel", "Tessel"},
                                         {"Tessel", "TESSEL"},
                                         {"Tessel", "System"},
                                         {"Viewer", "Tessel"},
                                         {"", ""}})
        EXPECT_FALSE(AcceptConnect(service, topic)) << service << " " << topic;
}

// Each test gets a running DDE server registered as Tessel and a second folder, other, beside the
// pictures. The server stops before the base fixture is taken down, so no request can arrive
// during that.
class HandOver : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        StartDdeServer();
        RegisterDdeService("/opt/tessella/Tessel");
        other = dir.path() + "/other";
        ASSERT_TRUE(QDir().mkpath(other));
    }
    void TearDown() override
    {
        StopDdeServer();
        ViewFixture::TearDown();
    }

    // What a client gets for the text; the window serves it meanwhile.
    static std::optional<quintptr> handOver(const QString& text)
    {
        // The client call blocks until it is answered, and the answer needs this thread's event
        // loop. The client therefore runs on a thread of its own, with its own copy of the text.
        auto answer = std::async(std::launch::async, [text] {
            return platform::ddeClientExecute("Tessel", "Tessel", text.toUtf8());
        });
        // Waiting without processing events would leave the request unserved and the client stuck.
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return answer.get();
    }
    static QString open(const QString& path) { return "Open(\"" + path + "\")"; }

    QString directory() const { return part<TaDirListBox>("DirListBox")->Directory(); }

    PrivateUserFolders folders;
    QString other;
};

TEST_F(HandOver, TheMainWindowShowsTheFileAndTurnsToItsFolderWithNoRowSelected)
{
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    writePicture(other + "/c.png", 30, 10, ifPNG);

    EXPECT_EQ(handOver(open(other + "/c.png")), platform::DDE_FACK);
    EXPECT_EQ(shown(), other + "/c.png");
    EXPECT_EQ(form->windowTitle(), "Tessella - " + other + "/c.png");
    // AddBackslash on both sides keeps a trailing separator from deciding the comparison.
    EXPECT_EQ(AddBackslash(directory()), AddBackslash(other));
    EXPECT_EQ(AddBackslash(list()->Directory()), AddBackslash(other));
    EXPECT_EQ(list()->ItemIndex(), -1);

    // A plain path on the first line opens too, also while another program has the focus.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(handOver(picture("b.png") + "\r\nignored"), platform::DDE_FACK);
    EXPECT_EQ(shown(), picture("b.png"));
    EXPECT_EQ(AddBackslash(directory()), AddBackslash(pictures));
}

TEST_F(HandOver, TextsThatNameNoFileAreAcknowledgedAndChangeNothing)
{
    openWindowOn({"a.png"});
    clickRow(0);
    writePicture(other + "/c.png", 30, 10, ifPNG);
    // In turn: a lower-case open, which makes the whole line a path that does not exist; a missing
    // file; a folder; no text at all; and a path without quotes, which yields an empty path.
    for (const QString& text : {"open(\"" + other + "/c.png\")", open(other + "/missing.png"),
                                open(other), QString(), "Open(" + other + "/c.png)"}) {
        EXPECT_EQ(handOver(text), platform::DDE_FACK) << text.toStdString();
        EXPECT_EQ(shown(), picture("a.png")) << text.toStdString();
        EXPECT_EQ(AddBackslash(directory()), AddBackslash(pictures)) << text.toStdString();
    }
}

TEST_F(HandOver, AFileThatCannotBeLoadedShowsTheFailedLoadStateAndKeepsTheFolder)
{
    openWindowOn({"a.png"});
    writeDamaged(other + "/broken.png");
    EXPECT_EQ(handOver(open(other + "/broken.png")), platform::DDE_FACK);
    EXPECT_EQ(status(0), "Error loading image");
    // The caption already names the broken file, but the browser turns to a new folder only after
    // a successful load.
    EXPECT_EQ(form->windowTitle(), "Tessella - " + other + "/broken.png");
    EXPECT_EQ(AddBackslash(directory()), AddBackslash(pictures));
}

// A modal window is the active form while it runs: the request reaches it, and it drops it.
TEST_F(HandOver, TheFullScreenViewAndDialogsDropTheRequestAndItIsStillAcknowledged)
{
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    writePicture(other + "/c.png", 30, 10, ifPNG);
    std::vector<std::optional<quintptr>> answers;
    responder.onDialog = [&](QDialog& dialog) {
        // The zero timer fires once the event loop of exec() runs, so the request is sent while
        // the dialog is the active window. done() then ends that loop.
        QTimer::singleShot(0, &dialog, [&] {
            answers.push_back(handOver(open(other + "/c.png")));
            dialog.done(QDialog::Rejected);
        });
        return dialog.exec();
    };
    // The full-screen view also arrives at the handler as a dialog, so this command and the plain
    // box below give the two answers compared at the end.
    command("FullScreenItem")->trigger();
    QDialog box(form.get());
    widgets::runModal(box);

    EXPECT_EQ(answers, (std::vector<std::optional<quintptr>>(2, platform::DDE_FACK)));
    EXPECT_EQ(shown(), picture("a.png"));
    EXPECT_EQ(AddBackslash(directory()), AddBackslash(pictures));
}

TEST_F(HandOver, UnderAnotherProgramNameTheServiceDiffersAndNothingIsHandedOver)
{
    openWindowOn({"a.png"});
    // Registering again replaces the name Tessel with Viewer. The client still asks for Tessel,
    // finds no such service and gets no answer at all, which differs from a request that is
    // acknowledged and dropped.
    RegisterDdeService("/opt/tessella/Viewer.bin");
    EXPECT_EQ(handOver(open(picture("a.png"))), std::nullopt);
    RegisterDdeService("/opt/tessella/tessel");
    EXPECT_EQ(handOver(open(picture("a.png"))), std::nullopt) << "letter case counts";
}

}  // namespace
