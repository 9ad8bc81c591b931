/*
 * Checks where UI objects land in the 540 x 960 view and in which order they are visited. The box
 * tests build objects in a UiScene and compare BoxOf with worked numbers through ExpectBox; the
 * others compare whole lists of names or canvases, so a wrong order fails as well as a missing
 * entry.
 */
#include "UiTestKit.h"

#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

void ExpectBox(const UiBox& box, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(box.x, x, 1e-3f) << what;
    EXPECT_NEAR(box.y, y, 1e-3f) << what;
    EXPECT_NEAR(box.w, w, 1e-3f) << what;
    EXPECT_NEAR(box.h, h, 1e-3f) << what;
}

// The anchor picks a point as a fraction of the view, the offset moves it, and the box is centred
// there. For the top-left case that gives x = 0 + 60 - 50 = 10 and y = 0 + 40 - 25 = 15.
TEST(UiLayout, AnchorOffsetAndSizePlaceABoxInTheView) {
    const struct {
        const char* what;
        Vec2 anchor, offset, size;
        float x, y;
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0, 0}, {100, 50}, 220, 455},
        {"top-left corner, moved in", {0, 0}, {60, 40}, {100, 50}, 10, 15},
        {"bottom-right corner", {1, 1}, {-50, -25}, {100, 50}, 440, 910},
        {"top edge, centred", {0.5f, 0}, {0, 50}, {300, 60}, 120, 20},
    };
    for (const auto& c : cases) {
        test::UiScene scene;
        const SceneObject& object = scene.Add("Box", c.anchor, c.offset, c.size);
        ExpectBox(BoxOf(object, {540, 960}), c.x, c.y, c.size.x, c.size.y, c.what);
    }
}

TEST(UiLayout, ChildrenArePlacedInTheirParentsBoxAndScaledWithIt) {
    test::UiScene scene;
    SceneObject& panel = scene.Add("Panel", {0.5f, 0.5f}, {0, 0}, {400, 600}); // 70..470, 180..780
    // Anchored to the panel's top-right corner (470, 180), its centre is at (440, 210) and its box
    // starts at (420, 190).
    SceneObject& close = scene.Add("Close", {1, 0}, {-30, 30}, {40, 40}, &panel);
    SceneObject& fill = scene.engine.CreateObject("Fill", &panel); // no rect: the parent's box
    ExpectBox(BoxOf(close, {540, 960}), 420, 190, 40, 40, "corner of the panel");
    ExpectBox(BoxOf(fill, {540, 960}), 70, 180, 400, 600, "no rect");

    panel.SetLocalScale({0.5f, 0.5f}); // a panel popping in scales about its centre
    ExpectBox(BoxOf(panel, {540, 960}), 170, 330, 200, 300, "scaled panel");
    // The parent's scale shrinks the offset as well as the size: the centre is at 370 - 15 = 355
    // across and 330 + 15 = 345 down, and half of 20 comes off each.
    ExpectBox(BoxOf(close, {540, 960}), 345, 335, 20, 20, "child of the scaled panel");

    panel.SetLocalScale({1, 1});
    panel.SetLocalPosition({0, -100}); // the transform moves it in pixels, y down
    ExpectBox(BoxOf(panel, {540, 960}), 70, 80, 400, 600, "moved panel");
}

TEST(UiLayout, AWalkOfWhatIsShownOrNotReachesHiddenPanelsInTheirBoxes) {
    test::UiScene scene;
    scene.Add("Shown", {0.5f, 0.5f}, {0, 0}, {100, 100});
    SceneObject& panel = scene.Add("Panel", {0.5f, 0.5f}, {0, 0}, {400, 600});
    scene.Add("Close", {1, 0}, {-30, 30}, {40, 40}, &panel);
    panel.SetActive(false);
    const auto visited = [&](UiObjects which) {
        std::vector<std::string> names;
        ForEachUiObject(
            scene.canvas, {540, 960},
            [&](const SceneObject& object, const UiBox& box) {
                names.push_back(object.Name());
                // Only the ShownOrNot walk gets here; the name lists below prove that the object
                // was visited at all.
                if (object.Name() == "Close")
                    ExpectBox(box, 420, 190, 40, 40, "inside the hidden panel");
            },
            which);
        return names;
    };
    const std::string root = scene.canvas.Object().Name();
    // Close is active itself but sits under the inactive panel, so this walk leaves out both.
    EXPECT_EQ(visited(UiObjects::Shown), (std::vector<std::string>{root, "Shown"}));
    EXPECT_EQ(visited(UiObjects::ShownOrNot),
              (std::vector<std::string>{root, "Shown", "Panel", "Close"}));
}

TEST(UiLayout, CanvasesShowBySortingOrderThenSceneOrder) {
    test::UiScene scene;
    Canvas& top = scene.engine.CreateObject("Top").AddComponent<Canvas>();
    top.sortingOrder = 5;
    Canvas& back = scene.engine.CreateObject("Back").AddComponent<Canvas>();
    back.sortingOrder = -5;
    Canvas& hidden = scene.engine.CreateObject("Hidden").AddComponent<Canvas>();
    hidden.SetEnabled(false);
    // The same list serves both calls, so nothing it keeps from the first may hide the changes
    // made before the second.
    CanvasList list;
    EXPECT_EQ(list.InOrder(scene.engine), (std::vector<const Canvas*>{&back, &scene.canvas, &top}));
    hidden.SetEnabled(true);
    top.sortingOrder = -9;
    // Like the scene's canvas and Hidden, this one keeps the default order, so the order of
    // creation decides between the three.
    Canvas& late = scene.engine.CreateObject("Late").AddComponent<Canvas>();
    EXPECT_EQ(list.InOrder(scene.engine),
              (std::vector<const Canvas*>{&top, &back, &scene.canvas, &hidden, &late}))
        << "what changed since the last frame counts";
}

} // namespace
} // namespace gp
