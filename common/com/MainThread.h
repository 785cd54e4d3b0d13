#pragma once

#include <functional>

#include "common/com/Export.h"

// The process's main thread and the way other threads run work on it.
//
// On the platform this is the main thread's message loop; here the hosting program (a Qt
// application, the host's command loop) installs a dispatcher. The state is process-wide, so it
// lives in the shared runtime where the host and every plug-in see the same one.
namespace com {

// Runs `job` on the main thread and returns once it has run. Installed by the hosting program.
using MainThreadDispatcher = std::function<void(const std::function<void()>& job)>;

// Records the calling thread as the process's main thread. The hosting program calls it once,
// before it starts any other thread; until then the first thread that asks is taken as main.
COM_API void MarkMainThread();

// True on the thread recorded as main.
COM_API bool IsMainThread();

// Installs (or, with an empty function, removes) the dispatcher. Thread-safe.
COM_API void SetMainThreadDispatcher(MainThreadDispatcher dispatcher);

// How the main thread waits without stopping its service to other threads. Other threads hand
// work to the main thread and block until it has run; when the main thread itself waits for such
// a thread (a thread's WaitFor, a timer's destructor), it must keep running those jobs meanwhile,
// or both would wait forever. The program installs a waiter beside its dispatcher:
//  - a host without a UI uses threads::MainLoop, whose Install() sets both;
//  - a Qt program serves its event queue, for example
//      com::SetMainThreadWaiter([](const std::function<bool()>& finished) {
//        while (!finished()) {
//          QCoreApplication::processEvents(QEventLoop::AllEvents);
//          QThread::msleep(5);
//        }
//      });
//    beside a dispatcher that queues the job onto the application object with
//    QMetaObject::invokeMethod(qApp, job, Qt::BlockingQueuedConnection).
//
// Keeps running the main thread's pending jobs until `finished` returns true; called on the main
// thread only. `finished` may turn true without any job arriving: poll it regularly.
using MainThreadWaiter = std::function<void(const std::function<bool()>& finished)>;

// Installs (or, with an empty function, removes) the waiter. Thread-safe.
COM_API void SetMainThreadWaiter(MainThreadWaiter waiter);

// On the main thread: serves main-thread jobs through the installed waiter until `finished`
// returns true, and returns true. Returns false at once when no waiter is installed.
COM_API bool ServeMainThreadUntil(const std::function<bool()>& finished);

// Runs `job` on the main thread and waits for it: directly when called on the main thread,
// through the dispatcher otherwise. Returns false, without running the job, when no dispatcher is
// installed and the caller is not the main thread. Exceptions of the job reach the caller.
COM_API bool RunOnMainThread(const std::function<void()>& job);

}  // namespace com
