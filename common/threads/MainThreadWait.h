#pragma once

#include <functional>

// How the main thread waits without stopping its service to other threads.
//
// Other threads hand work to the main thread through com::RunOnMainThread and block until it has
// run (TThread::Synchronize). When the main thread itself waits for such a thread
// (TThread::WaitFor, a timer's destructor), it must keep running those jobs meanwhile, or both
// would wait forever. How to run them belongs to the program's main loop, so the program installs a
// waiter beside its dispatcher:
//  - a host without a UI uses MainLoop, whose Install() sets both;
//  - a Qt program serves its event queue, for example
//      threads::SetMainThreadWaiter([](const std::function<bool()>& finished) {
//        while (!finished()) {
//          QCoreApplication::processEvents(QEventLoop::AllEvents);
//          QThread::msleep(5);
//        }
//      });
//    beside a dispatcher that queues the job onto the application object with
//    QMetaObject::invokeMethod(qApp, job, Qt::BlockingQueuedConnection).
//
// The waiter lives in this library, which each module links statically: a module that waits on
// the main thread needs it installed in its own copy.
namespace threads {

// Keeps running the main thread's pending jobs until `finished` returns true; called on the
// main thread only. `finished` may turn true without any job arriving: poll it regularly.
using MainThreadWaiter = std::function<void(const std::function<bool()>& finished)>;

// Installs (or, with an empty function, removes) the waiter. Thread-safe.
void SetMainThreadWaiter(MainThreadWaiter waiter);

// On the main thread: serves main-thread jobs through the installed waiter until `finished`
// returns true, and returns true. Returns false at once when no waiter is installed.
bool ServeMainThreadUntil(const std::function<bool()>& finished);

}  // namespace threads
