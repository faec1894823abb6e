#pragma once
// Brings a file's written bytes to the disk on a thread of its own, one flush for every request
// waiting when it starts. Plain C++ and the system's calls only: the Windows build of this file is
// compiled and run apart from the app (the cross build has no Qt).

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

class LogFlusher {
public:
    // Runs on the flusher's thread once everything written before the request is on disk
    // (true), or once that failed (false).
    using Done = std::function<void(bool flushed)>;

    // Null when the file cannot be opened for writing (it must exist).
    static std::unique_ptr<LogFlusher> open(const std::filesystem::path &path);

    // Flushes what is waiting, then stops.
    ~LogFlusher();
    LogFlusher(const LogFlusher &) = delete;
    LogFlusher &operator=(const LogFlusher &) = delete;

    void flush(Done done);

private:
#ifdef _WIN32
    using File = void *;  // HANDLE
#else
    using File = int;
#endif
    explicit LogFlusher(File file);
    bool syncOnce();
    void loop();

    File m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Done> m_waiting;
    bool m_stop = false;
    std::thread m_thread;  // last: started once everything above exists
};

}  // namespace qv
