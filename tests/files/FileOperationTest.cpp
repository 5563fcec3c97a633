// TFileOperation as the file commands use it: real files, its questions and error boxes answered
// as a user would, its progress window with Cancel in the middle of a large copy.

#include "files/FileOperation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"
#include "tests/support/FileTrees.h"
#include "tests/support/TempFolder.h"
#include "widgets/MessageDialogs.h"

using namespace testfiles;

namespace {

// Files start in one folder, here(), and are mostly copied or moved to the other, there(). A
// single TFileOperation serves every run of a test, as it would serve several commands.
class FileOperation : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on paths that do not exist.
        ASSERT_TRUE(disk.isValid());
        ASSERT_TRUE(ram.isValid());
    }
    QString here(const QByteArray& name) const { return disk.path() + u'/' + nameOf(name); }
    QString there(const QByteArray& name) const { return ram.path() + u'/' + nameOf(name); }
    // Sets all four inputs each time, so no flag or list of an earlier run carries over; a delete
    // passes an empty target list. The result is that of Execute, which is not the opposite of
    // OperationAborted(): a No to the replace question gives true for both.
    bool run(TFileOp operation, const QStringList& from, const QStringList& to,
             TFileOpFlags flags = {})
    {
        operation_.SetOperation(operation);
        operation_.SetFlags(flags);
        operation_.SetFilesFromList(from);
        operation_.SetFilesToList(to);
        return operation_.Execute();
    }

    ScratchFolder disk;
    RamFolder ram;
    TFileOperation operation_;
};

TEST_F(FileOperation, TheReplaceQuestionsAnswerDecidesWhatTheTargetHolds)
{
    struct Case {
        int answer;
        // The two are checked apart because No and Cancel both count as aborted and both keep the
        // old target, but only Cancel makes Execute return false.
        bool result, aborted;
        QByteArray target;
    } cases[] = {
        {mrYes, true, false, "new"},
        {mrNo, true, true, "old"},
        {mrCancel, false, true, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both files are written again for each case, since a Yes moves the source away and
        // overwrites the target.
        writeFile(here("a b.png"), "new");
        writeFile(there("a b.png"), "old");
        widgets::DialogResponder responder;
        responder.answerMessages(c.answer);
        EXPECT_EQ(run(foMove, {here("a b.png")}, {there("a b.png")}), c.result);
        EXPECT_EQ(operation_.OperationAborted(), c.aborted);
        ASSERT_EQ(responder.messages().size(), 1u);
        const widgets::MessageRequest& question = responder.messages().back();
        EXPECT_EQ(question.caption, "Confirm File Replace");
        EXPECT_TRUE(question.text.contains("a file named 'a b.png'"))
            << question.text.toStdString();
        // With a single file there is no button for answering all questions at once.
        EXPECT_EQ(question.buttons, TMsgDlgButtons(mbYes) | mbNo | mbCancel);
        EXPECT_EQ(readFile(there("a b.png")), c.target);
        EXPECT_EQ(exists(here("a b.png")), c.target == "old") << "a move leaves no original";
        // Nothing else may be left beside the target, such as a temporary copy.
        EXPECT_EQ(listing(ram.path()), QStringList{"a b.png"});
        emptyFolder(disk.path());
        emptyFolder(ram.path());
    }
}

TEST_F(FileOperation, SeveralFilesOfferYesToAllAndAskOnce)
{
    for (const char* name : {"a.png", "b.png"}) {
        writeFile(here(name), "new");
        writeFile(there(name), "old");
    }
    widgets::DialogResponder responder;
    responder.answerMessages(mrYesToAll);
    // The one target is a folder, and each file keeps its name in it. Both names are taken there,
    // so a second message would mean that the first answer was not remembered.
    EXPECT_TRUE(run(foCopy, {here("a.png"), here("b.png")}, {ram.path()}));
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_TRUE(responder.messages().front().buttons & mbYesToAll);
    EXPECT_EQ(readFile(there("a.png")), "new");
    EXPECT_EQ(readFile(there("b.png")), "new");
}

TEST_F(FileOperation, AMissingDestinationFolderIsMadeOnlyWhenTheUserAgrees)
{
    writeFile(here("a.png"), "picture");
    const QString target = there("new folder") + QStringLiteral("/a.png");
    // No has to come first: a Yes makes the folder, and a later run would find it and have nothing
    // to ask.
    for (int answer : {mrNo, mrYes}) {
        widgets::DialogResponder responder;
        responder.answerMessages(answer);
        EXPECT_EQ(run(foCopy, {here("a.png")}, {target}), answer == mrYes);
        EXPECT_EQ(responder.messages().front().caption, "Confirm Folder Create");
        // A file that is not there reads as an empty array, so this also checks that nothing was
        // copied after a No.
        EXPECT_EQ(readFile(target), answer == mrYes ? QByteArray("picture") : QByteArray());
    }
}

TEST_F(FileOperation, RenameOnCollisionGivesTheCopyAFreeName)
{
    writeFile(here("a.png"), "new");
    writeFile(there("a.png"), "old");
    const widgets::DialogResponder responder;
    EXPECT_TRUE(run(foCopy, {here("a.png")}, {there("a.png")}, fofRenameOnCollision));
    // The flag takes the place of the replace question, so no box may appear.
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_EQ(readFile(there("a.png")), "old");
    EXPECT_EQ(readFile(there("a (2).png")), "new");
}

// The name starts with a dash, which a command-line tool would read as an option.
TEST_F(FileOperation, ADeleteAsksFirstUnlessToldNotTo)
{
    struct Case {
        TFileOpFlags flags;
        // In the last case no question is asked, so its mrNo goes unused and the file is deleted
        // all the same.
        int answer;
        const char* question;  // null: no question
        bool deleted;
    } cases[] = {
        {{}, mrNo, "Are you sure you want to permanently delete '-x.png'?", false},
        {{}, mrYes, "Are you sure you want to permanently delete '-x.png'?", true},
        {fofAllowUndo, mrNo, "Are you sure you want to move '-x.png' to the trash?", false},
        {fofNoConfirmation, mrNo, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question ? c.question : "no question");
        writeFile(here("-x.png"), "picture");
        widgets::DialogResponder responder;
        responder.answerMessages(c.answer);
        EXPECT_EQ(run(foDelete, {here("-x.png")}, {}, c.flags), c.deleted);
        // A No leaves the file and counts as aborted, and Execute then returns false, unlike a No
        // to the replace question.
        EXPECT_EQ(operation_.OperationAborted(), !c.deleted);
        EXPECT_EQ(responder.messageTexts(),
                  c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList());
        EXPECT_EQ(exists(here("-x.png")), !c.deleted);
    }
}

TEST_F(FileOperation, NamesJoinedBySemicolonsAreSeveralFilesButAListKeepsASemicolon)
{
    // The process id keeps the names apart from those of other runs in the user's trash, which all
    // runs share.
    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString first = "first " + tag + ".png", second = "second " + tag + ".png",
                  joined = "semi;colon " + tag + ".png";
    // The files lie under the home folder so that deleting them uses the user's own trash; the
    // fixture's folders may be on another volume.
    QTemporaryDir homeFolder(QDir::homePath() + QStringLiteral("/tessella-test-XXXXXX"));
    ASSERT_TRUE(homeFolder.isValid());
    for (const QString& name : {first, second, joined})
        writeFile(homeFolder.filePath(name), name.toUtf8());
    operation_.SetOperation(foDelete);
    operation_.SetFlags(TFileOpFlags(fofAllowUndo) | fofNoConfirmation);
    // SetFilesFrom takes one string and splits it at semicolons, so this names two files.
    // SetFilesFromList, used further down, takes each entry as it stands.
    operation_.SetFilesFrom(homeFolder.filePath(first) + u';' + homeFolder.filePath(second));
    // Setting Active runs the whole operation before it returns, which is why it already reads
    // false on the next line.
    operation_.SetActive(true);
    EXPECT_FALSE(operation_.Active());
    EXPECT_EQ(listing(homeFolder.path()), QStringList{joined});
    // Each file holds its own name as content, which shows that the entry found in the trash is
    // the right one.
    EXPECT_EQ(takeFromUserTrash(homeFolder.filePath(first)), first.toUtf8());
    EXPECT_EQ(takeFromUserTrash(homeFolder.filePath(second)), second.toUtf8());

    // Only the list is new; the operation and its flags are still those set above.
    operation_.SetFilesFromList({homeFolder.filePath(joined)});
    EXPECT_TRUE(operation_.Execute());
    EXPECT_TRUE(listing(homeFolder.path()).isEmpty());
    EXPECT_EQ(takeFromUserTrash(homeFolder.filePath(joined)), joined.toUtf8());
}

TEST_F(FileOperation, AVolumeWithoutATrashAsksBeforeDeletingForGood)
{
    writeFile(there("a.png"), "picture");
    // No comes first because it keeps the file for the second round.
    for (int answer : {mrNo, mrYes}) {
        widgets::DialogResponder responder;
        // Agrees to the ordinary delete question, so that the case's answer goes to the second
        // one, about deleting for good.
        responder.onMessage = [&](const widgets::MessageRequest& box) {
            return box.text.contains("cannot be moved to the trash") ? answer : int(mrYes);
        };
        run(foDelete, {there("a.png")}, {}, fofAllowUndo);
        ASSERT_EQ(responder.messages().size(), 2u) << "the delete's question, then this one";
        EXPECT_EQ(exists(there("a.png")), answer == mrNo);
        EXPECT_EQ(operation_.OperationAborted(), answer == mrNo);
    }
    // Told to ask nothing, it deletes nothing for good it was asked to put in the trash.
    writeFile(there("a.png"), "picture");
    const widgets::DialogResponder responder;
    // With no question allowed, the missing trash becomes an error: Execute returns false and the
    // file stays.
    EXPECT_FALSE(
        run(foDelete, {there("a.png")}, {}, TFileOpFlags(fofAllowUndo) | fofNoConfirmation));
    EXPECT_EQ(responder.messageTexts(),
              QStringList{"Cannot delete 'a.png': Its volume keeps no trash."});
    EXPECT_EQ(readFile(there("a.png")), "picture");
}

TEST_F(FileOperation, AnErrorBoxNamesTheFileAndTheSystemsReason)
{
    writeFile(here("a.png"), "a");
    writeFile(here("b.png"), "b");
    struct Case {
        TFileOp operation;
        QString target;
        const char* caption;
        const char* text;
    } cases[] = {
        {foCopy, there("a.png"), "Error Copying File", "Cannot copy 'a.png': Permission denied."},
        {foMove, there("a.png"), "Error Moving File", "Cannot move 'a.png': Permission denied."},
        {foRename, here("b.png"), "Error Renaming File",
         "Cannot rename 'a.png': A file named \"b.png\" exists already."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const widgets::DialogResponder responder;
        // Without write permission nothing can be created in the target folder, which gives the
        // first two cases their reason. The rename stays in the source folder and fails because
        // b.png exists, with no offer to replace it.
        ASSERT_EQ(::chmod(ram.path().toLocal8Bit().constData(), 0555), 0);
        bool result = true;
        {
            const ScopedPermissionChecks checks;
            result = run(c.operation, {here("a.png")}, {c.target});
        }
        // Write permission is restored before the checks, so a failing one cannot leave the folder
        // locked for its cleanup.
        ASSERT_EQ(::chmod(ram.path().toLocal8Bit().constData(), 0755), 0);
        EXPECT_FALSE(result);
        // An error is not an abort: only a user's answer or a cancel counts as that.
        EXPECT_FALSE(operation_.OperationAborted());
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages().front().caption, c.caption);
        EXPECT_EQ(responder.messages().front().text, c.text);
        EXPECT_EQ(responder.messages().front().type, mtError);
        EXPECT_EQ(readFile(here("a.png")), "a");
        EXPECT_EQ(readFile(here("b.png")), "b");
        EXPECT_TRUE(listing(ram.path()).isEmpty());
    }
}

TEST_F(FileOperation, AFullVolumeStopsTheCopyWithItsReasonAndKeepsNoPart)
{
    ScratchVolume full(ScratchVolume::Tmpfs, 256);
    if (!full.isMounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // 1 MiB, more than the volume can take, so the copy breaks off after it has begun.
    writeFile(here("large.png"), pattern(1 << 20, 1));
    const widgets::DialogResponder responder;
    EXPECT_FALSE(run(foMove, {here("large.png")}, {full.path() + QStringLiteral("/large.png")}));
    EXPECT_EQ(responder.messageTexts(),
              QStringList{"Cannot move 'large.png': No space left on device."});
    // A move may remove its source only after the copy is complete, so the whole content must
    // still be here; the partial target must be gone.
    EXPECT_EQ(readFile(here("large.png")), pattern(1 << 20, 1));
    EXPECT_TRUE(listing(full.path()).isEmpty());
}

TEST_F(FileOperation, TheProgressWindowComesAfterHalfASecondAndItsCancelLeavesNothingBehind)
{
    // A large sparse file: reading it costs no disk, and copying it takes seconds.
    const qint64 size = qint64(4) << 30;
    // The POSIX calls below take the name as bytes, so it is encoded first.
    const QByteArray source = platform::encodeFileName(here("large.tif"));
    const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Extends the empty file without writing data; the hole reads as zeros.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);

    const widgets::DialogResponder responder;
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    int progressShown = -1;
    QTimer watch;
    // Execute does not return until the copy ends, so the user's part is played by a timer that
    // fires in the event loop Execute keeps running meanwhile.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "FileProgressWindow" || !window->isVisible() ||
                shownAfter >= 0)
                continue;
            // Set before the wait below, which runs the event loop and lets this timer fire again
            // every 10 ms. Those nested calls see a value of 0 or more and skip the window, so
            // Cancel is pressed only once.
            shownAfter = clock.elapsed();
            // Gives the bar time to leave 0 before its value is read.
            QTest::qWait(150);
            progressShown = window->findChild<QProgressBar*>("ProgressBar")->value();
            window->findChild<QPushButton*>("CancelBtn")->click();
        }
    });
    watch.start(10);
    clock.start();
    EXPECT_FALSE(run(foCopy, {here("large.tif")}, {ram.path()}));
    watch.stop();
    EXPECT_TRUE(operation_.OperationAborted());
    // A little under the half second, as timers may fire slightly early. If the window never came,
    // the -1 fails here.
    EXPECT_GE(shownAfter, 450);
    EXPECT_GT(progressShown, 0) << "the bar moves";
    EXPECT_TRUE(responder.messages().empty()) << "a cancel is no error";
    EXPECT_TRUE(listing(ram.path()).isEmpty()) << "no part of the copy is left";
    struct stat info {};
    ASSERT_EQ(::stat(source.constData(), &info), 0);
    EXPECT_EQ(info.st_size, size);
}

}  // namespace
