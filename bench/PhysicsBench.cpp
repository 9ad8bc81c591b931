// The physics step through our bridge against raw Box2D on the same world, and the whole
// engine loop on it: 300 blobs, each with a solid circle and a slightly larger trigger circle,
// dropped into a walled box. "Settled" measures after 600 steps, when the pile has come to rest;
// "Falling" the 300 steps after the first 100, while it still moves. PhysicsStepRatio steps
// both worlds in turn, so that a busy machine slows both alike.
//   build/release/giftpin-bench --benchmark_filter='Physics|Headless'
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>

namespace {

constexpr int kBlobs = 300;
constexpr float kRadius = 0.3f;
constexpr float kTriggerRadius = 0.36f;
constexpr float kFriction = 0.4f;
constexpr float kAngularDrag = 0.0f; // with some, the pile takes four times as long to rest
constexpr float kPi = 3.14159265358979f;
constexpr int kSettledSteps = 600;
constexpr int kFallingSteps = 100;
constexpr int kFallingMeasured = 300;

struct Wall {
    gp::Vec2 centre;
    gp::Vec2 size;
};
// A box 10 units wide and 16 high: floor and two side walls.
constexpr Wall kWalls[] = {
    {{0.0f, -0.5f}, {12.0f, 1.0f}}, {{-5.5f, 8.0f}, {1.0f, 16.0f}}, {{5.5f, 8.0f}, {1.0f, 16.0f}}};

gp::Vec2 BlobStart(int i) {
    return {-4.5f + static_cast<float>(i % 15) * 0.65f + static_cast<float>(i / 15 % 2) * 0.2f,
            1.0f + static_cast<float>(i / 15) * 0.7f};
}

/// Counts what each blob is told, so that every report reaches a component that reads it.
class ReportCounter : public gp::Component {
public:
    long long reports = 0;
    void OnContactBegin(const gp::Collision2D& c) override {
        reports += 1 + static_cast<long long>(c.contacts.size());
    }
    void OnContactPersist(const gp::Collision2D& c) override {
        reports += 1 + static_cast<long long>(c.contacts.size());
    }
    void OnContactEnd(const gp::Collision2D& c) override {
        reports += 1 + static_cast<long long>(c.contacts.size());
    }
    void OnTriggerBegin(gp::Collider2D&) override { ++reports; }
    void OnTriggerPersist(gp::Collider2D&) override { ++reports; }
};

void BuildBridgeWorld(gp::Engine& engine) {
    for (const Wall& wall : kWalls) {
        gp::SceneObject& object = engine.CreateObject("Wall");
        object.SetPosition(wall.centre);
        object.AddComponent<gp::BoxCollider2D>().SetSize(wall.size);
    }
    for (int i = 0; i < kBlobs; ++i) {
        gp::SceneObject& blob = engine.CreateObject("Blob");
        blob.SetPosition(BlobStart(i));
        blob.AddComponent<gp::Rigidbody2D>().SetAngularDamping(kAngularDrag);
        blob.AddComponent<gp::CircleCollider2D>().SetRadius(kRadius);
        auto& trigger = blob.AddComponent<gp::CircleCollider2D>();
        trigger.SetRadius(kTriggerRadius);
        trigger.SetTrigger(true);
        blob.AddComponent<ReportCounter>();
    }
}

/// Listens as little as a game must: it counts begins and ends.
class CountingListener : public b2ContactListener {
public:
    long long events = 0;
    void BeginContact(b2Contact*) override { ++events; }
    void EndContact(b2Contact*) override { ++events; }
};

/// The same bodies and fixtures as the bridge makes, in the order it makes them (the blobs'
/// bodies at its first step, then each collider's fixture, a wall's with its own static body),
/// so that both worlds run exactly the same steps.
void BuildRawWorld(b2World& world) {
    b2Body* blobs[kBlobs];
    for (int i = 0; i < kBlobs; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(BlobStart(i).x, BlobStart(i).y);
        def.angularDamping = kAngularDrag;
        blobs[i] = world.CreateBody(&def);
    }
    for (const Wall& wall : kWalls) {
        b2BodyDef def;
        def.position.Set(wall.centre.x, wall.centre.y);
        b2PolygonShape box;
        box.SetAsBox(wall.size.x * 0.5f, wall.size.y * 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = kFriction;
        world.CreateBody(&def)->CreateFixture(&fixture);
    }
    for (b2Body* body : blobs) {
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef solid;
        solid.shape = &circle;
        solid.friction = kFriction;
        solid.density = 1.0f / (kPi * kRadius * kRadius);
        body->CreateFixture(&solid);
        b2CircleShape sensorShape;
        sensorShape.m_radius = kTriggerRadius;
        b2FixtureDef sensor;
        sensor.shape = &sensorShape;
        sensor.friction = kFriction;
        sensor.isSensor = true;
        body->CreateFixture(&sensor);
    }
}

long long AwakeBodies(b2World& world) {
    long long awake = 0;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        awake += body->IsAwake();
    return awake;
}

void StepRaw(b2World& world) {
    world.Step(0.02f, gp::PhysicsWorld::kVelocityIterations, gp::PhysicsWorld::kPositionIterations);
}

void PhysicsStepBridge(benchmark::State& state) {
    gp::Engine engine;
    BuildBridgeWorld(engine);
    gp::PhysicsWorld& world = gp::PhysicsWorld::Of(engine);
    for (int i = 0; i < state.range(0); ++i)
        world.FixedStep(0.02f);
    for (auto _ : state)
        world.FixedStep(0.02f);
    long long reports = 0;
    for (const auto& root : engine.Roots())
        if (auto* counter = root->GetComponent<ReportCounter>())
            reports += counter->reports;
    state.counters["reports"] = static_cast<double>(reports);
}

void PhysicsStepRaw(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    CountingListener listener;
    world.SetContactListener(&listener);
    BuildRawWorld(world);
    for (int i = 0; i < state.range(0); ++i)
        StepRaw(world);
    for (auto _ : state)
        StepRaw(world);
    state.counters["awake"] = static_cast<double>(AwakeBodies(world));
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}

void PhysicsStepRatio(benchmark::State& state) {
    gp::Engine engine;
    BuildBridgeWorld(engine);
    gp::PhysicsWorld& bridge = gp::PhysicsWorld::Of(engine);
    b2World raw(b2Vec2(0.0f, -9.81f));
    CountingListener listener;
    raw.SetContactListener(&listener);
    BuildRawWorld(raw);
    for (int i = 0; i < state.range(0); ++i) {
        bridge.FixedStep(0.02f);
        StepRaw(raw);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration bridgeTime{}, rawTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        bridge.FixedStep(0.02f);
        const auto middle = Clock::now();
        StepRaw(raw);
        const auto end = Clock::now();
        bridgeTime += middle - start;
        rawTime += end - middle;
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["bridge_us"] =
        std::chrono::duration<double, std::micro>(bridgeTime).count() / steps;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / steps;
    state.counters["ratio"] = std::chrono::duration<double>(bridgeTime).count() /
                              std::chrono::duration<double>(rawTime).count();
    state.counters["awake"] = static_cast<double>(AwakeBodies(raw));
}

void HeadlessThroughput(benchmark::State& state) {
    gp::Engine engine;
    BuildBridgeWorld(engine);
    // 60 frames make 50 steps.
    for (int i = 0; i < state.range(0) * 6 / 5; ++i)
        engine.Tick();
    for (auto _ : state)
        engine.Tick();
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(PhysicsStepBridge)->Name("PhysicsStepBridge/Settled")->Arg(kSettledSteps);
BENCHMARK(PhysicsStepRaw)->Name("PhysicsStepRaw/Settled")->Arg(kSettledSteps);
BENCHMARK(PhysicsStepBridge)
    ->Name("PhysicsStepBridge/Falling")
    ->Arg(kFallingSteps)
    ->Iterations(kFallingMeasured);
BENCHMARK(PhysicsStepRaw)
    ->Name("PhysicsStepRaw/Falling")
    ->Arg(kFallingSteps)
    ->Iterations(kFallingMeasured);
BENCHMARK(PhysicsStepRatio)->Name("PhysicsStepRatio/Settled")->Arg(kSettledSteps);
BENCHMARK(PhysicsStepRatio)
    ->Name("PhysicsStepRatio/Falling")
    ->Arg(kFallingSteps)
    ->Iterations(kFallingMeasured);
BENCHMARK(HeadlessThroughput)->Name("HeadlessThroughput/Settled")->Arg(kSettledSteps);
