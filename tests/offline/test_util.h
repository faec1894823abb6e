#pragma once
// Test helpers for the store and the records: `wait` drives a task to its end in a nested
// event loop and rethrows its exception (QCoro's own waitFor would wait forever on a task
// that throws); QCOMPARE_JSON compares JSON values as their texts.

#include <exception>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/json.h"

// QCOMPARE cannot take JSON values (they convert to anything): compare their texts.
#define QCOMPARE_JSON(actual, expected) \
    QCOMPARE(QString::fromStdString(qv::Json(actual).dump()), QString::fromStdString(qv::Json(expected).dump()))

namespace qv::test {

namespace detail {
template<typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr *error)
{
    try {
        co_return co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> captureVoid(QCoro::Task<void> task, std::exception_ptr *error)
{
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
}  // namespace detail

template<typename T>
T wait(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail::captureVoid(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        auto value = QCoro::waitFor(detail::capture<T>(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

}  // namespace qv::test
