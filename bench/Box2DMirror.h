#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gp {
class PhysicsWorld;
}

namespace gp::bench {

/// A plain Box2D world that copies the bridge's world: same bodies, fixtures, joints, layers,
/// ignored pairs and step. Before each step Sync takes over what the game changed in the
/// bridge's world since the last one (bodies made or gone, moves, velocities, sleep, layers,
/// newly ignored pairs, who hears of a trigger), so that both worlds step the same state; then
/// Step runs Box2D alone, with what a plain game on Box2D would need: a listener that counts
/// begins and ends, and a filter by a 32-layer matrix, a set of ignored pairs and, as the
/// bridge's, no pair with a trigger that no one hears of.
class Box2DMirror {
public:
    explicit Box2DMirror(const PhysicsWorld& bridge);
    ~Box2DMirror();
    Box2DMirror(const Box2DMirror&) = delete;
    Box2DMirror& operator=(const Box2DMirror&) = delete;

    /// Makes the copy's state the bridge's; not part of what a step costs.
    void Sync();
    /// One step of Box2D, as the bridge steps.
    void Step(float seconds);
    const b2World& World() const { return m_world; }

private:
    /// What the filter knows of a fixture of the copy (its user data is the record's index).
    struct FixtureRecord {
        const b2Fixture* source = nullptr;
        uint64_t collider = 0;
        int layer = 0;
    };
    struct BodyCopy {
        b2Body* copy = nullptr;
        unsigned long long seen = 0;
    };
    struct JointCopy {
        b2Joint* copy = nullptr;
        const b2Body* bodyA = nullptr;
        const b2Body* bodyB = nullptr;
        unsigned long long seen = 0;
    };
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
            return std::hash<uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    class Filter;
    class Listener;

    /// Whether the copy's fixtures still stand for the source's, one for one.
    bool SameFixtures(const b2Body& source, const b2Body& copy) const;
    void CopyBody(const b2Body& source);
    void DropBody(BodyCopy& body);
    void SyncBody(const b2Body& source, b2Body& copy);
    void SyncFixture(const b2Fixture& source, b2Fixture& copy);
    void SyncJoints();
    void SyncLayers();
    void LearnIgnoredPairs();
    /// Refilters the copies of fixtures whose objects' tags or report takers changed.
    void FollowTakers();
    int LayerOf(const b2Fixture& source) const;
    uint64_t ColliderId(const b2Fixture& source) const;
    bool Collide(const b2Fixture& a, const b2Fixture& b) const;
    static std::pair<uint64_t, uint64_t> Key(uint64_t a, uint64_t b);

    const PhysicsWorld& m_bridge;
    const b2World& m_source;
    b2World m_world;
    std::unique_ptr<Filter> m_filter;
    std::unique_ptr<Listener> m_listener;
    std::unordered_map<const b2Body*, BodyCopy> m_bodies;
    std::unordered_map<const b2Joint*, JointCopy> m_joints;
    std::vector<FixtureRecord> m_records;
    std::vector<uint32_t> m_freeRecords;
    std::vector<uint32_t> m_layerMasks;
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> m_ignored;
    unsigned long long m_sync = 0;
    unsigned long long m_reportsSeen = 0;
};

} // namespace gp::bench
