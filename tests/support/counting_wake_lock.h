#pragma once
// A platform screen wake lock that counts how often it was switched on and off.

#include "core/wakelock.h"

namespace qv::test {

class CountingLock final : public ScreenWakeLock {
public:
    QCoro::Task<void> enable() override
    {
        ++on;
        co_return;
    }
    QCoro::Task<void> disable() override
    {
        ++off;
        co_return;
    }
    int on = 0, off = 0;
};

}  // namespace qv::test
