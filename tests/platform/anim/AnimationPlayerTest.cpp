/*
 * Checks how an AnimationPlayer chooses, starts, stops, wraps and combines clips, and how its
 * tracks drive the objects below it. The fixture serves the small JSON clips of kClips from a
 * temporary library and holds one Engine. A test typically calls MakePlayer to build a Kid tree,
 * plays clips by name, advances time with Run and reads the results through the fixture's members.
 * Warnings count as results too, so several tests compare the whole log.
 */
#include "AnimTestKit.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gp {
namespace {

// The clips of these tests, on a tree "Kid" (the player) > "Face" (sprite and image) > "Tear".
const test::ClipTexts kClips = {
    {"Slide", R"({"length": 1, "tracks": [
        {"property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]]}]})"},
    {"Rise", R"({"length": 2, "tracks": [
        {"property": "position", "keys": [[0, [0, 0]], [2, [0, 10]]]}]})"},
    {"Grow", R"({"length": 1, "tracks": [
        {"property": "scale", "keys": [[0, [1, 1]], [1, [3, 3]]]}]})"},
    {"Pulse", R"({"length": 1, "wrap": "loop", "tracks": [
        {"path": "Face", "property": "alpha", "keys": [[0, 1], [1, 0]]}]})"},
    {"Swing", R"({"length": 1, "wrap": "pingpong", "tracks": [
        {"property": "rotation", "keys": [[0, 0], [1, 90]]}]})"},
    {"Look", R"({"length": 1, "tracks": [
        {"path": "Face", "property": "sprite", "keys": [[0, "kid_face_wait"], [0.5, "kid_face_happy"]]},
        {"path": "Face/Tear", "property": "active", "keys": [[0, true], [0.5, false]]},
        {"path": "Face", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 0]]]}]})"},
    {"Vanish", R"({"length": 0.5, "tracks": [
        {"property": "active", "keys": [[0, true], [0.5, false]]}]})"},
    {"Lost", R"({"length": 1, "tracks": [
        {"path": "Hat", "property": "position", "keys": [[0, [1, 1]]]},
        {"property": "rotation", "keys": [[0, 0], [1, 10]]}]})"},
};

// The object pointers refer to the tree of the latest MakePlayer call and are null before the
// first, so a test must build a player before it reads them.
class AnimationPlayerTest : public ::testing::Test {
protected:
    AnimationPlayerTest() : m_clips(kClips) {}

    /// A player on "Kid", made with the clips and default named; not yet active when `active` is
    /// false.
    AnimationPlayer& MakePlayer(const std::vector<std::string>& clips,
                                const std::string& defaultClip = "", bool playAutomatically = false,
                                bool active = true) {
        kid = &engine.CreateObject("Kid");
        // The object stays inactive while the component and its fields are set, because
        // playAutomatically takes effect when the player is enabled. Activating at the end then
        // starts the default clip with everything in place.
        kid->SetActive(false);
        face = &engine.CreateObject("Face", kid);
        sprite = &face->AddComponent<SpriteRenderer>();
        image = &face->AddComponent<Image>();
        tear = &engine.CreateObject("Tear", face);
        // Hidden at first, so that an active track has a visible change to make: Look must switch
        // it on at time 0.
        tear->SetActive(false);
        auto& player = kid->AddComponent<AnimationPlayer>();
        for (const std::string& name : clips)
            player.clips.push_back(&m_clips.Clip(name));
        if (!defaultClip.empty())
            player.defaultClip = &m_clips.Clip(defaultClip);
        player.playAutomatically = playAutomatically;
        kid->SetActive(active);
        return player;
    }

    /// Runs whole frames of 1/60 s for that many seconds of real time.
    void Run(double seconds) {
        // Rounding gives a whole number of frames, so 0.25 s is 15 ticks and 0.5 s is 30. The
        // count does not depend on the time scale.
        for (long frames = std::lround(seconds * 60.0); frames > 0; --frames)
            engine.Tick();
    }

    Engine engine;
    test::WarningLog log;
    SceneObject* kid = nullptr;
    SceneObject* face = nullptr;
    SceneObject* tear = nullptr;
    SpriteRenderer* sprite = nullptr;
    Image* image = nullptr;

private:
    test::ClipFolder m_clips;
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(AnimationPlayerTest, PlayChoosesTheDefaultOrANamedClip) {
    struct Case {
        const char* what;
        std::vector<std::string> clips;
        std::string defaultClip;
        std::function<void(AnimationPlayer&, SceneObject&)> before;
        std::function<bool(AnimationPlayer&)> play;
        bool played;
        std::vector<std::string> playing;
        size_t warnings;
    };
    const auto none = [](AnimationPlayer&, SceneObject&) {};
    const Case cases[] = {
        {"Play() plays the default",
         {"Pulse"},
         "Slide",
         none,
         [](AnimationPlayer& p) { return p.Play(); },
         true,
         {"Slide"},
         0},
        {"Play() without a default plays nothing",
         {"Slide"},
         "",
         none,
         [](AnimationPlayer& p) { return p.Play(); },
         false,
         {},
         0},
        {"a listed clip by name",
         {"Slide", "Pulse"},
         "",
         none,
         [](AnimationPlayer& p) { return p.Play("Pulse"); },
         true,
         {"Pulse"},
         0},
        {"the default by name, though not listed",
         {},
         "Slide",
         none,
         [](AnimationPlayer& p) { return p.Play("Slide"); },
         true,
         {"Slide"},
         0},
        {"a clip the player lacks warns",
         {"Slide"},
         "",
         none,
         [](AnimationPlayer& p) { return p.Play("Rise"); },
         false,
         {},
         1},
        {"an inactive object plays nothing, quietly",
         {"Slide"},
         "",
         [](AnimationPlayer&, SceneObject& o) { o.SetActive(false); },
         [](AnimationPlayer& p) { return p.Play("Slide"); },
         false,
         {},
         0},
        {"a disabled player plays nothing",
         {"Slide"},
         "Slide",
         [](AnimationPlayer& p, SceneObject&) { p.SetEnabled(false); },
         [](AnimationPlayer& p) { return p.Play(); },
         false,
         {},
         0},
    };
    // Each case gets its own new tree, so no clip of an earlier case can show up in PlayingClips.
    // The log is shared by all cases, which is why warnings are counted as a difference.
    for (const Case& c : cases) {
        const size_t warningsBefore = log.Messages().size();
        AnimationPlayer& player = MakePlayer(c.clips, c.defaultClip);
        c.before(player, *kid);
        EXPECT_EQ(c.play(player), c.played) << c.what;
        EXPECT_EQ(player.PlayingClips(), c.playing) << c.what;
        EXPECT_EQ(log.Messages().size() - warningsBefore, c.warnings) << c.what;
    }
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], R"(animation player "Kid" has no clip "Rise")");
}

TEST_F(AnimationPlayerTest, ClipShowsItsFirstKeyAtOnceThenFollowsGameTime) {
    AnimationPlayer& player = MakePlayer({"Slide"});
    // A position unlike the first key shows that Play itself applies time 0, before any tick. Half
    // a second later the track is halfway from (0, 0) to (2, 4), which is (1, 2).
    kid->SetLocalPosition({5, 5});
    ASSERT_TRUE(player.Play("Slide"));
    ExpectNear(kid->LocalPosition(), {0, 0});
    Run(0.5);
    ExpectNear(kid->LocalPosition(), {1, 2});
}

TEST_F(AnimationPlayerTest, PlaysTheDefaultOnEachEnableOnlyWhenAutomatic) {
    AnimationPlayer& automatic = MakePlayer({}, "Slide", true);
    EXPECT_TRUE(automatic.IsPlaying("Slide"));
    Run(0.5);
    // Deactivation ends the clip but leaves the position reached at 0.5 s. The next activation
    // counts as a new enable, so the clip starts again from its first key, not from where it was.
    kid->SetActive(false);
    EXPECT_FALSE(automatic.IsPlaying()) << "deactivating stops every clip";
    ExpectNear(kid->LocalPosition(), {1, 2});
    kid->SetActive(true);
    EXPECT_TRUE(automatic.IsPlaying("Slide"));
    ExpectNear(kid->LocalPosition(), {0, 0});

    AnimationPlayer& manual = MakePlayer({}, "Slide", false);
    EXPECT_FALSE(manual.IsPlaying());
}

TEST_F(AnimationPlayerTest, StopAllOrOneLeavesValuesWhereTheyAre) {
    AnimationPlayer& player = MakePlayer({"Slide", "Pulse"});
    player.Play("Slide");
    player.Play("Pulse");
    Run(0.5);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.IsPlaying("Slide"));
    EXPECT_FALSE(player.IsPlaying("Grow"));

    player.Stop("Slide");
    EXPECT_FALSE(player.IsPlaying("Slide"));
    EXPECT_TRUE(player.IsPlaying("Pulse"));
    Run(0.25);
    ExpectNear(kid->LocalPosition(), {1, 2});
    EXPECT_NEAR(sprite->color.a, 0.25f, 1e-3f);

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    Run(0.25);
    EXPECT_NEAR(sprite->color.a, 0.25f, 1e-3f);

    // Rise is a clip of the library but not of this player, so Stop warns. The log holds nothing
    // else, which shows that asking IsPlaying about Grow, also not the player's, is silent.
    player.Stop("Rise");
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{R"(animation player "Kid" has no clip "Rise" to stop)"});
}

TEST_F(AnimationPlayerTest, RewindPutsPlayingClipsBackToTheirStart) {
    AnimationPlayer& player = MakePlayer({"Slide", "Grow"});
    player.Play("Slide");
    Run(0.5);
    // Rewind applies the first key itself, with no tick needed. Playback goes on from 0, so 0.25 s
    // gives a quarter of (2, 4), which is (0.5, 1).
    player.Rewind();
    EXPECT_TRUE(player.IsPlaying("Slide"));
    EXPECT_FALSE(player.IsPlaying("Grow")) << "rewinding starts nothing";
    ExpectNear(kid->LocalPosition(), {0, 0});
    Run(0.25);
    ExpectNear(kid->LocalPosition(), {0.5f, 1});
}

TEST_F(AnimationPlayerTest, WrapDecidesWhatHappensAtTheEnd) {
    struct Case {
        const char* clip;
        double seconds;
        std::function<float()> read;
        float value;
        bool playing;
    };
    const auto x = [this] { return kid->LocalPosition().x; };
    const auto alpha = [this] { return sprite->color.a; };
    const auto angle = [this] { return kid->LocalRotation(); };
    // Slide plays once: it ends at 1 s and holds its last value. Pulse loops, so 1.25 s counts as
    // 0.25 and alpha is 0.75. Swing turns back at each end: 1.25 s counts as 0.75, giving 67.5
    // degrees, and 2.25 s is 0.25 into the next way up, giving 22.5.
    const Case cases[] = {
        {"Slide", 0.5, x, 1.0f, true},       {"Slide", 1.0, x, 2.0f, false},
        {"Slide", 3.0, x, 2.0f, false},      {"Pulse", 1.25, alpha, 0.75f, true},
        {"Pulse", 3.5, alpha, 0.5f, true},   {"Swing", 0.5, angle, 45.0f, true},
        {"Swing", 1.25, angle, 67.5f, true}, {"Swing", 2.25, angle, 22.5f, true},
    };
    for (const Case& c : cases) {
        AnimationPlayer& player = MakePlayer({c.clip});
        player.Play(c.clip);
        Run(c.seconds);
        EXPECT_NEAR(c.read(), c.value, 1e-3f) << c.clip << " after " << c.seconds << " s";
        EXPECT_EQ(player.IsPlaying(c.clip), c.playing) << c.clip << " after " << c.seconds;
    }
}

TEST_F(AnimationPlayerTest, EndedOnceClipNoLongerDrivesItsObject) {
    AnimationPlayer& player = MakePlayer({"Slide"});
    player.Play("Slide");
    Run(1.5);
    kid->SetLocalPosition({7, 7});
    Run(0.5);
    ExpectNear(kid->LocalPosition(), {7, 7});
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AnimationPlayerTest, SpriteActiveAndColourTracksDriveRendererAndImage) {
    AnimationPlayer& player = MakePlayer({"Look"});
    // One sprite or colour track on Face writes to both the SpriteRenderer and the Image there.
    // Play applies the keys at time 0, which also switches on Tear.
    player.Play("Look");
    EXPECT_EQ(sprite->sprite, "kid_face_wait");
    EXPECT_EQ(image->sprite, "kid_face_wait");
    EXPECT_TRUE(tear->ActiveSelf());
    EXPECT_EQ(sprite->color, (Color{1, 0, 0, 1}));

    // At 0.5 s the sprite and active tracks switch to their second key at once, while the colour
    // is halfway between red at alpha 1 and blue at alpha 0, so r, b and a are each 0.5.
    Run(0.5);
    EXPECT_EQ(sprite->sprite, "kid_face_happy");
    EXPECT_EQ(image->sprite, "kid_face_happy");
    EXPECT_FALSE(tear->ActiveSelf());
    for (const Color& c : {sprite->color, image->color}) {
        EXPECT_NEAR(c.r, 0.5f, 1e-3f);
        EXPECT_NEAR(c.b, 0.5f, 1e-3f);
        EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    }
}

TEST_F(AnimationPlayerTest, TimeScaleZeroFreezesClips) {
    AnimationPlayer& player = MakePlayer({"Slide"});
    player.Play("Slide");
    Run(0.25);
    // With a scale of 0 the 60 ticks of the next second add no game time: the clip stays at 0.25 s
    // and still counts as playing. Back at 1, another 0.25 s brings it to 0.5 s.
    engine.SetTimeScale(0.0f);
    Run(1.0);
    ExpectNear(kid->LocalPosition(), {0.5f, 1});
    EXPECT_TRUE(player.IsPlaying("Slide"));
    engine.SetTimeScale(1.0f);
    Run(0.25);
    ExpectNear(kid->LocalPosition(), {1, 2});
}

TEST_F(AnimationPlayerTest, ClipsOnDifferentPropertiesPlayTogetherAndALaterClipWinsAShared) {
    AnimationPlayer& player = MakePlayer({"Slide", "Grow", "Rise"});
    player.Play("Slide");
    player.Play("Grow");
    Run(0.5);
    EXPECT_EQ(player.PlayingClips(), (std::vector<std::string>{"Slide", "Grow"}));
    ExpectNear(kid->LocalPosition(), {1, 2});
    ExpectNear(kid->LocalScale(), {2, 2});

    // Rise and Slide both have a position track on the same object. Rise takes 2 s to reach (0,
    // 10), so after 0.5 s it is a quarter of the way, at (0, 2.5); any share left to Slide would
    // show in x.
    player.Play("Rise");
    EXPECT_EQ(player.PlayingClips(), (std::vector<std::string>{"Grow", "Rise"}))
        << "Rise takes the position from Slide, which stops";
    Run(0.5);
    ExpectNear(kid->LocalPosition(), {0, 2.5f});
}

TEST_F(AnimationPlayerTest, PlayingAPlayingClipKeepsItsTime) {
    // Santa's walk is asked for again at every push while he walks: it must go on, not restart.
    AnimationPlayer& player = MakePlayer({"Slide", "Grow"}, "Slide");
    player.Play();
    player.Play("Grow");
    Run(0.5);
    // Asking again returns true and moves Slide behind Grow in the list, as the latest clip, but
    // its time stays 0.5 s. The next 0.25 s therefore leads to 0.75 of the way, (1.5, 3), where a
    // restart would give (0.5, 1).
    EXPECT_TRUE(player.Play());
    EXPECT_EQ(player.PlayingClips(), (std::vector<std::string>{"Grow", "Slide"}));
    ExpectNear(kid->LocalPosition(), {1, 2});
    Run(0.25);
    ExpectNear(kid->LocalPosition(), {1.5f, 3});
}

TEST_F(AnimationPlayerTest, ClipMayDeactivateItsOwnObject) {
    AnimationPlayer& player = MakePlayer({"Vanish"});
    player.Play("Vanish");
    Run(0.25);
    EXPECT_TRUE(kid->ActiveSelf());
    // The key at 0.5 s switches off the player's own object during a tick, so the clip must end
    // there without an error in the log.
    Run(0.5);
    EXPECT_FALSE(kid->ActiveSelf());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AnimationPlayerTest, MissingTargetWarnsOnceAndTheOtherTracksPlay) {
    AnimationPlayer& player = MakePlayer({"Lost"});
    player.Play("Lost");
    Run(0.5);
    // Rotation reaches half of 10 degrees although track 0 has no target, so a missing object
    // drops one track and not the clip. The second Play meets the same gap and adds no second
    // message.
    EXPECT_NEAR(kid->LocalRotation(), 5.0f, 1e-3f);
    player.Stop();
    player.Play("Lost");
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{R"(animation player "Kid", clip "Lost": track 0 (position) )"
                                       R"(finds no object at "Hat")"});
}

TEST_F(AnimationPlayerTest, PathStepsUpToTheParentWithTwoDots) {
    test::ClipFolder nod(test::ClipTexts{{"Nod", R"({"length": 1, "tracks": [
        {"path": "../Face", "property": "rotation", "keys": [[0, 0], [1, 30]]}]})"}});
    SceneObject& santa = engine.CreateObject("Santa");
    SceneObject& figure = engine.CreateObject("Figure", &santa);
    SceneObject& santaFace = engine.CreateObject("Face", &santa);
    figure.SetActive(false);
    auto& player = figure.AddComponent<AnimationPlayer>();
    player.clips = {&nod.Clip("Nod")};
    figure.SetActive(true);
    player.Play("Nod");
    Run(0.5);
    EXPECT_NEAR(santaFace.LocalRotation(), 15.0f, 1e-3f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(AnimationPlayerFields, ContentNamesClipsThatMustExist) {
    test::ClipFolder folder(test::ClipTexts{{"Nod", R"({"length": 1, "tracks": [
        {"property": "rotation", "keys": [[0, 0]]}]})"}});
    // A field's check returns an empty text when the value is good, and otherwise the description
    // of what was expected.
    const TypeInfo* type = TypeRegistry::Get().Find("AnimationPlayer");
    ASSERT_NE(type, nullptr);
    const FieldInfo* clips = type->FindField("clips");
    const FieldInfo* defaultClip = type->FindField("defaultClip");
    ASSERT_NE(clips, nullptr);
    ASSERT_NE(defaultClip, nullptr);
    ASSERT_NE(type->FindField("playAutomatically"), nullptr);
    // Nod exists only in the temporary folder, which is the active library for as long as this
    // test runs.
    EXPECT_EQ(clips->check(nlohmann::json::array({"Nod"})), "");
    EXPECT_EQ(clips->check(nlohmann::json::array({"Nope"})),
              "a list whose item 0 is the name of a known animation clip (a file of "
              "content/clips)");
    EXPECT_EQ(defaultClip->check("Nod"), "");
    EXPECT_EQ(defaultClip->check(nullptr), "");
}

} // namespace
} // namespace gp
