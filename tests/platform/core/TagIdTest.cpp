/*
 * Checks that tags compare by exact name, case included, and that an object's tag agrees whether
 * it is read or compared as an id or as a string.
 */
#include "platform/core/TagId.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

TEST(TagIdTest, OneNameIsOneTagCaseByCase) {
    EXPECT_EQ(TagId("Lava"), TagId(std::string("Lava")));
    EXPECT_EQ(TagId("Lava").Name(), "Lava");
    EXPECT_FALSE(TagId("Lava") == TagId("lava"));
    EXPECT_FALSE(TagId("Lava") == TagId("Rock"));
    EXPECT_EQ(TagId(), TagId("Untagged"));
}

TEST(TagIdTest, AnObjectComparesByEitherFormAfterEveryRetag) {
    Engine engine;
    SceneObject& blob = engine.CreateObject("Blob");
    EXPECT_TRUE(blob.CompareTag(TagId()));
    EXPECT_EQ(blob.Tag(), "Untagged");
    // Lava comes back in the third round to show that a return to an earlier tag gives the same id
    // again.
    for (const char* tag : {"Lava", "Rock", "Lava"}) {
        blob.SetTag(tag);
        EXPECT_TRUE(blob.CompareTag(TagId(tag))) << tag;
        EXPECT_TRUE(blob.CompareTag(std::string(tag))) << tag;
        EXPECT_EQ(blob.GetTagId(), TagId(tag)) << tag;
        EXPECT_EQ(blob.Tag(), tag);
    }
    EXPECT_FALSE(blob.CompareTag(TagId("Rock")));
}

} // namespace
} // namespace gp
