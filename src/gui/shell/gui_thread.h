// The one crossing from the engine's threads to the GUI thread. Qt widgets
// may only be touched on the thread they live on; every Qt object that other
// threads call (the engine's view, message boxes, the tray icon, notices,
// the debug screen) hands such calls over with these helpers, and nothing
// else crosses threads.
//
// Handed-over calls are queued to the owning object: calls still pending
// when it is destroyed are dropped with it, so none reaches a window that is
// gone. A blocking call (Ask) waits for the GUI thread; the GUI thread in
// turn never waits for an engine thread without handling events, so a thread
// that waits here while the GUI thread waits for it is served.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <utility>

namespace gui {

inline bool OnThreadOf(const QObject& owner) {
    return QThread::currentThread() == owner.thread();
}

// Always later, on the owner's thread (a posted message).
template <typename Fn>
void Queue(QObject& owner, Fn fn) {
    QMetaObject::invokeMethod(&owner, std::move(fn), Qt::QueuedConnection);
}

// At once on the owner's thread, queued from any other.
template <typename Fn>
void Post(QObject& owner, Fn fn) {
    if (OnThreadOf(owner))
        fn();
    else
        Queue(owner, std::move(fn));
}

// For a function that redoes itself on the owner's thread: true when `again`
// was handed over (the caller returns), false on the owner's thread (the
// caller goes on).
template <typename Fn>
bool HandedOver(QObject& owner, Fn again) {
    if (OnThreadOf(owner)) return false;
    Queue(owner, std::move(again));
    return true;
}

// Runs `fn` on the owner's thread and returns its result, waiting for it
// from any other thread. `fallback` is the answer when the call can no
// longer be delivered.
template <typename Result, typename Fn>
Result Ask(QObject& owner, Fn fn, Result fallback) {
    if (OnThreadOf(owner)) return fn();
    Result result = fallback;
    QMetaObject::invokeMethod(
        &owner, [&result, &fn] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace gui
