#pragma once
// Runs a task to its end inside a test (a nested event loop, tests only) and gives back its
// value or rethrows its exception. QCoro::waitFor hangs when the task throws; use this.

#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

#include "base/async.h"

namespace qv::test {

template<typename T>
T await(QCoro::Task<T> task, int timeoutMs = 30000)
{
    auto out = std::make_shared<qv::detail::Outcome<T>>();
    qv::detail::driveInto<T>(std::move(task), out);
    if (!out->done.isSet()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        auto quit = [](std::shared_ptr<qv::detail::Outcome<T>> o, QEventLoop *l) -> QCoro::Task<void> {
            co_await o->done;
            l->quit();
        };
        auto watcher = quit(out, &loop);  // capture-less: parameters live in the frame
        loop.exec();
        if (!out->done.isSet())
            throw std::runtime_error("qv::test::await: the task did not finish in time");
    }
    return out->get();
}

}  // namespace qv::test
