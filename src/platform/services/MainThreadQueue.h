#pragma once

#include "platform/core/EngineSystem.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gp {

class Engine;

/// Hands work from other threads to the engine's main thread: any thread posts, the engine
/// runs what was posted once a frame, at the end of the frame, in posting order. A failure in
/// one task is logged as an error and the next task runs.
class MainThreadQueue : public EngineSystem {
public:
    /// Joins the engine's frame loop; the thread that makes the queue is the main thread.
    explicit MainThreadQueue(Engine& engine);
    ~MainThreadQueue() override;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// Queues a task; safe from any thread.
    void Post(std::function<void()> task);
    /// Runs the tasks posted so far (main thread only); tasks they post wait for the next run.
    void Drain();
    /// Whether the caller is on the main thread.
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    void EndFrame(double realSeconds) override;

private:
    Engine& m_engine;
    std::thread::id m_mainThread;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace gp
