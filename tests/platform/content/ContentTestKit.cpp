/*
 * Supplies the content tests with two registered component types that log their creation, and with
 * a scratch content folder. Instantiating fills the fields registered at the bottom, then each
 * OnCreate appends to one shared log that the tests compare.
 */
#include "ContentTestKit.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace gp::test {

// One static log serves the whole process, so entries carry over from test to test until it is
// cleared.
std::vector<std::string>& CreatedLog() {
    static std::vector<std::string> log;
    return log;
}

void ContentProbe::OnCreate() {
    // Recorded here because the handles can change later; only this moment shows whether
    // references were set before OnCreate.
    sawTarget = static_cast<bool>(target);
    sawPeer = static_cast<bool>(peer);
    CreatedLog().push_back(Object().Path() + ":" + label);
}

void ContentMark::OnCreate() {
    CreatedLog().push_back(Object().Path() + ":" + note);
}

std::filesystem::path FixtureContent() {
    return std::filesystem::path(GIFTPIN_TEST_FIXTURES) / "content";
}

TempContent::TempContent(const std::map<std::string, std::string>& files) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "giftpin-content-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; afterwards
    // pattern holds the real folder name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_base = pattern;
    m_root = m_base / "content";
    for (const auto& [path, text] : files) {
        // An ofstream does not create missing folders, so the file's parent must exist first.
        std::filesystem::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path) << text;
    }
}

TempContent::~TempContent() {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing out of the destructor.
    std::filesystem::remove_all(m_base, ignored);
}

} // namespace gp::test

namespace gp {
using test::ContentMark;
using test::ContentProbe;

GIFTPIN_COMPONENT(ContentProbe) {
    type.Field("count", &ContentProbe::count)
        .Field("speed", &ContentProbe::speed)
        .Field("flag", &ContentProbe::flag)
        .Field("label", &ContentProbe::label)
        .Field("offset", &ContentProbe::offset)
        .Field("target", &ContentProbe::target)
        .Field("peer", &ContentProbe::peer)
        .Field("targets", &ContentProbe::targets);
}

GIFTPIN_COMPONENT(ContentMark) {
    type.Field("note", &ContentMark::note);
}

} // namespace gp
