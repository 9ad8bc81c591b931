/*
 * Checks that work posted from other threads is held until the engine's frame ends and then runs
 * on the thread that ticks it. It covers the order of tasks, a task that throws and a task that
 * posts another one.
 */
#include "platform/services/MainThreadQueue.h"

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gp {
namespace {

TEST(MainThreadQueueTest, TasksFromOtherThreadsRunOnTheMainThreadAtTheEndOfTheFrame) {
    Engine engine;
    MainThreadQueue queue(engine);
    constexpr int kThreads = 4, kTasks = 250;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i)
                queue.Post([&, t, i] {
                    // These lists need no lock, because the tasks run one after another inside the
                    // Tick below, once the posting threads have been joined.
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    for (auto& poster : posters)
        poster.join();
    EXPECT_TRUE(ranOn.empty());
    engine.Tick();
    ASSERT_EQ(ranOn.size(), static_cast<size_t>(kThreads * kTasks));
    for (const auto& id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    // Order is promised only within one posting thread: each list must hold 0 to 249 in sequence,
    // however the four threads interleave.
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST(MainThreadQueueTest, AFailingTaskIsLoggedAndLaterTasksWaitOrRun) {
    Engine engine;
    MainThreadQueue queue(engine);
    std::vector<std::string> errors;
    Trace::SetListener([&](const nlohmann::json& e) {
        if (e["ev"] == "log" && e["level"] == "error")
            errors.push_back(e["msg"]);
    });
    std::vector<std::string> ran;
    queue.Post([] { throw std::runtime_error("no fill"); });
    queue.Post([&] {
        ran.push_back("second");
        // Posted while the queue is being emptied, so it waits for the next Tick. A task that
        // keeps posting itself therefore cannot stall a frame.
        queue.Post([&] { ran.push_back("posted while draining"); });
    });
    engine.Tick();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    engine.Tick();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "posted while draining"}));
    EXPECT_EQ(errors, std::vector<std::string>{"main-thread task: no fill"});
    // The listener refers to the local error list, so it is removed before that list goes away.
    Trace::SetListener(nullptr);
}

} // namespace
} // namespace gp
