#pragma once
// How often a file was opened since the counter was made, as the kernel reports it (inotify):
// tells a load that took a read already made from one that read the file again. The kernel merges
// identical events in a row, so opens are told apart by the closes between them: two opens that
// overlap count once.

#include <QString>

class FileOpens {
public:
    explicit FileOpens(const QString& path);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // The opens reported so far.
    int count();

private:
    int fd_ = -1;
    int count_ = 0;
};
