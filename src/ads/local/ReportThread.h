#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gp {

/// The local banner network's own thread, which raises its reports the way a real client does
/// from its native callbacks. The main thread hands it a batch and waits until every report of
/// the batch has been raised, so the same run raises the same reports in the same frames. Where
/// no thread can be started (the browser build runs on one thread), the batch runs on the caller:
/// the reports are the same and land in the same frames.
class ReportThread {
public:
    ReportThread();
    ~ReportThread();
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    /// Runs the tasks on the thread, in order, and returns when all have run. Returns the
    /// messages of tasks that failed.
    std::vector<std::string> Run(std::vector<std::function<void()>> tasks);
    /// The thread's id; the id of no thread where batches run on the caller.
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    void Loop();
    static std::vector<std::string> RunBatch(std::vector<std::function<void()>>& batch);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::function<void()>> m_batch;
    std::vector<std::string> m_failures;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace gp
