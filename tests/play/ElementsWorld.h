#pragma once

#include "../scenario/GameTestKit.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/Collision2D.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp {
class Collider2D;
class GameManager;
class LevelTriggers;
} // namespace gp

namespace gp::test {

/// The ground of the fixture level: a floor from x -11.5 to 11.5 with its top at y -12, whole
/// ("Floor") or with a pit 4 deep from x -3.5 to 3.5 ("Left", "PitFloor", "Right").
enum class Ground { Flat, Pit };

/// A new content folder (in a new temporary folder) with the game's scene "GamePlay" and
/// prefabs, and the fixture level as levels/level1.json; `objects` as for ElementsWorld.
std::filesystem::path MakeElementsContent(const std::string& objects, Ground ground);

/// The game scene "GamePlay" with the game's own prefabs, clips and sounds, playing one level
/// template made for the test as level 1: the ground, Santa standing on it at x -8 and the kid
/// at x 8, then the test's own objects.
class ElementsWorld {
public:
    /// `objects`: the level's further objects as JSON, comma-separated ("" for none).
    explicit ElementsWorld(const std::string& objects = "", Ground ground = Ground::Flat);
    ElementsWorld(const ElementsWorld&) = delete;
    ElementsWorld& operator=(const ElementsWorld&) = delete;
    ~ElementsWorld();

    /// Loads the scene and runs it until the level play controller has set the level up.
    void Start();
    /// Runs frames for that many seconds of real time.
    void Run(double seconds) { m_world.Run(seconds); }
    /// Runs frames until one more physics step has run (a frame may have none).
    void Step();

    GameWorld& World() { return m_world; }
    Engine& GetEngine() { return m_world.GetEngine(); }
    GameManager& Game();
    /// An object of the placed level by its name ("Santa", "Spike"); throws when there is none.
    SceneObject& Named(const std::string& name);
    LevelTriggers& Element(const std::string& name);

    /// Sounds played since the last Clear(), in order.
    std::vector<std::string> Sounds() const { return m_world.Sounds("play"); }
    /// "method@delay" of the delayed calls scheduled since the last Clear(), in order.
    std::vector<std::string> Invokes() const;
    void Clear() { m_world.Clear(); }
    /// Whether the pass or the fail panel is up.
    bool PassPanel();
    bool FailPanel();

private:
    struct StepCounter : EngineSystem {
        long steps = 0;
        void FixedStep(float) override { ++steps; }
    };

    std::filesystem::path m_root;
    std::unique_ptr<ContentLibrary> m_content;
    SoundLibrary m_sounds;
    GameWorld m_world;
    StepCounter m_steps;
};

/// The first solid (not trigger) collider of the object; throws when there is none.
Collider2D& Solid(SceneObject& object);
/// A contact report for `self` from the collider `other` touching it at one point, the normal
/// pointing towards `self`.
Collision2D Touch(SceneObject& self, Collider2D& other, Vec2 point, Vec2 normal);
/// The same report without contact points.
Collision2D TouchWithoutPoints(SceneObject& self, Collider2D& other);

} // namespace gp::test
