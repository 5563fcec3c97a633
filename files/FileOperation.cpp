/*
 * Turns source and destination names into a list of items and has a FileOperationRun carry them
 * out on a worker thread. Execute expands patterns, works out the targets, asks before a delete
 * and then calls runWithProgress, which spins a local event loop until the thread finishes. The
 * run, its questions, the cancel request and the window live on Execute's stack, so the worker
 * must have ended before Execute returns. A planning problem or a declined delete returns before
 * the run is created.
 */
#include "files/FileOperation.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <memory>

#include "files/FileOperationDialogs.h"
#include "files/FileOperationRun.h"

namespace {

// The progress window appears once the work has taken this long.
constexpr int ProgressDelayMs = 500;
constexpr int ProgressRefreshMs = 100;

// Tests the highest flag, so a flag added after fofSimpleProgress has to take its place here.
static_assert(sizeof(TFileOpFlag) == 2 && fofSimpleProgress < (1 << 16));

QStringList splitNames(const QString& text)
{
    QStringList names;
    for (const QString& part : text.split(u';')) {
        // "a;b;;c" gives a and b; a trailing ";" adds nothing.
        if (part.isEmpty())
            break;
        names.append(part);
    }
    return names;
}

QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a"; for "/a" the slash is at 0 and left(0) would be empty, so the root is
    // named outright.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString joined(const QString& folder, const QString& name)
{
    // Keeps the root from giving "//name".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool isPattern(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// A name that ends in a pattern stands for the matching entries of its folder, unless an entry
// of that very name exists.
QStringList expandPatterns(const QStringList& names, bool filesOnly)
{
    QStringList expanded;
    for (const QString& name : names) {
        if (!isPattern(nameOf(name)) || platform::entryKind(name) != platform::EntryKind::Missing) {
            expanded.append(name);
            continue;
        }
        // The converted expression is anchored at both ends, so "*.txt" does not match
        // "a.txt.bak".
        const QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(nameOf(name)));
        const QString folder = folderOf(name);
        QStringList matches;
        for (const QString& entry : platform::directoryEntries(folder)) {
            const QString path = joined(folder, entry);
            if (pattern.match(entry).hasMatch() && !(filesOnly && platform::isDirectory(path)))
                matches.append(path);
        }
        // A pattern without matches stays in the list as a literal name instead of vanishing from
        // the request.
        expanded += matches.isEmpty() ? QStringList{name} : matches;
    }
    return expanded;
}

}  // namespace

TFileOperation::TFileOperation(QObject* owner) : QObject(owner) {}

TFileOperation::~TFileOperation() = default;

void TFileOperation::SetActive(bool value)
{
    if (value)
        Execute();
}

void TFileOperation::SetFilesFrom(const QString& value)
{
    FFilesFrom = splitNames(value);
    // Execute expands patterns only for names set as text, so each setter records which kind it
    // stored.
    FFromPatterns = true;
}

void TFileOperation::SetFilesTo(const QString& value) { FFilesTo = splitNames(value); }

void TFileOperation::SetFilesFromList(const QStringList& names)
{
    FFilesFrom = names;
    FFromPatterns = false;
}

void TFileOperation::SetFilesToList(const QStringList& names) { FFilesTo = names; }

namespace {

// Where each source goes; an empty text when the request cannot be carried out, else the reason.
QString planTargets(TFileOp operation, TFileOpFlags flags, const QStringList& targets,
                    std::vector<files::OperationItem>& items)
{
    if (operation == foDelete)
        return {};
    const bool pairwise = operation == foRename || (flags & fofMultiDestFiles);
    // Surplus targets are ignored; one too few refuses the whole request.
    if (pairwise && targets.size() < qsizetype(items.size()))
        return QStringLiteral("No destination is given for it");
    if (!pairwise && targets.isEmpty())
        return QStringLiteral("No destination is given for it");
    for (std::size_t i = 0; i < items.size(); ++i) {
        files::OperationItem& item = items[i];
        if (pairwise) {
            const QString& target = targets[qsizetype(i)];
            // A bare new name stays in the source's folder.
            item.target = operation == foRename && !target.contains(u'/')
                              ? joined(folderOf(item.source), target)
                              : target;
            continue;
        }
        const QString& destination = targets.front();
        // A single source with destination "/d/new.txt" gets that very path unless it is a folder;
        // with two sources the destination counts as a folder whether or not it exists.
        const bool intoFolder =
            items.size() > 1 || destination.endsWith(u'/') || platform::isDirectory(destination);
        item.target = intoFolder ? joined(destination, nameOf(item.source)) : destination;
    }
    return {};
}

// Runs the work on a thread of its own; the windows stay alive meanwhile, and the progress
// window appears once the work takes longer than a moment.
void runWithProgress(files::FileOperationRun& run, platform::CancelRequest& cancel,
                     files::DialogQuestions& questions, files::FileProgressWindow& window,
                     bool silent)
{
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&run] { run.run(); }));
    // Queued, so the quit is delivered inside loop.exec even when the work ends before the loop
    // starts; a direct quit at that point would be lost.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QObject::connect(&window, &files::FileProgressWindow::cancelRequested, &loop,
                     [&cancel] { cancel.cancel(); });
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &window,
                     [&] { window.showProgress(run.progress()); });
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &window, [&] {
        window.showProgress(run.progress());
        window.show();
        window.raise();
        refresh.start(ProgressRefreshMs);
    });
    if (!silent) {
        delay.start(ProgressDelayMs);
        // Time spent on a question is no working time: the window waits for the work.
        questions.onAsking = [&](bool asking) {
            if (window.isVisible())
                return;
            // Starting the timer again counts the full delay: a question raised after 300 ms of
            // work is followed by another 500 ms before the window appears.
            if (asking)
                delay.stop();
            else
                delay.start(ProgressDelayMs);
        };
    }
    const files::InputGuard guard(window);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended, and a QThread must not
    // be destroyed while it still runs.
    worker->wait();
    // The callback refers to the local timer, which is gone once this function returns, while
    // questions lives on in Execute.
    questions.onAsking = nullptr;
    window.hide();
}

}  // namespace

bool TFileOperation::Execute()
{
    FOperationAborted = false;
    const QStringList sources =
        FFromPatterns ? expandPatterns(FFilesFrom, FFlags & fofFilesOnly) : FFilesFrom;
    if (sources.isEmpty())
        return false;
    std::vector<files::OperationItem> items;
    for (const QString& source : sources)
        items.push_back({source, {}});
    if (const QString problem = planTargets(FOperation, FFlags, FFilesTo, items);
        !problem.isEmpty()) {
        // The problem concerns the request as a whole; the box names the first source.
        files::showOperationError(FOperation, sources.front(), problem);
        return false;
    }
    if (FOperation == foDelete && !(FFlags & fofNoConfirmation) &&
        !files::confirmDelete(items, FFlags & fofAllowUndo)) {
        FOperationAborted = true;
        return false;
    }

    platform::CancelRequest cancel;
    files::DialogQuestions questions(FOperation);
    files::FileOperationRun run(FOperation, FFlags, std::move(items), questions, cancel);
    files::FileProgressWindow window(FOperation, FFlags, FProgressTitle);
    runWithProgress(run, cancel, questions, window, FFlags & fofSilent);
    FOperationAborted = run.aborted();
    // The result does not look at OperationAborted: it needs a run without failure and an
    // untouched cancel request.
    return !run.failed() && !cancel.isCancelled();
}
