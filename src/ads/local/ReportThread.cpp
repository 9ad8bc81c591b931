/*
 * Hands a batch of tasks to one worker thread and blocks the caller until the batch is done. Run
 * and Loop take turns through m_busy under one mutex: Run sets it with the batch, Loop clears it
 * with the failures. If the thread could not start, Run executes the batch itself.
 */
#include "ads/local/ReportThread.h"

#include <exception>
#include <system_error>

namespace gp {

ReportThread::ReportThread() {
    try {
        m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        // No threads on this platform: Run raises the reports itself.
    }
}

ReportThread::~ReportThread() {
    if (!m_thread.joinable())
        return;
    {
        // Set under the mutex so that Loop cannot test the flag, miss the notify and sleep on.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::vector<std::string> ReportThread::Run(std::vector<std::function<void()>> tasks) {
    if (tasks.empty())
        return {};
    if (!m_thread.joinable())
        return RunBatch(tasks);
    std::unique_lock lock(m_mutex);
    m_batch = std::move(tasks);
    m_failures.clear();
    m_busy = true;
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return !m_busy; });
    return std::move(m_failures);
}

std::vector<std::string> ReportThread::RunBatch(std::vector<std::function<void()>>& batch) {
    std::vector<std::string> failures;
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        } catch (...) {
            failures.push_back("unknown failure");
        }
    }
    return failures;
}

void ReportThread::Loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        std::vector<std::function<void()>> batch = std::move(m_batch);
        // Tasks run without the mutex; the caller still waits, because m_busy stays true until the
        // failures are in place.
        lock.unlock();
        std::vector<std::string> failures = RunBatch(batch);
        lock.lock();
        m_failures = std::move(failures);
        m_busy = false;
        m_wake.notify_all();
    }
}

} // namespace gp
