/*
 * Runs pins in a live scene and checks which taps they accept, which sounds, motions and flag
 * changes follow, how markers unlock them, and how their prefabs are shaped and signed. PinContent
 * builds one content folder on first use, and each PinWorld loads a fresh scene from it, so cases
 * do not share flags. A test places pins, sets the global flags, taps, lets time run, then reads
 * the recorded sounds, logs and object state. Flags are set after placing, because a pin's first
 * frame writes the lock and the action count itself. Tests that need Santa's figure call
 * SetUpLevel before they tap.
 */
#include "play/keyTrigger.h"

#include "../scenario/GameTestKit.h"
#include "levels/Global.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "play/GameManager.h"
#include "play/PinShape.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

using test::GameWorld;

// The fixture scene and levels of tests/fixtures/pins beside the game's own pin prefabs, and
// the pin sounds of the game's recipes and two plain clips for Santa and the kid. Made once for
// the whole run.
class PinContent {
public:
    // The local static is built by the first caller and destroyed at program exit, so the sounds
    // and clips that PinWorld installs by pointer outlive each world. A failed set-up throws here,
    // and the next call tries again.
    static PinContent& Get() {
        static PinContent content;
        return content;
    }
    ContentLibrary& Library() { return *m_library; }
    const SoundLibrary& Sounds() const { return m_sounds; }
    ClipLibrary& Clips() { return *m_clips; }

    // Removing the tree deletes the symbolic links themselves and does not follow them, so the
    // fixtures and the game's prefabs stay untouched.
    ~PinContent() { fs::remove_all(m_root); }

private:
    PinContent() {
        // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a
        // writable string and is only read back as m_root after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "giftpin-pins-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_root = pattern;
        const fs::path fixtures = fs::path(GIFTPIN_TEST_FIXTURES) / "pins";
        const fs::path content = GIFTPIN_CONTENT_DIR;
        // The library takes a single root, so fixture scenes and levels are linked in beside the
        // game's own prefabs. A change to a real prefab therefore shows up in these tests at once.
        fs::create_directory_symlink(fixtures / "scenes", m_root / "scenes");
        fs::create_directory_symlink(fixtures / "levels", m_root / "levels");
        fs::create_directory_symlink(content / "prefabs", m_root / "prefabs");
        // This one is a real folder rather than a link, because only the recipes listed below are
        // copied into it. A pin that asks for a sound outside the list finds it unregistered.
        fs::create_directory(m_root / "sounds");
        for (const char* name : {"Pin", "LockedPin", "Key1", "Key2", "Key3", "Action1", "Action2",
                                 "WrongKey1", "WrongKey2", "Refused"})
            fs::copy_file(content / "sounds" / (std::string(name) + ".json"),
                          m_root / "sounds" / (std::string(name) + ".json"));
        // Loading comes last, once the folders are filled: a recipe copied after this call would
        // not be among the sounds.
        m_sounds.LoadFolder(m_root / "sounds");
        m_library = std::make_unique<ContentLibrary>(m_root);
        m_clips = std::make_unique<ClipLibrary>(fixtures / "clips");
    }

    fs::path m_root;
    SoundLibrary m_sounds;
    std::unique_ptr<ContentLibrary> m_library;
    std::unique_ptr<ClipLibrary> m_clips;
};

// The fixture scene "Pins": camera, sound registry, Global, the level play controller, a
// tutorial hint, and Santa and the kid high up, out of the pins' way.
class PinWorld {
public:
    // Sounds, clips and the scene factory go in before the scene is loaded, since loading "Pins"
    // needs the factory. The hint is looked up while it is still showing and kept, because tests
    // ask about it after a tap has hidden it. The default seed makes the random draws repeat from
    // run to run.
    explicit PinWorld(unsigned long long seed = 1) : m_world(seed) {
        Audio::Install(&m_world.Device(), &PinContent::Get().Sounds());
        ClipLibrary::SetActive(&PinContent::Get().Clips());
        InstallSceneFactory(GetEngine(), PinContent::Get().Library());
        GetEngine().LoadSceneNow("Pins");
        GetEngine().Tick();
        m_hint = GetEngine().Find("Hint");
    }

    Engine& GetEngine() { return m_world.GetEngine(); }
    GameWorld& World() { return m_world; }
    // This and Game() dereference singletons that the loaded scene provides, so neither may be
    // used once its object has been destroyed.
    Global& Flags() { return *Global::Instance; }
    GameManager& Game() { return *GameManager::Instance; }
    SceneObject& Hint() { return *m_hint; }

    /// Runs until the level play controller has found and set up Santa.
    void SetUpLevel() {
        // The assertion below leaves only this helper when it fails; the calling test carries on.
        // The 1.2 s pass before any pin is placed, so they do not count towards a pin's own wait
        // for readiness.
        m_world.Run(1.2);
        ASSERT_TRUE(Game()._LevelLoaded);
    }

    /// Places a pin prefab; `configure` sets its fields before it wakes. Runs its first frame.
    keyTrigger& Place(const std::string& prefab, Vec2 at, float rotation = 0.0f,
                      const std::function<void(keyTrigger&)>& configure = {}) {
        // Built under an inactive holder, the pin stays asleep while its place, turn and fields
        // are set. Activating the holder then wakes it with those values, and the tick runs its
        // first frame, which may clear the lock or raise the action count.
        SceneObject& holder = test::Dormant(GetEngine(), "Level");
        SceneObject& pin =
            Instantiate(GetEngine(), PinContent::Get().Library().Prefab(prefab), &holder);
        pin.SetLocalPosition(at);
        pin.SetLocalRotation(rotation);
        // The component lives on the TapArea child, not on the prefab's root. The returned
        // reference is therefore the tap area's, and BodyOf gives the part that moves and is
        // hidden.
        keyTrigger& key = *pin.FindChild("TapArea")->GetComponent<keyTrigger>();
        if (configure)
            configure(key);
        holder.SetActive(true);
        GetEngine().Tick();
        return key;
    }
    /// Places a level template of the fixture as a scene root.
    SceneObject& PlaceLevel(const std::string& name) {
        // There is no dormant holder here, so pins of a template keep the fields the template
        // gives them; use Place when a field has to differ.
        SceneObject& level =
            Instantiate(GetEngine(), PinContent::Get().Library().Template("Levels/" + name));
        GetEngine().Tick();
        return level;
    }

    /// A press of the primary pointer on the world point, and the frame that sees it.
    void Tap(Vec2 world) {
        // Input holds screen coordinates, so the world point goes through the main camera.
        // Position and press are both set before the tick, because the pins read them during that
        // frame.
        Input& input = GetEngine().GetInput();
        input.pointerScreen = Camera::Main(GetEngine())->WorldToScreenPoint(world);
        input.pointerDown = true;
        GetEngine().Tick();
    }
    // Reads the tap area's position at the moment of the call, so a second tap still hits a pin
    // that has slid away from where it was placed.
    void Tap(const keyTrigger& pin) { Tap(pin.Object().Position()); }

    /// The sounds played since the last Clear, with each closing digit written as '#'.
    std::vector<std::string> SoundStems() const {
        // "Key2" becomes "Key#" while "LockedPin" stays as it is, so a test can compare a whole
        // sequence in order without knowing which digit was drawn.
        std::vector<std::string> stems;
        for (std::string name : m_world.Sounds("play")) {
            if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                name.back() = '#';
            stems.push_back(name);
        }
        return stems;
    }

    // The body of the destructor runs before m_world is destroyed, so the active clip library is
    // already cleared when the scene's objects go.
    ~PinWorld() { ClipLibrary::SetActive(nullptr); }

private:
    GameWorld m_world;
    Handle<SceneObject> m_hint;
};

// The tap area hangs directly under the pin's root, so one step up reaches the object that slides,
// shakes and is switched off.
SceneObject& BodyOf(const keyTrigger& pin) {
    return *pin.Object().Parent();
}

// Reads a field through the type registry's own writer, which gives tests the pin's inner state,
// such as isMoved. The name has to be a registered field, as the lookup result is used directly.
nlohmann::json StateOf(const keyTrigger& pin, const char* field) {
    return TypeRegistry::Get().Find("keyTrigger")->FindField(field)->write(pin);
}

using Stems = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// The tap rules, by kind, dependency and the global lock.

enum class Motion { None, Pulled, SlidOut, Shaken };

// Comparing names instead of enum values makes a failed expectation print "shaken" rather than a
// number. The last return covers a value outside the enum.
const char* MotionName(Motion motion) {
    switch (motion) {
    case Motion::None:
        return "none";
    case Motion::Pulled:
        return "pulled";
    case Motion::SlidOut:
        return "slid out";
    case Motion::Shaken:
        return "shaken";
    }
    return "?";
}

// Four kinds, each with and without dependency and with the lock open or shut, give the sixteen
// rows. Shut, the lock refuses every dependent pin; an independent pin ignores it. Pulling an
// independent pin opens the lock, while sliding one leaves it as it was. Only an independent
// ActionPin lowers the action count.
TEST(keyTriggerRules, WhatATapDoesByKindDependencyAndLock) {
    struct Case {
        const char* prefab;
        bool dependent, unlocked;
        Stems sounds;
        Motion motion;
        bool unlockedAfter;
        int countChange;
        bool walks, hintHidden;
    };
    // The order is part of the rule: a plain pull sounds "Pin" before its digit sound, an action
    // pull the other way round. A dependent ActionPin that is unlocked plays one more "Pin" in
    // front.
    const Stems pull{"Pin", "Key#"};
    const Stems action{"Action#", "Pin"};
    const Stems refused{"LockedPin", "WrongKey#"};
    const Case cases[] = {
        {"Pin", false, false, pull, Motion::Pulled, true, 0, false, true},
        {"Pin", false, true, pull, Motion::Pulled, true, 0, false, true},
        {"Pin", true, false, refused, Motion::Shaken, false, 0, false, true},
        {"Pin", true, true, pull, Motion::Pulled, true, 0, false, false},
        {"ActionPin", false, false, action, Motion::Pulled, true, -1, true, true},
        {"ActionPin", false, true, action, Motion::Pulled, true, -1, true, true},
        {"ActionPin", true, false, refused, Motion::Shaken, false, 0, false, true},
        {"ActionPin", true, true, {"Pin", "Action#", "Pin"}, Motion::Pulled, true, 0, true, true},
        {"SlidePin", false, false, {"Pin"}, Motion::SlidOut, false, 0, false, true},
        {"SlidePin", false, true, {"Pin"}, Motion::SlidOut, true, 0, false, true},
        {"SlidePin", true, false, refused, Motion::Shaken, false, 0, false, true},
        {"SlidePin", true, true, {"Pin"}, Motion::Pulled, true, 0, false, false},
        {"SlideActionPin", false, false, {"Pin"}, Motion::SlidOut, false, 0, true, true},
        {"SlideActionPin", false, true, {"Pin"}, Motion::SlidOut, true, 0, true, true},
        {"SlideActionPin", true, false, refused, Motion::Shaken, false, 0, false, true},
        // Unlocked, it is held by its blocker; without one the tap ends at the blocker's test.
        {"SlideActionPin", true, true, {}, Motion::None, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefab) + (c.dependent ? ", dependent" : "") +
                     (c.unlocked ? ", unlocked" : ", locked"));
        PinWorld w;
        w.SetUpLevel();
        keyTrigger& pin =
            w.Place(c.prefab, {0, 0}, 0.0f, [&](keyTrigger& k) { k._isDependent = c.dependent; });
        SceneObject& body = BodyOf(pin);
        // These are set after Place because a dependent pin's first frame clears _PinUnlocked and
        // would overwrite the row's value. The count is read here for the same reason: an action
        // pin has already added itself.
        w.Flags()._PinUnlocked = c.unlocked;
        w.Flags()._isReady = true;
        const int count = w.Flags()._ActionKeyLeft;
        const Vec2 start = body.Position();
        w.World().Clear();

        // Two samples tell the motions apart. After 0.1 s a shake is under way; after 0.6 s it is
        // over, a pulled pin has passed its 0.3 s hiding time, and a slide at 3 units a second has
        // gone about 1.8 units.
        w.Tap(pin);
        w.World().Run(0.1);
        const Vec2 early = body.Position();
        w.World().Run(0.5);

        // Hidden is tested first, since a pulled pin has also left its start. A shake must show
        // both halves: away from the start in the early sample and back within 1e-4 in the late
        // one.
        Motion motion = Motion::None;
        if (!body.ActiveSelf())
            motion = Motion::Pulled;
        else if (body.Position().x - start.x > 1.0f)
            motion = Motion::SlidOut;
        else if ((early - start).Length() > 1e-4f && (body.Position() - start).Length() < 1e-4f)
            motion = Motion::Shaken;
        EXPECT_EQ(w.SoundStems(), c.sounds);
        EXPECT_STREQ(MotionName(motion), MotionName(c.motion));
        EXPECT_EQ(w.Flags()._PinUnlocked, c.unlockedAfter);
        EXPECT_EQ(w.Flags()._ActionKeyLeft - count, c.countChange);
        EXPECT_EQ(w.Game()._ReadyToMove, c.walks);
        EXPECT_EQ(w.Game()._Animating->ActiveSelf(), c.walks) << "the walk cue";
        EXPECT_EQ(!w.Hint().ActiveSelf(), c.hintHidden);
        EXPECT_TRUE(w.World().Logs("error").empty());
    }
}

// An independent slide pin swaps between its two ends, and each tap starts from wherever the last
// one left it. Any blocker set in _DependentOn turns the tap into a shake, even when that object
// is inactive, unlike the unlocked dependent SlideActionPin further down, which slides once its
// blocker is inactive.
TEST(keyTriggerRules, ASlidePinTogglesOutAndBackAndABlockerOnlyShakesIt) {
    struct Case {
        const char* what;
        bool blocker, blockerActive;
        Stems first, second;
        float outAfterFirst, outAfterSecond; // x moved from the start, in units
    };
    const Case cases[] = {
        {"free", false, false, {"Pin"}, {"Pin"}, 6.0f, 0.0f},
        {"blocked by an active object", true, true, {"WrongKey#"}, {"WrongKey#"}, 0.0f, 0.0f},
        {"blocked by an inactive object", true, false, {"WrongKey#"}, {"WrongKey#"}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PinWorld w;
        w.SetUpLevel();
        SceneObject& blocker = w.GetEngine().CreateObject("Rock");
        blocker.SetActive(c.blockerActive);
        keyTrigger& pin = w.Place("SlidePin", {0, 0}, 0.0f, [&](keyTrigger& k) {
            if (c.blocker)
                k._DependentOn = &blocker;
        });
        SceneObject& body = BodyOf(pin);
        w.Flags()._isReady = true;

        w.World().Clear();
        w.Tap(pin);
        // 2.2 s outlasts the 2 s slide: 5 times the offset of 0.6 is 3 units a second, so 6 units
        // in all. The 0.1 tolerance leaves room for one extra frame of 0.05.
        w.World().Run(2.2);
        EXPECT_EQ(w.SoundStems(), c.first);
        EXPECT_NEAR(body.Position().x, c.outAfterFirst, 0.1f);
        EXPECT_EQ(StateOf(pin, "isMoved"), c.outAfterFirst > 0.0f);
        EXPECT_EQ(w.Hint().ActiveSelf(), c.blocker) << "a shake alone leaves the hint";

        w.World().Clear();
        w.Tap(pin);
        w.World().Run(2.2);
        EXPECT_EQ(w.SoundStems(), c.second);
        EXPECT_NEAR(body.Position().x, c.outAfterSecond, 0.1f);
        EXPECT_EQ(StateOf(pin, "isMoved"), false);
    }
}

TEST(keyTriggerRules, ASlideActionPinCuesTheWalkOnlyOnTheWayOut) {
    PinWorld w;
    w.SetUpLevel();
    keyTrigger& pin = w.Place("SlideActionPin", {0, 0});
    SceneObject& body = BodyOf(pin);
    w.Flags()._isReady = true;

    w.Tap(pin);
    w.World().Run(2.2);
    EXPECT_TRUE(w.Game()._ReadyToMove);
    EXPECT_TRUE(w.Game()._Animating->ActiveSelf());
    EXPECT_FALSE(w.Game()._Static->ActiveSelf());
    EXPECT_NEAR(body.Position().x, 6.0f, 0.1f);

    // Cleared by hand so that the slide back has something to betray: had it cued the walk, the
    // flag would be true again at the end.
    w.Game()._ReadyToMove = false;
    w.World().Clear();
    w.Tap(pin);
    w.World().Run(2.2);
    EXPECT_EQ(w.SoundStems(), Stems{"Pin"});
    EXPECT_NEAR(body.Position().x, 0.0f, 0.1f);
    EXPECT_FALSE(w.Game()._ReadyToMove) << "sliding back starts no walk and stops none";
    EXPECT_TRUE(w.Game()._Animating->ActiveSelf());
}

// Here the blocker decides by its state: active it holds the pin, inactive it lets the pin slide,
// destroyed it ends the tap without a sound. Each slide goes onward in the same direction instead
// of toggling.
TEST(keyTriggerRules, AnUnlockedDependentSlideActionPinWaitsForItsBlockerAndNeverSlidesBack) {
    PinWorld w;
    w.SetUpLevel();
    SceneObject& blocker = w.GetEngine().CreateObject("Bomb");
    keyTrigger& pin = w.Place("SlideActionPin", {0, 0}, 0.0f, [&](keyTrigger& k) {
        k._isDependent = true;
        k._DependentOn = &blocker;
    });
    SceneObject& body = BodyOf(pin);
    w.Flags()._PinUnlocked = true;
    w.Flags()._isReady = true;

    w.World().Clear();
    w.Tap(pin);
    w.World().Run(0.6);
    EXPECT_EQ(w.SoundStems(), (Stems{"LockedPin", "WrongKey#"})) << "held while it is active";
    EXPECT_NEAR(body.Position().x, 0.0f, 1e-4f);
    EXPECT_EQ(w.World().Logs("info"), std::vector<std::string>{"false"});

    blocker.SetActive(false);
    // Two taps in a row go 6 units each from where the pin stands, giving 6 and then 12. The extra
    // frame of 0.05 adds up over both slides to about 12.1, hence the wider tolerance of 0.15.
    for (const float out : {6.0f, 12.0f}) {
        SCOPED_TRACE(out);
        w.World().Clear();
        w.Game()._ReadyToMove = false;
        w.Tap(pin);
        w.World().Run(2.2);
        EXPECT_EQ(w.SoundStems(), Stems{"Pin"});
        EXPECT_NEAR(body.Position().x, out, 0.15f);
        EXPECT_TRUE(w.Game()._ReadyToMove);
    }

    blocker.Destroy();
    // Lets the destruction take effect before the tap. From then on the pin behaves as if no
    // blocker had ever been set, as in the last row of the big table.
    w.World().Run(0.1);
    w.World().Clear();
    w.Tap(pin);
    w.World().Run(0.5);
    EXPECT_TRUE(w.SoundStems().empty()) << "a destroyed blocker ends the tap";
    EXPECT_TRUE(w.World().Logs("info").empty());
}

// ---------------------------------------------------------------------------------------------
// Tap acceptance.

TEST(keyTriggerTaps, ATapCountsOnlyWhenReadyUndecidedAndInsideTheTapArea) {
    struct Case {
        const char* what;
        bool ready, won, failed, paused, pressed;
        Vec2 offset; // from the tap area's centre
        bool accepted;
        bool refused = false; // answered with "Refused" and a wobble, and nothing more
    };
    // The tap square reaches at least 1.3125 from its centre, so 1.3 is inside and 1.4 is outside.
    // "Refused" answers only a press inside the square before readiness. The paused row is also
    // not ready yet stays silent, which shows that the pause outranks the refusal.
    const Case cases[] = {
        {"centre", true, false, false, false, true, {0, 0}, true},
        {"near the box's corner", true, false, false, false, true, {1.3f, -1.3f}, true},
        {"just outside the box", true, false, false, false, true, {1.4f, 0}, false},
        {"not ready", false, false, false, false, true, {0, 0}, false, true},
        {"not ready, outside the box", false, false, false, false, true, {1.4f, 0}, false},
        {"won", true, true, false, false, true, {0, 0}, false},
        {"failed", true, false, true, false, true, {0, 0}, false},
        {"paused", false, false, false, true, true, {0, 0}, false},
        {"held, not pressed this frame", true, false, false, false, false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PinWorld w;
        keyTrigger& pin = w.Place("Pin", {0, 0});
        w.Flags()._isReady = c.ready;
        w.Game().Won(c.won);
        w.Game()._IsFail = c.failed;
        if (c.paused)
            w.GetEngine().SetTimeScale(0.0f);
        w.World().Clear();
        // Written out instead of using Tap, because one row needs the pointer held without a press
        // in this frame.
        Input& input = w.GetEngine().GetInput();
        input.pointerScreen =
            Camera::Main(w.GetEngine())->WorldToScreenPoint(pin.Object().Position() + c.offset);
        input.pointerHeld = true;
        input.pointerDown = c.pressed;
        w.GetEngine().Tick();
        const std::vector<std::string> sounds = w.World().Sounds("play");
        // An accepted pull plays "Pin" and then a digit sound, so only the first name is compared,
        // while a refusal must be the one and only sound.
        EXPECT_EQ(!sounds.empty() && sounds.front() == "Pin", c.accepted);
        EXPECT_EQ(sounds == std::vector<std::string>{"Refused"}, c.refused);
        EXPECT_EQ(sounds.empty(), !c.accepted && !c.refused);
        const SceneObject& head = *BodyOf(pin).FindChild("Head");
        w.World().Run(0.1);
        EXPECT_EQ(std::abs(head.LocalRotation()) > 1.0f, c.refused) << "the head wobbles";
        w.World().Run(0.5);
        EXPECT_FLOAT_EQ(head.LocalRotation(), 0.0f) << "and comes to rest";
        // Only x is compared: an accepted pull carries an unturned body along -y, so x stays at 0
        // for those rows too.
        EXPECT_NEAR(BodyOf(pin).Position().x, 0.0f, 1e-4f) << "the body itself never moves";
    }
}

TEST(keyTriggerTaps, ATapOnATurnedPinUsesItsTurnedTapArea) {
    PinWorld w;
    keyTrigger& pin = w.Place("Pin", {0, 0}, 90.0f);
    w.Flags()._isReady = true;
    // Turned a quarter, the pin points its head to +x: the tap area lies at (3.45, 0).
    EXPECT_NEAR(pin.Object().Position().x, 3.45f, 1e-4f);
    // This is where the tap area would lie without the turn, so it must do nothing. The next tap
    // is 0.8 off the turned centre, well inside the square.
    w.Tap({0.0f, -3.45f});
    EXPECT_TRUE(w.World().Sounds("play").empty());
    w.Tap({3.45f, 0.8f});
    EXPECT_FALSE(w.World().Sounds("play").empty());
}

TEST(keyTriggerTaps, OneTapInsideTwoTapAreasActsOnBoth) {
    PinWorld w;
    keyTrigger& left = w.Place("Pin", {0, 0});
    keyTrigger& right = w.Place("Pin", {1.0f, 0});
    w.Flags()._isReady = true;
    // The tap areas are centred at x 0 and 1, so x 0.5 is half a unit from both. Each pin tests
    // the tap for itself and none uses it up.
    w.Tap({0.5f, -3.45f});
    w.World().Run(0.5);
    EXPECT_FALSE(BodyOf(left).ActiveSelf());
    EXPECT_FALSE(BodyOf(right).ActiveSelf());
}

TEST(keyTriggerTaps, PinsTakeTapsTwoAndAHalfSecondsAfterTheirFirstFrame) {
    PinWorld w;
    ASSERT_FALSE(w.Flags()._isReady);
    keyTrigger& pin = w.Place("Pin", {0, 0});
    // The wait is counted from the pin's first frame, which Place has already run. At about 2.4 s
    // the tap is still refused; a further 0.1 s brings the total past 2.5 s.
    w.World().Run(2.4);
    EXPECT_FALSE(w.Flags()._isReady);
    w.Tap(pin);
    EXPECT_EQ(w.World().Sounds("play"), std::vector<std::string>{"Refused"}) << "too early";
    w.World().Run(0.1);
    EXPECT_TRUE(w.Flags()._isReady);
    EXPECT_TRUE(BodyOf(pin).ActiveSelf());
    w.World().Clear();
    w.Tap(pin);
    EXPECT_EQ(w.World().Sounds("play").front(), "Pin");
}

// A dependent pin shuts the lock for the whole level, whatever its kind, and an action pin counts
// itself whether dependent or not. This is why the other tests set these flags only after placing.
TEST(keyTriggerTaps, TheFirstFrameLocksForADependentPinAndCountsAnActionPin) {
    struct Case {
        const char* prefab;
        bool dependent;
        bool unlocked;
        int count;
    };
    const Case cases[] = {
        {"Pin", false, true, 0},
        {"Pin", true, false, 0},
        {"ActionPin", false, true, 1},
        {"ActionPin", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefab) + (c.dependent ? ", dependent" : ""));
        PinWorld w;
        ASSERT_TRUE(w.Flags()._PinUnlocked);
        w.Place(c.prefab, {0, 0}, 0.0f, [&](keyTrigger& k) { k._isDependent = c.dependent; });
        EXPECT_EQ(w.Flags()._PinUnlocked, c.unlocked);
        EXPECT_EQ(w.Flags()._ActionKeyLeft, c.count);
    }
}

TEST(keyTriggerTaps, AFailureInTheTapIsDroppedSilentlyAndWhatWasDoneStays) {
    {
        SCOPED_TRACE("no level play controller");
        PinWorld w;
        keyTrigger& pin = w.Place("Pin", {0, 0});
        w.Flags()._isReady = true;
        // With the controller gone, the tap fails before the pull can hide the body. The run that
        // follows lets the destruction take effect first.
        w.Game().Object().Destroy();
        w.World().Run(0.1);
        w.World().Clear();
        w.Tap(pin);
        w.World().Run(0.5);
        EXPECT_TRUE(BodyOf(pin).ActiveSelf());
        EXPECT_TRUE(w.World().Logs("error").empty());
    }
    {
        SCOPED_TRACE("walk cue before Santa is set up");
        PinWorld w;
        keyTrigger& pin = w.Place("SlideActionPin", {0, 0});
        w.Flags()._isReady = true;
        w.Tap(pin);
        // SetUpLevel is left out on purpose, so the walk cue finds no figure. The slide goes on
        // regardless: 0.5 s at 3 units a second is about 1.5, beyond the 1.0 asked for.
        w.World().Run(0.5);
        EXPECT_TRUE(w.Game()._ReadyToMove) << "set before the cue met the missing figure";
        EXPECT_GT(BodyOf(pin).Position().x, 1.0f) << "the slide had started";
        EXPECT_TRUE(w.World().Logs("error").empty());
    }
}

// ---------------------------------------------------------------------------------------------
// The unlock markers.

// A marker unlocks by entering the head's ring, the tap area's box: one that falls past beside
// it, though within the wider square a finger may tap, does not.
TEST(keyTriggerUnlock, AMarkerEnteringAnyTapAreaUnlocksEveryDependentPin) {
    struct Case {
        const char* what;
        const char* marker;
        Vec2 from; // from the plain pin's tap area
        bool unlocks;
    };
    // The ring reaches 0.9 from its centre, so a marker dropped 0.75 to the side enters it, while
    // one 1.5 away passes by. Dropped from straight above it would start inside the pin's shaft,
    // which takes up 0.25 on either side.
    const Case cases[] = {
        {"UnlockPin", "UnlockPin", {-0.75f, 2.0f}, true},
        {"LockedPin", "LockedPin", {-0.75f, 2.0f}, true},
        {"an untagged ball", "", {-0.75f, 2.0f}, false},
        {"UnlockPin falling past the ring", "UnlockPin", {1.5f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PinWorld w;
        // The marker falls on the plain pin at -4, yet the pin tapped later is the dependent one
        // at 4: unlocking goes through the shared flag, not through the pin that was touched.
        keyTrigger& plain = w.Place("Pin", {-4, 0});
        keyTrigger& locked =
            w.Place("Pin", {4, 0}, 0.0f, [](keyTrigger& k) { k._isDependent = true; });
        ASSERT_FALSE(w.Flags()._PinUnlocked);
        SceneObject* marker = nullptr;
        if (*c.marker) {
            marker = &Instantiate(w.GetEngine(), PinContent::Get().Library().Prefab(c.marker));
        } else {
            // The untagged ball is the same prefab with its tag changed, so the tag alone accounts
            // for the different outcome.
            marker = &Instantiate(w.GetEngine(), PinContent::Get().Library().Prefab("UnlockPin"));
            marker->SetTag("Untagged");
        }
        marker->SetPosition(plain.Object().Position() + c.from);
        w.World().Run(1.0);
        EXPECT_EQ(w.Flags()._PinUnlocked, c.unlocks);

        w.Flags()._isReady = true;
        w.World().Clear();
        w.Tap(locked);
        EXPECT_EQ(w.SoundStems().front(), c.unlocks ? "Pin" : "LockedPin");
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds with their digits.

TEST(keyTriggerSounds, NumberedSoundsDrawEveryDigitOfTheirRangeAndNoOther) {
    struct Case {
        const char* prefab;
        const char* stem;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"Pin", "Key", {"Key1", "Key2", "Key3"}},
        {"ActionPin", "Action", {"Action1", "Action2"}},
        {"Pin", "WrongKey", {"WrongKey1", "WrongKey2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        PinWorld w;
        keyTrigger& pin = w.Place(c.prefab, {0, 0});
        w.World().Clear();
        // No frame runs between these starts or before the sounds are read, so each routine has to
        // play its sound before its first wait. With even draws, 60 tries miss one of three digits
        // less than once in ten billion, and the fixed seed makes the result repeat.
        for (int i = 0; i < 60; ++i)
            pin.StartRoutine(std::string(c.stem) == "WrongKey" ? pin.ShakeLockedPin()
                                                               : pin.PullPin());
        std::set<std::string> drawn;
        // Keeps names that begin with the stem and have exactly one character after it. That drops
        // "Pin" from a pull, and "WrongKey1" does not count as a "Key" sound because it does not
        // begin with it.
        for (const std::string& name : w.World().Sounds("play"))
            if (name.rfind(c.stem, 0) == 0 && name.size() == std::string(c.stem).size() + 1)
                drawn.insert(name);
        EXPECT_EQ(drawn, c.names);
        EXPECT_TRUE(w.World().Logs("info").empty()) << "every name is registered";
    }
}

TEST(keyTriggerSounds, AnActionPullWithTheCountBelowZeroSoundsButStartsNoWalk) {
    PinWorld w;
    w.SetUpLevel();
    keyTrigger& pin = w.Place("ActionPin", {0, 0});
    // Set after Place, whose first frame has added 1. Santa is set up here, so the missing walk
    // comes from the count and not from a missing figure.
    w.Flags()._ActionKeyLeft = -1;
    w.Flags()._isReady = true;
    w.World().Clear();
    w.Tap(pin);
    EXPECT_EQ(w.SoundStems(), (Stems{"Action#", "Pin"}));
    EXPECT_EQ(w.Flags()._ActionKeyLeft, -2);
    EXPECT_FALSE(w.Game()._ReadyToMove);
    EXPECT_FALSE(w.Game()._Animating->ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Motion.

TEST(keyTriggerMotion, APulledPinLeavesAndWhatItHeldFalls) {
    PinWorld w;
    SceneObject& level = w.PlaceLevel("hold");
    SceneObject& pin = *level.FindChild("Pulled");
    SceneObject& ball = *level.FindChild("Ball");
    w.World().Run(1.0);
    ASSERT_NEAR(ball.Position().y, 0.75f, 0.05f) << "held by the pin";
    w.Flags()._isReady = true;

    w.Tap(pin.FindChild("TapArea")->Position());
    w.World().Run(0.25);
    EXPECT_TRUE(pin.ActiveSelf()) << "still on its way out";
    // This makes 0.35 s in all, just past the hiding time. At 60 frames a second, 0.3 s is 18
    // frames of one unit, so asking for more than 17 units from the start at -5 allows for one
    // frame less.
    w.World().Run(0.1);
    EXPECT_FALSE(pin.ActiveSelf()) << "hidden once 0.3 s have passed";
    // A unit a frame along its own down axis, which a quarter turn points at +x.
    EXPECT_GT(pin.Position().x, -5.0f + 17.0f);
    EXPECT_NEAR(pin.Position().y, 0.0f, 1e-3f);
    w.World().Run(0.65);
    EXPECT_LT(ball.Position().y, -1.0f) << "nothing holds the ball any more";
    EXPECT_EQ(w.Game()._pinNumber, 0) << "a pull hidden before its end never counts down";
}

// With lerpDuration at 0.2 the pull finishes before the 0.3 s hiding would come. The routine then
// reaches its end, which lowers _pinNumber from 3 to 2 and leaves the body showing, unlike the
// full-length pull above.
TEST(keyTriggerMotion, APullShorterThanItsHidingEndsVisibleAndCountsDown) {
    PinWorld w;
    keyTrigger& pin = w.Place("Pin", {0, 0}, 0.0f, [](keyTrigger& k) { k.lerpDuration = 0.2f; });
    SceneObject& body = BodyOf(pin);
    w.Flags()._isReady = true;
    w.Game()._pinNumber = 3;
    w.Tap(pin);
    w.World().Run(0.5);
    EXPECT_TRUE(body.ActiveSelf());
    EXPECT_NEAR(body.Position().y, -12.0f, 1.01f) << "12 frames of a unit, give or take one";
    EXPECT_EQ(w.Game()._pinNumber, 2);
    EXPECT_EQ(StateOf(pin, "valueToLerp"), 10.0);
}

TEST(keyTriggerMotion, ASlidPinLeavesWhatItHeldAndComesBackNearItsPlace) {
    PinWorld w;
    SceneObject& level = w.PlaceLevel("hold");
    SceneObject& pin = *level.FindChild("Slid");
    SceneObject& ball = *level.FindChild("SlideBall");
    w.World().Run(1.0);
    ASSERT_NEAR(ball.Position().y, 0.75f, 0.05f) << "held by the pin";
    w.Flags()._isReady = true;

    w.Tap(pin.FindChild("TapArea")->Position());
    w.World().Run(2.2);
    // 5 x the offset of 0.6 a second for 2 s, and one frame more.
    EXPECT_NEAR(pin.Position().x, 5.0f + 6.05f, 0.06f);
    EXPECT_LT(ball.Position().y, -1.0f) << "nothing holds the ball any more";

    w.Tap(pin.FindChild("TapArea")->Position());
    w.World().Run(2.2);
    // The way back also runs one frame more, so the two extra steps of 0.05 cancel out and the pin
    // ends near 5 again.
    EXPECT_NEAR(pin.Position().x, 5.0f, 0.06f);
    EXPECT_TRUE(pin.ActiveSelf());
}

TEST(keyTriggerMotion, AShakeCentresOnThePinsFirstPlaceAndLeavesItThere) {
    PinWorld w;
    keyTrigger& pin = w.Place("SlidePin", {2, 1});
    SceneObject& body = BodyOf(pin);
    w.Flags()._isReady = true;
    w.Tap(pin);
    w.World().Run(2.2);
    ASSERT_NEAR(body.Position().x, 2.0f + 6.05f, 0.06f) << "out";

    // Started directly, because a tap would slide the pin back instead. The pin stands 6 units
    // out, so staying within about 0.17 of (2, 1) proves that the shake centres on the first place
    // and not on the current one.
    pin.StartRoutine(pin.ShakeLockedPin());
    w.World().Run(0.1);
    EXPECT_LT((body.Position() - Vec2{2, 1}).Length(), 10.0f / 60.0f + 1e-4f);
    w.World().Run(0.5);
    EXPECT_NEAR(body.Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body.Position().y, 1.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// The pin prefabs, as the level author places them.

TEST(PinPrefabs, EachKindIsOnePinWithAFingerSizedTapAreaAndItsFlag) {
    struct Case {
        const char* prefab;
        bool keyTrigger::*flag;
    };
    const Case cases[] = {{"Pin", &keyTrigger::_isNormalKey},
                          {"ActionPin", &keyTrigger::_isActionKey},
                          {"SlidePin", &keyTrigger::_isSlideKey},
                          {"SlideActionPin", &keyTrigger::_isSlideActionKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        PinWorld w;
        keyTrigger& pin = w.Place(c.prefab, {0, 0});
        // Head, bar and tap area must not carry the "Pin" tag as well, or one prefab would be
        // counted several times.
        EXPECT_EQ(w.GetEngine().FindAllWithTag("Pin").size(), 1u) << "the level flow counts pins";
        EXPECT_TRUE(BodyOf(pin).CompareTag("Pin"));
        // 48 dp on a phone is 2.625 units (the shipped levels' tap area test works it out).
        const Bounds2D tap = pin.TapSquare().Bounds();
        EXPECT_GE(tap.extents.x * 2.0f, 2.625f);
        EXPECT_GE(tap.extents.y * 2.0f, 2.625f);
        const Bounds2D ring = pin.GetComponent<BoxCollider2D>()->Bounds();
        EXPECT_NEAR(ring.extents.x * 2.0f, 1.8f, 1e-4f) << "the ring a marker must enter";
        // Adding the four flags as 0 or 1 catches a prefab with two kinds set, which checking the
        // expected flag alone would let through.
        const int kinds =
            pin._isNormalKey + pin._isActionKey + pin._isSlideKey + pin._isSlideActionKey;
        EXPECT_EQ(kinds, 1);
        EXPECT_TRUE(pin.*c.flag);
        EXPECT_FALSE(pin._isDependent);
    }
}

TEST(PinPrefabs, TheLengthSizesTheShaftAndPutsTheHeadJustPastItsEnd) {
    for (const float length : {4.0f, 8.0f}) {
        SCOPED_TRACE(length);
        PinWorld w;
        SceneObject& holder = test::Dormant(w.GetEngine(), "Level");
        SceneObject& pin =
            Instantiate(w.GetEngine(), PinContent::Get().Library().Prefab("Pin"), &holder);
        // Set while the holder is inactive, since the shape is worked out on waking; the checks
        // follow without a tick. A length of 4 gives a shaft reaching 2 from the middle and a head
        // at -2.45, and a length of 8 gives 4 and -4.45.
        pin.GetComponent<PinShape>()->length = length;
        holder.SetActive(true);
        const Bounds2D shaft = pin.GetComponent<BoxCollider2D>()->Bounds();
        EXPECT_NEAR(shaft.extents.x, 0.25f, 1e-4f);
        EXPECT_NEAR(shaft.extents.y, length / 2.0f, 1e-4f);
        EXPECT_NEAR(pin.FindChild("Bar")->GetComponent<SpriteRenderer>()->size.x, length, 1e-4f);
        for (const char* part : {"Head", "TapArea"})
            EXPECT_NEAR(pin.FindChild(part)->Position().y, -(length / 2.0f + 0.45f), 1e-4f) << part;
    }
}

TEST(PinPrefabs, EachKindSignsItsHeadAndASlidePinsArrowPointsWhereItsNextTapSlidesIt) {
    struct Case {
        const char* prefab;
        float rotation;
        Vec3 slide;
        const char* sprite; // nullptr: no sign
        float pointsTo;     // degrees, anticlockwise from +x
    };
    const Case cases[] = {
        {"Pin", 0.0f, {}, nullptr, 0.0f},
        {"ActionPin", 90.0f, {}, "pin_go", 0.0f},
        {"SlidePin", -90.0f, {-0.7f, 0, 0}, "pin_slide", 180.0f},
        {"SlideActionPin", 180.0f, {0, -0.6f, 0}, "pin_slide_go", -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        PinWorld w;
        w.SetUpLevel();
        keyTrigger& pin = w.Place(c.prefab, {0, 0}, c.rotation, [&](keyTrigger& key) {
            if (key._isSlideKey || key._isSlideActionKey)
                key._MoveOffset = c.slide;
        });
        w.GetEngine().Tick();
        SceneObject& icon = *BodyOf(pin).FindChild("Head/Icon");
        const SpriteRenderer& sign = *icon.GetComponent<SpriteRenderer>();
        EXPECT_EQ(sign.Enabled(), c.sprite != nullptr);
        if (!c.sprite)
            continue;
        EXPECT_EQ(sign.sprite, c.sprite);
        // The remainder folds the difference into -180 to 180, so a sign at 270 degrees counts as
        // facing -90. World rotation is used because the arrow has to show the slide's direction
        // however the pin itself is turned.
        const auto facing = [&] { return std::remainder(icon.Rotation() - c.pointsTo, 360.0f); };
        EXPECT_NEAR(facing(), 0.0f, 1e-3f);
        if (c.slide.x == 0.0f && c.slide.y == 0.0f)
            continue;
        w.Flags()._isReady = true;
        w.Tap(pin.Object().Position());
        w.World().Run(2.2);
        // The opposite direction may come out as 180 or -180, hence the absolute value.
        EXPECT_NEAR(std::abs(facing()), 180.0f, 1e-3f) << "out, it points the way back";
        w.Tap(pin.Object().Position());
        w.World().Run(2.2);
        EXPECT_NEAR(facing(), 0.0f, 1e-3f);
    }
}

TEST(PinPrefabs, ADependentPinShowsAnUprightPadlockUntilTheLevelIsUnlocked) {
    for (const bool dependent : {true, false}) {
        SCOPED_TRACE(dependent ? "dependent" : "not dependent");
        PinWorld w;
        keyTrigger& pin = w.Place("ActionPin", {0, 0}, 180.0f,
                                  [&](keyTrigger& key) { key._isDependent = dependent; });
        SceneObject& lock = *BodyOf(pin).FindChild("Head/Lock");
        const SpriteRenderer& padlock = *lock.GetComponent<SpriteRenderer>();
        // Shut by hand for both cases, as the independent pin's first frame leaves the lock open.
        // That shows the padlock needs the pin's own _isDependent as well as a locked level.
        w.Flags()._PinUnlocked = false;
        w.GetEngine().Tick();
        EXPECT_EQ(padlock.Enabled(), dependent);
        EXPECT_NEAR(lock.Rotation(), 0.0f, 1e-3f) << "the padlock stands upright on a turned pin";

        w.Flags()._PinUnlocked = true;
        w.GetEngine().Tick();
        EXPECT_FALSE(padlock.Enabled());
    }
}

} // namespace
} // namespace gp
