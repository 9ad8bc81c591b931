#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace gp {

/// The game's preferences: 32-bit signed integers by string key, kept between launches in
/// prefs.json (values and a checksum) inside one directory. Each write replaces the file
/// atomically and keeps the file it replaces as prefs.json.bak. A file that is damaged, or is
/// not a regular file of a sane size, is moved aside with a warning and play goes on from the
/// backup, or from defaults; a file that may not be read is left alone, and the store then
/// keeps its values in memory only.
class Prefs {
public:
    /// Loads the store from the directory; a missing directory or file is an empty store. An
    /// empty path (no folder to save in) warns once and keeps the values in memory only.
    explicit Prefs(std::filesystem::path directory);
    /// Writes what has not been written yet.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The stored value, or defaultValue when the key was never written.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    /// Stores the value, traces a "pref" event and leaves the disk write to the next Flush.
    void SetInt(const std::string& key, int32_t value);
    /// Whether the key was ever written.
    bool HasKey(const std::string& key) const;
    /// Writes the store when it was set since the last write and differs from the disk. A
    /// failed write logs one warning, keeps the values in memory and leaves the store to be
    /// written by the next Flush.
    void Flush();
    /// Whether the values reach the disk at all.
    bool Saves() const { return m_saves; }

    /// Where the preferences live by default: $XDG_DATA_HOME/giftpin, else
    /// $HOME/.local/share/giftpin; empty when neither names an absolute folder, since a
    /// relative one would scatter progress over whatever folder the game was started from.
    static std::filesystem::path DefaultDirectory();

private:
    std::filesystem::path File() const { return m_directory / "prefs.json"; }
    std::filesystem::path BackupFile() const { return m_directory / "prefs.json.bak"; }

    enum class Loaded { Values, Missing, Damaged, Forbidden };

    void Load();
    Loaded LoadFile(const std::filesystem::path& file, const std::string& fallback);
    bool Write(const std::string& text, std::string& error) const;

    std::filesystem::path m_directory;
    std::map<std::string, int32_t> m_values;
    // The text of the last good write (or sound load), so an unchanged store is not rewritten.
    std::string m_written;
    bool m_dirty = false;
    bool m_writeFailed = false;
    bool m_saves = true;
};

} // namespace gp
