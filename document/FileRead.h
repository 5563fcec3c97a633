#pragma once
// One file read on a worker for another thread: what to read, the flag that stops it, and the
// result, which the worker writes under the mutex and announces on done. Reads pass between the
// threads only under this lock: Qt's pool and event queue guard theirs with locks the thread
// checker cannot see.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "document/Document.h"

namespace document {

struct FileRead {
    FileRead(QString name, const LoadOptions& readOptions)
        : fileName(std::move(name)),
          options(readOptions)
    {}

    const QString fileName;
    const LoadOptions options;
    std::atomic<bool> cancelled = false;

    std::mutex mutex;
    std::condition_variable done;
    bool read = false;
    std::optional<ReadImage> image;
};

}  // namespace document
