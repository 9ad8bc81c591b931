#pragma once

#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gp::test {

/// Counts fixed steps. Added before the world, so a report sees the number of its own step.
class StepCounter : public EngineSystem {
public:
    int count = 0;
    void FixedStep(float) override { ++count; }
};

/// Names parameterised cases after their `name` field.
struct CaseName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.name;
    }
};

struct Report {
    std::string kind; // "begin", "persist", "end", "triggerBegin", "triggerPersist"
    std::string other;
    int step = 0;
    std::vector<ContactPoint2D> points;
    Rigidbody2D* otherBody = nullptr;
};

/// Writes down every contact and trigger report its object receives; `react` runs inside the
/// report, for tests that act from there.
class ReportLog : public Component {
public:
    const StepCounter* steps = nullptr;
    std::vector<Report> reports;
    std::function<void(const std::string& kind, const Collision2D* contact, Collider2D& other)>
        react;

    void OnContactBegin(const Collision2D& c) override { Add("begin", c); }
    void OnContactPersist(const Collision2D& c) override { Add("persist", c); }
    void OnContactEnd(const Collision2D& c) override { Add("end", c); }
    void OnTriggerBegin(Collider2D& other) override { AddTrigger("triggerBegin", other); }
    void OnTriggerPersist(Collider2D& other) override { AddTrigger("triggerPersist", other); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Report& r : reports)
            n += r.kind == kind;
        return n;
    }
    const Report* Last(const std::string& kind) const {
        for (auto it = reports.rbegin(); it != reports.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }

private:
    void Add(const char* kind, const Collision2D& c) {
        reports.push_back({kind, c.gameObject.Name(), steps->count, c.contacts, c.rigidbody});
        if (react)
            react(kind, &c, *c.collider);
    }
    void AddTrigger(const char* kind, Collider2D& other) {
        reports.push_back({kind, other.Object().Name(), steps->count, {}, nullptr});
        if (react)
            react(kind, nullptr, other);
    }
};

/// A load context for fields written by hand: no other objects to refer to.
struct NoFiles : LoadContext {
    void Defer(std::function<void()>) override {}
    SceneObject& Resolve(const std::string& path) override { throw ContentError(path); }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { engine.AddSystem(steps); }
    ~PhysicsTest() override { Trace::SetListener(nullptr); }

    /// Collects the error messages of the log from now on.
    std::vector<std::string>& CatchErrors() {
        Trace::SetListener([this](const nlohmann::json& event) {
            if (event["ev"] == "log" && event["level"] == "error")
                errors.push_back(event["msg"]);
        });
        return errors;
    }

    PhysicsWorld& World() { return PhysicsWorld::Of(engine); }

    /// A dynamic ball with a report log.
    SceneObject& Ball(const std::string& name, Vec2 position, float radius = 0.5f) {
        SceneObject& ball = engine.CreateObject(name);
        ball.SetPosition(position);
        ball.AddComponent<Rigidbody2D>();
        ball.AddComponent<CircleCollider2D>().SetRadius(radius);
        Log(ball);
        return ball;
    }
    /// A static box (no body) with a report log.
    SceneObject& Box(const std::string& name, Vec2 position, Vec2 size, bool trigger = false) {
        SceneObject& box = engine.CreateObject(name);
        box.SetPosition(position);
        auto& collider = box.AddComponent<BoxCollider2D>();
        collider.SetSize(size);
        collider.SetTrigger(trigger);
        Log(box);
        return box;
    }
    ReportLog& Log(SceneObject& object) {
        ReportLog* log = object.GetComponent<ReportLog>();
        if (!log) {
            log = &object.AddComponent<ReportLog>();
            log->steps = &steps;
        }
        return *log;
    }
    void RunSteps(int n) {
        const int target = steps.count + n;
        while (steps.count < target)
            engine.Tick();
    }
    /// Runs steps until `done` holds; fails after `limit` steps.
    void RunUntil(const std::function<bool()>& done, int limit = 500) {
        for (int i = 0; i < limit && !done(); ++i)
            RunSteps(1);
        ASSERT_TRUE(done()) << "not reached within " << limit << " steps";
    }

    StepCounter steps;
    Engine engine;
    std::vector<std::string> errors;
};

} // namespace gp::test
