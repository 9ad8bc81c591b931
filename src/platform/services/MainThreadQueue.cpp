/*
 * Collects tasks under a mutex and runs them when the engine ends a frame. The queue registers
 * with the engine when made and leaves it when destroyed, so the engine must outlive it.
 */
#include "platform/services/MainThreadQueue.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace gp {

MainThreadQueue::MainThreadQueue(Engine& engine)
    : m_engine(engine), m_mainThread(std::this_thread::get_id()) {
    m_engine.AddSystem(*this);
}

MainThreadQueue::~MainThreadQueue() {
    m_engine.RemoveSystem(*this);
}

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        // Tasks run with the lock released, so one that calls Post does not deadlock.
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread task: ") + e.what());
        } catch (...) {
            Log::Error("main-thread task: unknown failure");
        }
    }
}

void MainThreadQueue::EndFrame(double) {
    Drain();
}

} // namespace gp
