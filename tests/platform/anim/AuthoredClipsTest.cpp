/*
 * Tests the game's own clip files against object trees built here by hand. Two plain tests load
 * the clips, by the names in kGameClips and by walking the library's folder. The AuthoredTrees
 * fixture then builds Kid, Santa, hazard, fader and menu trees, plays clips on them and checks
 * targets, faces, alpha and sprites. Its builders make the root inactive, add the children, then
 * the player, and activate the root last. Child names matter, because tracks find their targets by
 * path and a miss ends up in the log.
 */
#include "AnimTestKit.h"

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gp {
namespace {

// The clips the game asks for by name, and the fades the menu and the levels use.
const char* const kGameClips[] = {
    "FadeOut",     "MenuFadeOut",       "BoyAnim",        "BoyWin",
    "Boylose",     "BombKillKid",       "SpikeKillKid",   "PlayerMovement",
    "PlayerGift1", "Santalose",         "SpikeKillSanta", "BombKillSanta",
    "Bomb",        "BombStatic",        "BombIdle",       "GermIdle",
    "SpikeIdle",   "GermSpikeReaction", "SantaMenu 1",
};

TEST(AuthoredClips, EveryClipTheGameNamesLoads) {
    // Built without a folder, the library uses its default one, not a test folder. Find returns
    // null for a missing file and throws for a bad one.
    ClipLibrary library;
    for (const char* name : kGameClips) {
        try {
            EXPECT_NE(library.Find(name), nullptr) << name << " is missing";
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(AuthoredClips, EveryFileInTheClipFolderLoads) {
    ClipLibrary library;
    for (const auto& entry : std::filesystem::directory_iterator(library.Directory())) {
        // ASSERT stops the test at the first file of another kind, since the names passed to Find
        // are file names without .json.
        ASSERT_EQ(entry.path().extension(), ".json") << entry.path();
        try {
            library.Find(entry.path().stem().string());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The object trees the clips are written for, as the prefabs build them.
class AuthoredTrees : public ::testing::Test {
protected:
    // The root is the object that carries the player and from which clip paths start. For Santa
    // that is Figure, a child of the placed object, so code that needs the whole character must go
    // up to the parent.
    struct Tree {
        SceneObject* root = nullptr;
        AnimationPlayer* player = nullptr;
    };

    SceneObject& Sprite(SceneObject& parent, const std::string& name, const std::string& sprite,
                        bool shown = true) {
        SceneObject& object = engine.CreateObject(name, &parent);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = sprite;
        // Hiding disables only the renderer and leaves the object active, unlike Burn, Hit or
        // Gift, which are switched off as objects.
        renderer.SetEnabled(shown);
        return object;
    }

    /// A face holder showing `face`, with the happy and sad faces the game shows (hidden).
    void Faces(SceneObject& parent, const std::string& face, const std::string& happy,
               const std::string& sad) {
        SceneObject& holder = Sprite(parent, "Face", face);
        Sprite(holder, "Happy", happy, false);
        Sprite(holder, "Sad", sad, false);
    }

    AnimationPlayer& Player(SceneObject& object, const std::vector<std::string>& clips) {
        auto& player = object.AddComponent<AnimationPlayer>();
        player.playAutomatically = false;
        for (const std::string& name : clips)
            player.clips.push_back(library.Find(name));
        // The first clip becomes the default that a bare Play starts, so the list must not be
        // empty: front() on an empty vector is undefined.
        player.defaultClip = player.clips.front();
        return player;
    }

    /// The hidden bursts a figure shows when lava or a hazard gets it.
    void Bursts(SceneObject& figure) {
        engine.CreateObject("Burn", &figure).SetActive(false);
        engine.CreateObject("Hit", &figure).SetActive(false);
    }

    /// Kid > 0 "Face" (> "Happy", "Sad"), 1 "Body", 2 "Burn", 3 "Hit"; the player on the kid.
    Tree Kid() {
        SceneObject& kid = Dormant("Kid");
        Faces(kid, "kid_face_wait", "kid_face_happy", "kid_face_sad");
        Sprite(kid, "Body", "kid");
        Bursts(kid);
        AnimationPlayer& player =
            Player(kid, {"BoyAnim", "BoyWin", "Boylose", "BombKillKid", "SpikeKillKid"});
        kid.SetActive(true);
        return {&kid, &player};
    }

    /// Santa > 0 "Figure" (> "Body", "Gift"), 1 "Still", 2 "GiftEffect", 3 "Face" (> "Happy",
    /// "Sad"), 4 "Burn", 5 "Hit"; the player on the figure.
    Tree Santa() {
        SceneObject& santa = Dormant("Santa");
        // A negative x scale mirrors Santa. It sits on the placed object, above Figure, and a clip
        // that scaled this object would overwrite it.
        santa.SetLocalScale({-1.0f, 1.0f});
        SceneObject& figure = engine.CreateObject("Figure", &santa);
        Sprite(figure, "Body", "santa");
        Sprite(figure, "Gift", "gift").SetActive(false);
        Sprite(santa, "Still", "santa").SetActive(false);
        engine.CreateObject("GiftEffect", &santa).SetActive(false);
        // Face is a sibling of Figure, so a clip played there reaches it by ../Face.
        Faces(santa, "santa_face_happy", "santa_face_happy", "santa_face_sad");
        Bursts(santa);
        AnimationPlayer& player = Player(figure, {"PlayerMovement", "PlayerGift1", "Santalose",
                                                  "SpikeKillSanta", "BombKillSanta"});
        santa.SetActive(true);
        return {&figure, &player};
    }

    /// A hazard > "Body" (and a bomb's hidden "Blast"); the player on the hazard, which also
    /// carries its physics body.
    Tree Hazard(const std::string& sprite, const std::vector<std::string>& clips) {
        SceneObject& hazard = Dormant(sprite);
        Sprite(hazard, "Body", sprite);
        if (sprite == "bomb")
            engine.CreateObject("Blast", &hazard).SetActive(false);
        AnimationPlayer& player = Player(hazard, clips);
        hazard.SetActive(true);
        return {&hazard, &player};
    }

    /// Fader > "Image" (a full-screen UI image); the player on the fader.
    Tree Fader() {
        SceneObject& fader = Dormant("Fader");
        SceneObject& image = engine.CreateObject("Image", &fader);
        // Opaque black but hidden: a fade has to switch the image on before it can be seen.
        image.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 1.0f};
        image.SetActive(false);
        AnimationPlayer& player = Player(fader, {"FadeOut", "MenuFadeOut"});
        fader.SetActive(true);
        return {&fader, &player};
    }

    /// The menu's Santa: the player on the figure itself.
    Tree MenuSanta() {
        SceneObject& santa = Dormant("SantaLoop");
        Sprite(santa, "Body", "santa");
        Faces(santa, "santa_face_happy", "santa_face_happy", "santa_face_sad");
        Bursts(santa);
        AnimationPlayer& player = Player(santa, {"SantaMenu 1"});
        santa.SetActive(true);
        return {&santa, &player};
    }

    SceneObject& Dormant(const std::string& name) {
        SceneObject& object = engine.CreateObject(name);
        // Inactive from the start, so the player added later is not enabled until its clips and
        // default are set.
        object.SetActive(false);
        return object;
    }

    void Run(double seconds) {
        for (long frames = std::lround(seconds * 60.0); frames > 0; --frames)
            engine.Tick();
    }

    static SpriteRenderer& Look(const SceneObject& tree, const std::string& path) {
        SceneObject* object = tree.FindChild(path);
        if (!object)
            throw std::invalid_argument("no " + path);
        return *object->GetComponent<SpriteRenderer>();
    }

    ClipLibrary library;
    Engine engine;
    test::WarningLog log;
};

TEST_F(AuthoredTrees, EveryClipFindsItsTargetsAndLeavesThePlacedRootAlone) {
    struct Case {
        std::string clip;
        std::function<Tree()> tree;
    };
    // Trees are built when their case runs, not here, so that each clip starts on an untouched
    // one.
    const auto kid = [this] { return Kid(); };
    const auto santa = [this] { return Santa(); };
    const auto bomb = [this] { return Hazard("bomb", {"BombIdle", "BombStatic", "Bomb"}); };
    const auto germ = [this] { return Hazard("germ", {"GermIdle", "GermSpikeReaction"}); };
    const auto spike = [this] { return Hazard("spike", {"SpikeIdle"}); };
    const auto fader = [this] { return Fader(); };
    const auto menu = [this] { return MenuSanta(); };
    const Case cases[] = {
        {"BoyAnim", kid},         {"BoyWin", kid},       {"Boylose", kid},
        {"BombKillKid", kid},     {"SpikeKillKid", kid}, {"PlayerMovement", santa},
        {"PlayerGift1", santa},   {"Santalose", santa},  {"SpikeKillSanta", santa},
        {"BombKillSanta", santa}, {"BombIdle", bomb},    {"BombStatic", bomb},
        {"Bomb", bomb},           {"GermIdle", germ},    {"GermSpikeReaction", germ},
        {"SpikeIdle", spike},     {"FadeOut", fader},    {"MenuFadeOut", fader},
        {"SantaMenu 1", menu},
    };
    for (const Case& c : cases) {
        const Tree tree = c.tree();
        // The level places the root (and turns Santa round by its scale); physics moves it.
        SceneObject* placed = tree.root->Parent() ? tree.root->Parent() : tree.root;
        // In the menu the player sits on the root itself, so this clip may change the root's
        // transform and is left out of the check.
        const bool animatesItself = c.clip == "SantaMenu 1";
        const auto version = placed->TransformVersion();
        ASSERT_TRUE(tree.player->Play(c.clip)) << c.clip;
        // The extra 0.1 s, about six frames, carries the run past the clip's length, so the end is
        // covered too.
        Run(library.Find(c.clip)->length + 0.1);
        // The front() call runs only if the expectation fails, and then there is a message to
        // show.
        EXPECT_TRUE(log.Messages().empty()) << c.clip << ": " << log.Messages().front();
        EXPECT_TRUE(log.Errors().empty()) << c.clip;
        if (!animatesItself) {
            EXPECT_EQ(placed->TransformVersion(), version) << c.clip << " moves the placed root";
        }
        placed->Destroy();
        engine.Tick();
    }
}

TEST_F(AuthoredTrees, FadeOutClearsTheScreenAndCanFadeAgain) {
    const Tree fader = Fader();
    SceneObject& image = *fader.root->FindChild("Image");
    // The first round ends with the image off at alpha 0. The second shows that the clip's first
    // keys switch it on and make it opaque again at once.
    for (int round = 0; round < 2; ++round) {
        fader.player->Play("FadeOut");
        EXPECT_TRUE(image.ActiveSelf());
        EXPECT_EQ(image.GetComponent<Image>()->color.a, 1.0f);
        // These 18 frames end inside the fade; the 21 that follow bring the total to 0.65 s, when
        // it has ended.
        Run(0.3);
        EXPECT_GT(image.GetComponent<Image>()->color.a, 0.2f);
        EXPECT_LT(image.GetComponent<Image>()->color.a, 0.8f);
        Run(0.35);
        EXPECT_FALSE(image.ActiveSelf()) << "round " << round;
        EXPECT_EQ(image.GetComponent<Image>()->color.a, 0.0f);
        EXPECT_TRUE(fader.root->ActiveSelf()) << "the player stays ready for the next level";
    }
}

TEST_F(AuthoredTrees, OutcomeClipsEndOnTheFaceTheyShow) {
    struct Case {
        std::string clip;
        bool santa;
        std::string face;
        float alpha; ///< of the body at the end
    };
    const Case cases[] = {
        {"BoyWin", false, "kid_face_happy", 1.0f},
        {"Boylose", false, "kid_face_sad", 1.0f},
        {"BombKillKid", false, "kid_face_sad", 0.0f},
        {"SpikeKillKid", false, "kid_face_sad", 0.0f},
        {"PlayerGift1", true, "santa_face_happy", 1.0f},
        {"Santalose", true, "santa_face_sad", 1.0f},
        {"SpikeKillSanta", true, "santa_face_sad", 0.0f},
        {"BombKillSanta", true, "santa_face_sad", 0.0f},
    };
    for (const Case& c : cases) {
        const Tree tree = c.santa ? Santa() : Kid();
        // Face belongs to the placed character, while Body is below the object with the player.
        // For the kid both are the same object; for Santa they are the parent and Figure.
        SceneObject& character = c.santa ? *tree.root->Parent() : *tree.root;
        tree.player->Play(c.clip);
        Run(library.Find(c.clip)->length);
        EXPECT_EQ(Look(character, "Face").sprite, c.face) << c.clip;
        EXPECT_NEAR(Look(*tree.root, "Body").color.a, c.alpha, 1e-3f) << c.clip;
        // The sad face the game shows fades with the rest of the knocked-out figure.
        EXPECT_NEAR(Look(character, "Face/Sad").color.a, c.alpha, 1e-3f) << c.clip;
        character.Destroy();
        engine.Tick();
    }
}

TEST_F(AuthoredTrees, OutcomeClipTakesOverFromTheIdleLoop) {
    const Tree kid = Kid();
    kid.player->Play("BoyAnim");
    Run(0.5);
    // A later clip stops an earlier one when they share a property, so the kill clip must drive
    // something that the idle loop drives. Three more seconds show that the loop is stopped and
    // not just overruled.
    kid.player->Play("BombKillKid");
    EXPECT_EQ(kid.player->PlayingClips(), std::vector<std::string>{"BombKillKid"});
    Run(3.0);
    EXPECT_FALSE(kid.player->IsPlaying()) << "the idle loop does not come back after the fall";
}

TEST_F(AuthoredTrees, SantaWalksThroughHisWalkingSprites) {
    const Tree santa = Santa();
    santa.player->Play();
    std::vector<std::string> seen;
    // The sprite is read before the tick, so the first entry is what Play showed at time 0, and
    // only changes are recorded. If Play restarted the walk each time, the list would not get past
    // santa_walk1. Its return at the end shows the loop coming round within 40 frames, about 0.67
    // s.
    for (int frame = 0; frame < 40; ++frame) {
        const std::string& sprite = Look(*santa.root, "Body").sprite;
        if (seen.empty() || seen.back() != sprite)
            seen.push_back(sprite);
        santa.player->Play(); // asked again at every push, as the level asks while he walks
        engine.Tick();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"santa_walk1", "santa", "santa_walk2", "santa",
                                              "santa_walk1"}));
}

TEST_F(AuthoredTrees, BombExplodesAndIsGone) {
    const Tree bomb = Hazard("bomb", {"BombIdle", "BombStatic", "Bomb"});
    bomb.player->Play("BombStatic");
    Run(0.3);
    bomb.player->Play("Bomb");
    Run(0.3);
    EXPECT_EQ(Look(*bomb.root, "Body").sprite, "explosion");
    Run(0.6);
    EXPECT_FALSE(bomb.root->ActiveSelf());
}

TEST_F(AuthoredTrees, GermReactionEndsWhereTheIdleLoopStarts) {
    const Tree germ = Hazard("germ", {"GermIdle", "GermSpikeReaction"});
    germ.player->Play("GermSpikeReaction");
    Run(1.3);
    const SceneObject& body = *germ.root->FindChild("Body");
    // Compared exactly, not within a tolerance: the clip must end on these very values, so that
    // the idle loop can follow without a jump.
    EXPECT_EQ(body.LocalScale(), (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(body.LocalRotation(), 0.0f);
    EXPECT_EQ(Look(*germ.root, "Body").color, Color{});
}

} // namespace
} // namespace gp
