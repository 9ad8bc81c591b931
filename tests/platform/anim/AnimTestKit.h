#pragma once

#include "platform/anim/ClipLibrary.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gp::test {

/// Clip files by name: their text.
using ClipTexts = std::map<std::string, std::string>;

/// A fresh ".../content/clips" folder holding the given clip files (name: text), made the active
/// clip library for the test's life and removed afterwards.
class ClipFolder {
public:
    explicit ClipFolder(const ClipTexts& clips);
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;
    ~ClipFolder();

    ClipLibrary& Library() { return *m_library; }
    /// The clip of that name; throws when the folder has none.
    const AnimationClip& Clip(const std::string& name);
    /// Writes (or replaces) one clip file.
    void Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_base;
    std::filesystem::path m_directory;
    std::unique_ptr<ClipLibrary> m_library;
};

/// The warnings logged while it lives, in order.
class WarningLog {
public:
    WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    ~WarningLog();

    const std::vector<std::string>& Messages() const { return m_messages; }
    /// Messages of the level "error".
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    std::vector<std::string> m_messages;
    std::vector<std::string> m_errors;
};

} // namespace gp::test
