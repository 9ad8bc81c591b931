#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gp::test {

/// Every OnCreate of the two test components, as "object path:label", in call order.
std::vector<std::string>& CreatedLog();

/// A component with a field of each kind, which records what its references held when its
/// OnCreate ran.
struct ContentProbe : Component {
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Vec2 offset;
    Handle<SceneObject> target;
    Handle<ContentProbe> peer;
    std::vector<Handle<SceneObject>> targets;

    bool sawTarget = false;
    bool sawPeer = false;

    void OnCreate() override;
};

/// A second type, for references to the wrong component and for disabled components.
struct ContentMark : Component {
    std::string note;
    void OnCreate() override;
};

/// tests/fixtures/content.
std::filesystem::path FixtureContent();

/// A fresh folder ".../content" holding the given files (path under content: text); removed at
/// the end of the test.
class TempContent {
public:
    explicit TempContent(const std::map<std::string, std::string>& files);
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    ~TempContent();
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_base;
    std::filesystem::path m_root;
};

} // namespace gp::test
