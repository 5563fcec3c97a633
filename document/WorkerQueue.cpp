#include "document/WorkerQueue.h"

#include <QThreadPool>

#include <deque>
#include <mutex>

namespace document {

namespace {

// Never destroyed: a worker may still take from it while the program ends.
std::mutex& queueMutex = *new std::mutex;
std::deque<std::function<void()>>& queue = *new std::deque<std::function<void()>>;

}  // namespace

void startOnWorker(std::function<void()> task)
{
    {
        const std::lock_guard lock(queueMutex);
        queue.push_back(std::move(task));
    }
    QThreadPool::globalInstance()->start([] {
        std::function<void()> next;
        {
            const std::lock_guard lock(queueMutex);
            next = std::move(queue.front());
            queue.pop_front();
        }
        next();
    });
}

}  // namespace document
