/*
 * Runs the sound registry inside a GameWorld and judges it by the sound and log events the world
 * records, the volumes of its sources and the stored settings. A Registry is built from authored
 * records and wakes at the end of its constructor. Play, Stop, PlayIfQuiet and PlayDelayed return
 * routines, which a separate Caller component starts; SetSound and SetMusic act as direct calls.
 * Tests that wait use world.Run to let clips end and delays pass.
 */
#include "audio/AudioManager.h"

#include "../scenario/GameTestKit.h"
#include "levels/PrefKeys.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::Dormant;
using test::GameWorld;

// One authored record; the clip is named apart from the record so the trace tells which of two
// records with one name was reached.
struct Record {
    std::string name;
    std::string clip;
    bool music = false;
    float volume = 1.0f;
};

// A component of the caller's own, to own the registry's routines.
struct Caller : Component {};

// The registry of one test, made dormant so that its list is filled before it wakes.
class Registry {
public:
    // The clip holds 44100 samples over two channels at 44100 Hz, which is 22050 frames or half a
    // second. The sources are still null when the records go in; they are there to read once
    // SetActive has woken the registry.
    Registry(GameWorld& world, const std::vector<Record>& records) {
        SceneObject& object = Dormant(world.GetEngine(), "Audio");
        m_registry = &object.AddComponent<AudioManager>();
        for (const Record& r : records) {
            // Half a second of silence, so that a one-shot ends and a loop starts over.
            m_clips.push_back(AudioClip{r.clip, std::vector<int16_t>(44100, 0), 44100, 2});
            m_registry->Sounds.push_back({&m_clips.back(), nullptr, r.music, r.name, r.volume});
        }
        object.SetActive(true);
    }
    AudioManager* operator->() const { return m_registry; }
    AudioManager& operator*() const { return *m_registry; }
    /// The volume of every record's source, in list order; only the music ones when asked.
    std::vector<float> Volumes(bool musicOnly = false) const {
        // Reads through each record's source, so it needs a registry that has woken and stayed. A
        // copy that destroyed itself has null sources.
        std::vector<float> volumes;
        for (const SoundClass& sound : m_registry->Sounds)
            if (!musicOnly || sound._isMusic)
                volumes.push_back(sound.events->Volume());
        return volumes;
    }

private:
    // The records point at these clips, and a deque leaves its elements in place when it grows at
    // the end, where a vector could move them and leave the pointers dangling. This object must
    // therefore live as long as its registry is in use.
    std::deque<AudioClip> m_clips;
    AudioManager* m_registry = nullptr;
};

// Routines started on this component depend on it: making its object inactive ends them, as the
// PlayDelayed test shows.
Caller& MakeCaller(GameWorld& world) {
    return world.GetEngine().CreateObject("Caller").AddComponent<Caller>();
}

TEST(AudioManager, RecordsSharingANameArePlayedAndPausedThroughTheFirstOnly) {
    GameWorld world;
    Registry registry(world, {{"Pin", "PinFirst"}, {"Pin", "PinSecond"}});
    Caller& caller = MakeCaller(world);

    caller.StartRoutine(registry->Play("Pin"));
    caller.StartRoutine(registry->Stop("Pin"));

    EXPECT_EQ(world.Sounds("play"), std::vector<std::string>{"PinFirst"});
    EXPECT_EQ(world.Sounds("pause"), std::vector<std::string>{"PinFirst"});

    // SetSound goes through the records and not through names, so it also silences the second
    // "Pin", which Play and Stop cannot reach.
    registry->SetSound();
    EXPECT_EQ(registry.Volumes(), (std::vector<float>{0.0f, 0.0f}));
}

TEST(AudioManager, MusicLoopsOncePlayedAndEffectsNever) {
    GameWorld world;
    Registry registry(world, {{"Game", "Game", true, 0.8f}, {"Bomb", "Bomb", false, 0.8f}});
    // Looping is switched on by playing and not by waking, so even a music source starts with it
    // off.
    EXPECT_FALSE(registry->Sounds[0].events->Loop());

    Caller& caller = MakeCaller(world);
    caller.StartRoutine(registry->Play("Game"));
    caller.StartRoutine(registry->Play("Bomb"));

    EXPECT_TRUE(registry->Sounds[0].events->Loop());
    EXPECT_FALSE(registry->Sounds[1].events->Loop());
    EXPECT_TRUE(registry->Sounds[0].events->IsPlaying());
    EXPECT_EQ(registry.Volumes(), (std::vector<float>{0.8f, 0.8f}));
}

// Drops landing together ask for their splash many times in a few frames: it sounds once, and
// again only once it has ended.
TEST(AudioManager, PlayIfQuietLeavesASoundingSoundToEndAndPlaysItAgainAfter) {
    GameWorld world;
    Registry registry(world, {{"Splash", "Splash"}, {"Bomb", "Bomb"}});
    Caller& caller = MakeCaller(world);
    // The registry's first frame makes its own search for "MainMenu"; that passes before the
    // events are cleared.
    world.GetEngine().Tick();
    world.Clear();

    // The second request finds "Splash" sounding and does nothing, while "Bomb" has a source of
    // its own and starts. At 0.3 s the half-second clip is still sounding, so that request is
    // dropped too; at 0.6 s it is over and "Splash" plays again.
    caller.StartRoutine(registry->PlayIfQuiet("Splash"));
    caller.StartRoutine(registry->PlayIfQuiet("Splash"));
    caller.StartRoutine(registry->PlayIfQuiet("Bomb"));
    world.Run(0.3);
    caller.StartRoutine(registry->PlayIfQuiet("Splash"));
    EXPECT_EQ(world.Sounds("play"), (std::vector<std::string>{"Splash", "Bomb"}));

    world.Run(0.3); // the half-second clip has ended
    caller.StartRoutine(registry->PlayIfQuiet("Splash"));
    EXPECT_EQ(world.Sounds("play"), (std::vector<std::string>{"Splash", "Bomb", "Splash"}));
}

TEST(AudioManager, AnUnlistedNameIsAnInformationMessageAndNothingSounds) {
    struct Case {
        const char* op;
        double wait;
    };
    // Each name misses "Bomb" by a little: a trailing blank, a missing letter, another case, an
    // extra letter. Names must match exactly. PlayDelayed gets 5.1 s because its wait can last up
    // to five.
    for (const Case c : {Case{"Play", 0.0}, Case{"PlayIfQuiet", 0.0}, Case{"Stop", 0.0},
                         Case{"PlayDelayed", 5.1}}) {
        SCOPED_TRACE(c.op);
        GameWorld world;
        Registry registry(world, {{"Bomb", "Bomb"}});
        Caller& caller = MakeCaller(world);
        world.GetEngine().Tick(); // the registry's first frame looks "MainMenu" up
        world.Clear();

        const std::string op = c.op;
        caller.StartRoutine(op == "Play"          ? registry->Play("Bomb ")
                            : op == "PlayIfQuiet" ? registry->PlayIfQuiet("Bom")
                            : op == "Stop"        ? registry->Stop("bomb")
                                                  : registry->PlayDelayed("Bombs"));
        world.Run(c.wait);

        EXPECT_EQ(world.Logs("info"), std::vector<std::string>{"Sound not found"});
        EXPECT_TRUE(world.Logs("warning").empty());
        EXPECT_TRUE(world.Logs("error").empty());
        EXPECT_TRUE(world.Events("sound").empty());
    }
}

// A source with any volume goes to 0 and a silent one goes to 1, not back to its authored volume:
// 0.3 becomes 0, then 1. The setting is left with the last record's result. With 0.5 and 0 the
// volumes turn to 0 and 1, so the key ends as 1 although the first tune is now silent. With no
// music records the key is not written.
TEST(AudioManager, EachSourceTogglesOnItsOwnAndTheKeyEndsWithTheLastRecord) {
    struct Case {
        const char* what;
        std::vector<float> music; // authored volumes of the music records
        std::vector<float> afterOnce;
        std::optional<int> keyOnce;
        std::vector<float> afterTwice;
        std::optional<int> keyTwice;
    };
    const Case cases[] = {
        {"both audible", {0.3f, 0.7f}, {0, 0}, 0, {1, 1}, 1},
        {"last starts silent", {0.5f, 0.0f}, {0, 1}, 1, {1, 0}, 0},
        {"first starts silent", {0.0f, 0.5f}, {1, 0}, 0, {0, 1}, 1},
        {"no music at all", {}, {}, std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld world;
        std::vector<Record> records;
        for (float volume : c.music)
            records.push_back({"Tune", "Tune", true, volume});
        // The effect is added last so that Volumes().back() finds it below; its 0.6 must survive
        // both music toggles.
        records.push_back({"Pin", "Pin", false, 0.6f});
        Registry registry(world, records);
        // An empty result means the key is absent, which is different from a stored 0.
        auto key = [&]() -> std::optional<int> {
            if (!world.GetPrefs().HasKey(PrefKeys::MusicSetting))
                return std::nullopt;
            return world.GetPrefs().GetInt(PrefKeys::MusicSetting);
        };

        registry->SetMusic();
        EXPECT_EQ(registry.Volumes(true), c.afterOnce);
        EXPECT_EQ(key(), c.keyOnce);
        registry->SetMusic();
        EXPECT_EQ(registry.Volumes(true), c.afterTwice);
        EXPECT_EQ(key(), c.keyTwice);

        EXPECT_FLOAT_EQ(registry.Volumes().back(), 0.6f);
        EXPECT_FALSE(world.GetPrefs().HasKey(PrefKeys::SoundSetting));
    }
}

TEST(AudioManager, ASilencedGroupStaysSilentAfterARelaunch) {
    struct Case {
        const char* what;
        std::optional<int> music, sound; // stored before the launch
        std::vector<float> volumes;      // music, effect after creation
        bool isMusicMute, isSoundMute;
    };
    const Case cases[] = {
        {"never toggled", std::nullopt, std::nullopt, {0.4f, 0.9f}, false, false},
        {"music silenced", 0, std::nullopt, {0.0f, 0.9f}, false, false},
        {"effects silenced, music restored", 1, 0, {0.4f, 0.0f}, true, false},
        {"both restored", 1, 1, {0.4f, 0.9f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld world;
        // The settings must be stored before the registry is built, because the volumes are
        // checked right after it wakes.
        if (c.music)
            world.GetPrefs().SetInt(PrefKeys::MusicSetting, *c.music);
        if (c.sound)
            world.GetPrefs().SetInt(PrefKeys::SoundSetting, *c.sound);
        world.Relaunch();
        Registry registry(
            world, {{"Game", "Game", true, 0.4f}, {"SmallButton", "SmallButton", false, 0.9f}});

        EXPECT_EQ(registry.Volumes(), c.volumes);
        EXPECT_EQ(registry->isMusicMute, c.isMusicMute);
        EXPECT_EQ(registry->isSoundMute, c.isSoundMute);
    }
}

// Silencing changes the volume alone, so a sound played meanwhile still starts and runs at 0. The
// second toggle brings the source to 1, not to the authored 0.7, and the count of one play shows
// that nothing was started again.
TEST(AudioManager, ASilencedEffectPlaysInaudiblyAndRestoringDoesNotReplayIt) {
    GameWorld world;
    Registry registry(world, {{"Bomb", "Bomb", false, 0.7f}});
    Caller& caller = MakeCaller(world);
    registry->SetSound();
    caller.StartRoutine(registry->Play("Bomb"));
    EXPECT_TRUE(registry->Sounds[0].events->IsPlaying());
    EXPECT_EQ(registry.Volumes(), std::vector<float>{0.0f});

    registry->SetSound();
    EXPECT_EQ(world.Sounds("play").size(), 1u);
    EXPECT_EQ(registry.Volumes(), std::vector<float>{1.0f});
}

TEST(AudioManager, OneRegistryLivesAcrossScenesAndALaterCopyDestroysItself) {
    GameWorld world;
    Engine& engine = world.GetEngine();
    // Keeps both registries' clips alive to the end of the test, since the first registry goes on
    // playing its clip after the second scene has loaded.
    std::vector<std::unique_ptr<Registry>> made;
    engine.SetSceneFactory([&](Engine&, const std::string&) {
        made.push_back(std::make_unique<Registry>(
            world, std::vector<Record>{{"MainMenu", "MainMenu", true, 1.0f}}));
    });
    engine.LoadSceneNow("Home");
    // The first star opens the unique_ptr and the second is Registry's own operator, which yields
    // the AudioManager.
    AudioManager* first = &**made[0];
    world.Run(0.5);
    ASSERT_EQ(AudioManager::instance.Get(), first);
    EXPECT_EQ(world.Sounds("play"), std::vector<std::string>{"MainMenu"});

    engine.LoadSceneNow("GamePlay");
    // The copy gave itself up before it got any sources, hence the null. It is looked at before
    // world.Run, and the pointer is not used after that.
    AudioManager* copy = &**made[1];
    EXPECT_EQ(copy->Sounds[0].events, nullptr);
    EXPECT_TRUE(copy->Object().IsDestroyed());
    world.Run(0.5);

    EXPECT_EQ(AudioManager::instance.Get(), first);
    EXPECT_TRUE(first->Object().KeptAcrossLoads());
    EXPECT_EQ(world.Sounds("play"), std::vector<std::string>{"MainMenu"});
    // A full second has run by now, twice the clip's length, so the tune is still playing because
    // music loops.
    EXPECT_TRUE(first->Sounds[0].events->IsPlaying());
}

TEST(AudioManager, PlayDelayedRepeatsEveryThreeToFiveSecondsOfGameTimeUntilItsOwnerGoes) {
    GameWorld world;
    Registry registry(world, {{"Wait1", "Wait1"}});
    Caller& caller = MakeCaller(world);
    world.Clear();
    caller.StartRoutine(registry->PlayDelayed("Wait1"));
    EXPECT_TRUE(world.Events("sound").empty());

    world.Run(30.0);
    const auto plays = world.Events("sound");
    ASSERT_GE(plays.size(), 6u);
    // Starting from zero makes the first gap the delay before the first play, so a sound that came
    // at once would fail as well.
    double last = 0.0;
    for (const auto& play : plays) {
        const double gap = play["t"].get<double>() - last;
        EXPECT_GE(gap, 3.0 - 1e-6);
        // The upper bound allows one frame of a sixtieth of a second beyond five seconds, since a
        // wait that ends between frames is noticed on the next one.
        EXPECT_LE(gap, 5.0 + 1.0 / 60.0 + 1e-6);
        last = play["t"].get<double>();
    }

    // With the time scale at 0 game time stands still, so the pending wait does not run out
    // however long the world runs.
    world.GetEngine().SetTimeScale(0.0f);
    world.Clear();
    world.Run(10.0);
    EXPECT_TRUE(world.Events("sound").empty());

    // Time is set going again before the owner is made inactive, so the silence that follows comes
    // from the owner and not from stopped time.
    world.GetEngine().SetTimeScale(1.0f);
    caller.Object().SetActive(false);
    world.Run(10.0);
    EXPECT_TRUE(world.Events("sound").empty());
}

} // namespace
} // namespace gp
