#pragma once
// Hands work to Qt's thread pool through a queue under our own lock: Qt's pool guards its
// queue with locks the thread checker cannot see, so what a task captures would seem to cross
// threads unguarded.

#include <functional>

namespace document {

// Runs task on a worker of the global pool, tasks in the order they were started.
void startOnWorker(std::function<void()> task);

}  // namespace document
