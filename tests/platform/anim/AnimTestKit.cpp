/*
 * Gives animation tests a throwaway clip library on disk and a record of logged messages.
 * ClipFolder writes its JSON texts to a new temporary folder, then builds a ClipLibrary over it
 * and makes that the active one until its destructor clears it. WarningLog listens to trace events
 * from construction to destruction and sorts log messages by level.
 */
#include "AnimTestKit.h"

#include "platform/core/Trace.h"

#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace gp::test {

namespace {
std::filesystem::path FreshFolder() {
    static int count = 0;
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("giftpin-anim-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // A process id can be reused, so a folder of the same name may remain from an earlier run.
    std::filesystem::remove_all(folder);
    return folder;
}
} // namespace

ClipFolder::ClipFolder(const ClipTexts& clips)
    : m_base(FreshFolder()), m_directory(m_base / "content" / "clips") {
    std::filesystem::create_directories(m_directory);
    for (const auto& [name, text] : clips)
        Write(name, text);
    m_library = std::make_unique<ClipLibrary>(m_directory);
    ClipLibrary::SetActive(m_library.get());
}

ClipFolder::~ClipFolder() {
    // Cleared before the library is freed, so the active pointer does not dangle.
    ClipLibrary::SetActive(nullptr);
    m_library.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_base, ignored);
}

const AnimationClip& ClipFolder::Clip(const std::string& name) {
    const AnimationClip* clip = m_library->Find(name);
    if (!clip)
        throw std::invalid_argument("no test clip \"" + name + "\"");
    return *clip;
}

void ClipFolder::Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_directory / (name + ".json"), std::ios::binary) << text;
}

WarningLog::WarningLog() {
    Trace::SetListener([this](const nlohmann::json& event) {
        if (event.value("ev", "") != "log")
            return;
        const std::string level = event.value("level", "");
        if (level == "warning")
            m_messages.push_back(event.value("msg", ""));
        else if (level == "error")
            m_errors.push_back(event.value("msg", ""));
    });
}

WarningLog::~WarningLog() {
    Trace::SetListener(nullptr);
}

} // namespace gp::test
