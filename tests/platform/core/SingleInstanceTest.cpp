/*
 * Checks RegisterSingleInstance through a small component that offers itself to a static handle
 * when it is created. While the holder lives, a later component is refused and its object is
 * marked destroyed, to go with its children at the next tick. Once the holder has been destroyed,
 * the next one to be created takes its place. The last test keeps a holder across a scene load and
 * sees the new scene's copy give way.
 */
#include "CoreTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace gp {
namespace {

/// Registers itself as the single instance when it is created, the way the game's
/// controllers do.
class SoleKeeper : public Component {
public:
    static inline Handle<SoleKeeper> instance;
    bool registered = false;

    void OnCreate() override { registered = RegisterSingleInstance(instance, *this); }
};

class SingleInstanceTest : public coretest::CoreTest {
protected:
    // The handle is static and would carry over from one test to the next, so it is emptied on
    // both sides of each test.
    SingleInstanceTest() { SoleKeeper::instance = nullptr; }
    ~SingleInstanceTest() override { SoleKeeper::instance = nullptr; }

    SoleKeeper& Make(const std::string& name) {
        // OnCreate has run by the time AddComponent returns, so the tests can read registered at
        // once.
        return engine.CreateObject(name).AddComponent<SoleKeeper>();
    }
};

TEST_F(SingleInstanceTest, TheFirstBecomesTheInstanceAndASecondDestroysItsOwnObject) {
    SoleKeeper& first = Make("First");
    SceneObject& second = engine.CreateObject("Second");
    engine.CreateObject("Part", &second);
    SoleKeeper& copy = second.AddComponent<SoleKeeper>();

    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(copy.registered);
    EXPECT_EQ(SoleKeeper::instance.Get(), &first);
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_FALSE(first.Object().IsDestroyed());

    // Until this tick the second object is only marked, which is why copy could still be read
    // above; afterwards copy must not be used.
    engine.Tick();
    EXPECT_EQ(engine.Find("Second"), nullptr);
    EXPECT_EQ(engine.Find("Part"), nullptr);
    EXPECT_EQ(SoleKeeper::instance.Get(), &first);
    EXPECT_TRUE(RegisterSingleInstance(SoleKeeper::instance, first))
        << "the instance registering again stays the instance";
}

TEST_F(SingleInstanceTest, ANewOneTakesOverOnceTheInstanceIsDestroyed) {
    SoleKeeper& first = Make("First");
    // The object is marked here but not yet freed, so a takeover in the same frame has to go by
    // the mark and not by an empty handle.
    first.Object().Destroy();
    SoleKeeper& sameFrame = Make("SameFrame");
    EXPECT_TRUE(sameFrame.registered) << "a destroyed instance no longer counts";
    EXPECT_FALSE(sameFrame.Object().IsDestroyed());

    sameFrame.Object().Destroy();
    engine.Tick();
    EXPECT_FALSE(SoleKeeper::instance) << "the freed instance reads empty";
    SoleKeeper& later = Make("Later");
    EXPECT_TRUE(later.registered);
    EXPECT_EQ(SoleKeeper::instance.Get(), &later);
}

TEST_F(SingleInstanceTest, AKeptInstanceOutlivesTheCopyInTheNextScene) {
    engine.SetSceneFactory([](Engine& e, const std::string& name) {
        e.CreateObject(name + "Keeper").AddComponent<SoleKeeper>();
    });
    engine.LoadSceneNow("Splash");
    SoleKeeper* kept = SoleKeeper::instance.Get();
    ASSERT_NE(kept, nullptr);
    kept->Object().KeepAcrossLoads();

    // LoadScene only asks for the load, so frames have to run before the new keeper is made,
    // refused and removed.
    engine.LoadScene("Home");
    engine.RunFrames(2);
    EXPECT_EQ(SoleKeeper::instance.Get(), kept);
    EXPECT_EQ(engine.Find("HomeKeeper"), nullptr) << "the copy met in the next scene is gone";
    EXPECT_NE(engine.Find("SplashKeeper"), nullptr);
}

} // namespace
} // namespace gp
