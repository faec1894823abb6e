#include "offline/log_flusher.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qv {

std::unique_ptr<LogFlusher> LogFlusher::open(const std::filesystem::path &path)
{
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::unique_ptr<LogFlusher>(new LogFlusher(h));
#else
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<LogFlusher>(new LogFlusher(fd));
#endif
}

LogFlusher::LogFlusher(File file) : m_file(file), m_thread([this] { loop(); }) {}

LogFlusher::~LogFlusher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
#ifdef _WIN32
    CloseHandle(m_file);
#else
    ::close(m_file);
#endif
}

void LogFlusher::flush(Done done)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(done));
    }
    m_wake.notify_one();
}

bool LogFlusher::syncOnce()
{
#ifdef _WIN32
    return FlushFileBuffers(m_file) != 0;
#else
    return ::fsync(m_file) == 0;
#endif
}

void LogFlusher::loop()
{
    for (;;) {
        std::vector<Done> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;  // stopped with nothing left
            batch.swap(m_waiting);
        }
        const bool flushed = syncOnce();
        for (Done &done : batch)
            done(flushed);
    }
}

}  // namespace qv
