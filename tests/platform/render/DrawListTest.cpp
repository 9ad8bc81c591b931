/*
 * Checks which renderers a draw list hands out, in what order, and how it keeps up as the scene
 * changes between builds. Each test fills an engine, builds the list and compares object names or
 * item contents with what is expected. One list is often built several times on purpose, since
 * what it remembers from the last build must not leave stale or missing entries. The last test
 * covers the layer names that the sorting relies on.
 */
#include "RenderTestKit.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/TilemapRenderer.h"
#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace gp {
namespace {

std::vector<std::string> DrawnNames(DrawList& list, const Engine& engine) {
    std::vector<std::string> names;
    for (const DrawItem& item : list.Build(engine))
        names.push_back(item.Source().Object().Name());
    return names;
}

// Reads what the latest Build left aside and takes no engine, so DrawnNames has to run first for
// the answer to match the current scene.
std::vector<std::string> DormantNames(const DrawList& list) {
    std::vector<std::string> names;
    for (const WorldRenderer* renderer : list.Dormant())
        names.push_back(renderer->Object().Name());
    return names;
}

// Position, size and sprite are the same for each object made here, so layer, order and place in
// the scene alone decide the sequence. A layer name that is not known throws at the assignment.
SpriteRenderer& Put(Engine& engine, const std::string& name, const char* layer, int order,
                    SceneObject* parent = nullptr) {
    SpriteRenderer& r = test::AddSprite(engine, name, "red", {}, {1.0f, 1.0f}, parent);
    r.sortingLayer = layer;
    r.sortingOrder = order;
    return r;
}

TEST(DrawList, SortsByLayerThenOrderThenSceneOrder) {
    Engine engine;
    Put(engine, "ui", "UI", -5);
    Put(engine, "charB", "Characters", 2);
    SceneObject& parent = engine.CreateObject("parent");
    Put(engine, "charA", "Characters", 2,
        &parent); // a child comes after its parent's earlier siblings
    Put(engine, "charFirst", "Characters", -1);
    // The layer outweighs the order: 100 in Background still comes first, and -5 in UI still comes
    // last.
    Put(engine, "background", "Background", 100);
    Put(engine, "levelBack", "Level Back Elements", -1);
    Put(engine, "default", "Default", 0);
    Put(engine, "effect", "Effects", 0);
    Put(engine, "element", "Elements", 0);

    DrawList list;
    EXPECT_EQ(DrawnNames(list, engine),
              (std::vector<std::string>{"background", "default", "levelBack", "element",
                                        "charFirst", "charB", "charA", "effect", "ui"}));
}

TEST(DrawList, LeavesOutWhatIsDisabledInactiveOrDestroyed) {
    Engine engine;
    Put(engine, "shown", "Default", 0);
    Put(engine, "disabled", "Default", 0).SetEnabled(false);
    SceneObject& hidden = engine.CreateObject("hiddenParent");
    Put(engine, "underInactive", "Default", 0, &hidden);
    hidden.SetActive(false);
    // Destroy does not free the object until the next tick, so the list meets it while it is still
    // in memory and has to leave it out of both results.
    Put(engine, "destroyed", "Default", 0).Object().Destroy();
    SceneObject& trail = engine.CreateObject("trail");
    trail.AddComponent<TrailRenderer>().SetEnabled(false);
    DrawList list;
    EXPECT_EQ(DrawnNames(list, engine), std::vector<std::string>{"shown"});
    EXPECT_EQ(DormantNames(list), (std::vector<std::string>{"disabled", "underInactive", "trail"}))
        << "what may show later, the destroyed one aside";

    // Nothing is added or removed here, only switched on, so the list has to notice a change of
    // state as well as a change of members.
    hidden.SetActive(true);
    trail.GetComponent<TrailRenderer>()->SetEnabled(true);
    EXPECT_EQ(DrawnNames(list, engine),
              (std::vector<std::string>{"shown", "underInactive", "trail"}));
    EXPECT_EQ(DormantNames(list), std::vector<std::string>{"disabled"});
}

TEST(DrawList, FollowsRenderersAddedAndDestroyedSinceTheLastFrame) {
    Engine engine;
    Put(engine, "kept", "Default", 0);
    SpriteRenderer& gone = Put(engine, "gone", "Default", 0);
    DrawList list;
    EXPECT_EQ(DrawnNames(list, engine), (std::vector<std::string>{"kept", "gone"}));

    gone.Object().Destroy();
    // One renderer goes and two come between builds. Order -1 puts "added" ahead of "kept"
    // although it was created later.
    Put(engine, "added", "Default", -1);
    engine.CreateObject("late").AddComponent<TrailRenderer>();
    EXPECT_EQ(DrawnNames(list, engine), (std::vector<std::string>{"added", "kept", "late"}));

    // The reference gone dangles after this tick. The next build must not touch the freed renderer
    // either, though the list drew it once.
    engine.Tick(); // frees the destroyed object
    Put(engine, "front", "Default", 1, engine.Find("kept"));
    EXPECT_EQ(DrawnNames(list, engine),
              (std::vector<std::string>{"added", "kept", "late", "front"}));
}

// A scene made anew in the same place (as tests and reloads do) is a new scene to a draw list
// that drew the old one, however few changes each has seen.
TEST(DrawList, TakesAnEngineMadeWhereAnOldOneWasForANewScene) {
    DrawList list;
    std::optional<Engine> engine;
    engine.emplace();
    Put(*engine, "old", "Default", 0);
    Put(*engine, "older", "Default", 0);
    EXPECT_EQ(DrawnNames(list, *engine), (std::vector<std::string>{"old", "older"}));

    // emplace destroys the old engine and builds the next in the same storage, so the address is
    // equal, and two objects are added each time. Neither the address nor a count of changes can
    // tell the scenes apart.
    engine.emplace();
    Put(*engine, "new", "Default", 0);
    Put(*engine, "newer", "Default", 0);
    EXPECT_EQ(DrawnNames(list, *engine), (std::vector<std::string>{"new", "newer"}));
}

TEST(DrawList, GroupsTheBlobsOfOneLiquidLayerAndOrderIntoOneItem) {
    Engine engine;
    auto blob = [&](const std::string& name, const char* kind, int order) {
        LiquidBlob& b = engine.CreateObject(name).AddComponent<LiquidBlob>();
        b.kind = kind;
        b.sortingOrder = order;
        return &b;
    };
    // Five renderers become four items. The two lavas of order 0 join although the pin and the
    // water were created between them, the water stays apart by its kind, and lavaFront by its
    // order, which also puts it after the pin.
    const LiquidBlob* lava1 = blob("lava1", "lava", 0);
    Put(engine, "pin", "Elements", 1);
    const LiquidBlob* water = blob("water", "water", 0);
    const LiquidBlob* lava2 = blob("lava2", "lava", 0);
    const LiquidBlob* lavaFront = blob("lavaFront", "lava", 2);

    DrawList list;
    const std::vector<DrawItem>& items = list.Build(engine);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].liquid, (std::vector<const LiquidBlob*>{lava1, lava2}));
    EXPECT_EQ(items[1].liquid, std::vector<const LiquidBlob*>{water});
    EXPECT_EQ(&items[2].Source(), engine.Find("pin")->GetComponent<SpriteRenderer>());
    EXPECT_EQ(items[3].liquid, std::vector<const LiquidBlob*>{lavaFront});
}

TEST(SortingLayer, AcceptsOnlyTheNamedLayers) {
    const FieldInfo* field = TypeRegistry::Get().Find("TilemapRenderer")->FindField("sortingLayer");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->check("Level Back Elements"), "");
    // The start of a real name is not enough, and the message has to quote the full name so that
    // the writer of a scene can correct it.
    const std::string expected = field->check("Level Back");
    EXPECT_NE(expected.find("\"Level Back Elements\""), std::string::npos) << expected;
    EXPECT_NE(field->check(3), "");

    SortingLayer layer;
    EXPECT_EQ(layer, "Default");
    layer = "Effects";
    // Counted from 0: Background, Default, Level Back Elements, Elements, Characters, Effects.
    EXPECT_EQ(layer.Index(), 5);
    // The refused assignment must leave the old value in place, which the next check reads.
    EXPECT_THROW(layer = "Foreground", std::invalid_argument);
    EXPECT_EQ(layer, "Effects");
}

} // namespace
} // namespace gp
