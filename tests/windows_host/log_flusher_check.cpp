// The local store's log flusher as Windows runs it: built by the Windows cross build and run
// under Wine by tst_windows_host. Exits with 0 when every check held; each failure is one line.

#include "offline/log_flusher.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

bool waitUntil(const std::atomic<int> &count, int wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count.load() < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return count.load() == wanted;
}

}  // namespace

int main()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "quorvel_log_flusher_check";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path log = dir / "store.db-wal";

    check(!qv::LogFlusher::open(log), "a missing file opens");

    // Opened while another handle writes it, as the database holds its log.
    std::ofstream writer(log, std::ios::binary);
    writer << "first";
    writer.flush();
    auto flusher = qv::LogFlusher::open(log);
    check(bool(flusher), "the log does not open beside its writer");
    if (!flusher)
        return 1;

    std::atomic<int> flushed{0}, failed{0};
    auto done = [&](bool ok) { ++(ok ? flushed : failed); };
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                flusher->flush(done);
        });
    for (int i = 0; i < 50; ++i) {
        writer << "more bytes " << i;
        writer.flush();
    }
    for (std::thread &t : callers)
        t.join();
    check(waitUntil(flushed, 150), "not every flush was answered");
    check(failed.load() == 0, "a flush failed");

    // Requests still waiting are answered before the flusher is gone.
    for (int i = 0; i < 10; ++i)
        flusher->flush(done);
    flusher.reset();
    check(flushed.load() == 160, "a waiting flush was dropped at the end");

    writer.close();
    std::filesystem::remove_all(dir, ec);
    if (failures == 0)
        std::printf("ok\n");
    return failures == 0 ? 0 : 1;
}
