#include "platform/core/Prefs.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace gp {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
using Values = std::map<std::string, int32_t>;

// A store is a few hundred bytes of one flat object: anything far larger or deeper is not one.
constexpr size_t kMostFileBytes = 1 << 20;
constexpr int kMostDepth = 8;
constexpr size_t kMostShown = 60;

// Keys come from code, but a key that is not valid UTF-8 must not stop the store from saving.
std::string Dump(const Json& json, int indent = -1) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A key or value as a warning shows it: whole when short, cut off when long.
std::string Shown(const std::string& text) {
    return text.size() <= kMostShown ? text : text.substr(0, kMostShown) + "...";
}

// FNV-1a, 32 bits, over the compact dump of the values: the dump is canonical because the
// keys of a JSON object are kept sorted.
std::string Checksum(const Json& values) {
    uint32_t hash = 2166136261u;
    for (const char c : Dump(values)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

std::string Serialize(const Values& values) {
    const Json object(values);
    const Json document = {{"checksum", Checksum(object)}, {"values", object}};
    return Dump(document, 2) + "\n";
}

std::optional<int32_t> AsInt32(const Json& value) {
    using Limits = std::numeric_limits<int32_t>;
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(Limits::max()))
            return static_cast<int32_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number >= Limits::min() && number <= Limits::max())
            return static_cast<int32_t>(number);
    }
    return std::nullopt;
}

Json ParseBounded(const std::string& text) {
    return Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMostDepth)
            throw std::length_error("nested more than " + std::to_string(kMostDepth) + " deep");
        return true;
    });
}

// The values of a sound file; empty, with what is wrong in problem, for a damaged one.
std::optional<Values> ParseStore(const std::string& text, std::string& problem) {
    Json document;
    try {
        document = ParseBounded(text);
    } catch (const std::length_error& error) {
        problem = error.what();
        return std::nullopt;
    } catch (const Json::exception& error) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep where and why.
        const std::string what = error.what();
        const size_t tagEnd = what.find("] ");
        problem =
            "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("values") || !document["values"].is_object() ||
        !document.contains("checksum") || !document["checksum"].is_string()) {
        problem = "expected an object with a \"values\" object and a \"checksum\" string";
        return std::nullopt;
    }

    const Json& values = document["values"];
    Values result;
    for (const auto& [key, value] : values.items()) {
        const std::optional<int32_t> number = AsInt32(value);
        if (!number) {
            problem =
                "\"" + Shown(key) + "\" is " + Shown(Dump(value)) + ", expected a 32-bit integer";
            return std::nullopt;
        }
        result.emplace(key, *number);
    }

    const std::string expected = Checksum(values);
    const auto& stored = document["checksum"].get_ref<const std::string&>();
    if (stored != expected) {
        problem =
            "checksum " + Shown(stored) + " does not match the contents, which give " + expected;
        return std::nullopt;
    }
    return result;
}

std::string LastSystemError() {
    return std::error_code(errno, std::system_category()).message();
}

enum class ReadResult { Text, Missing, Refused, Unusable };

// Reads a store file without ever waiting on what has taken its name: a FIFO, a device or a
// folder is refused before a byte is read, and so is a file too large to be a store.
ReadResult ReadStoreFile(const fs::path& file, std::string& text, std::string& problem) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        problem = "cannot open it (" + LastSystemError() + ")";
        if (error == ENOENT || error == ENOTDIR)
            return ReadResult::Missing;
        return error == EACCES || error == EPERM ? ReadResult::Refused : ReadResult::Unusable;
    }
    struct stat info {};
    ReadResult result = ReadResult::Unusable;
    if (::fstat(fd, &info) != 0) {
        problem = "cannot inspect it (" + LastSystemError() + ")";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (static_cast<uintmax_t>(info.st_size) > kMostFileBytes) {
        problem = std::to_string(info.st_size) + " bytes, more than a store ever holds";
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = "cannot read it (" + LastSystemError() + ")";
                break;
            }
            if (n == 0) {
                result = ReadResult::Text;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > kMostFileBytes) {
                problem = "more bytes than a store ever holds";
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

// Renames a damaged file to the first free <file>.damaged-<n>; says what became of it.
std::string MoveAside(const fs::path& file) {
    std::error_code error;
    for (int n = 1;; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(aside, error)))
            continue;
        fs::rename(file, aside, error);
        if (error)
            return "could not move it aside (" + error.message() + "), so left it in place";
        return "moved it to " + aside.string();
    }
}

bool WriteSynced(const fs::path& file, const std::string& text, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + file.string() + " (" + LastSystemError() + ")";
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot write " + file.string() + " (" + LastSystemError() + ")";
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = "cannot sync " + file.string() + " (" + LastSystemError() + ")";
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + file.string() + " (" + LastSystemError() + ")";
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// In the browser the folder is the page's copy of its IndexedDB storage (IDBFS), where a sync
// is a no-op: the durable step is the page writing the copy back, in one transaction, so a tab
// closed before it commits keeps the last complete save.
bool SyncFolder(const fs::path&, std::string&) {
    BrowserPage::PersistStorage();
    return true;
}
#else
// A rename is only durable once the folder that holds the name is synced.
bool SyncFolder(const fs::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder (" + LastSystemError() + ")";
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        error = "cannot sync the folder (" + LastSystemError() + ")";
    ::close(fd);
    return synced;
}
#endif

void RemoveQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

bool IsAbsoluteFolder(const char* path) {
    return path && path[0] == '/';
}
} // namespace

Prefs::Prefs(fs::path directory) : m_directory(std::move(directory)) {
    Load();
}

Prefs::~Prefs() {
    Flush();
}

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : found->second;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
    m_values[key] = value;
    m_dirty = true;
    Trace::Emit("pref", {{"key", key}, {"value", value}});
}

bool Prefs::HasKey(const std::string& key) const {
    return m_values.count(key) != 0;
}

void Prefs::Flush() {
    if (!m_dirty)
        return;
    std::string text = Serialize(m_values);
    if (!m_saves || text == m_written) {
        m_dirty = false;
        return;
    }
    std::string error;
    if (!Write(text, error)) {
        // One warning per run of failures; the store stays dirty, so every later Flush (each
        // frame, and the one at quit) tries again until a write goes through.
        if (!m_writeFailed)
            Log::Warning("cannot save the preferences in " + m_directory.string() + ": " + error +
                         "; keeping them in memory and trying again");
        m_writeFailed = true;
        return;
    }
    if (m_writeFailed)
        Log::Info("preferences saved in " + m_directory.string() + " again");
    m_written = std::move(text);
    m_dirty = false;
    m_writeFailed = false;
}

fs::path Prefs::DefaultDirectory() {
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base-directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsoluteFolder(dataHome))
        return fs::path(dataHome) / "giftpin";
    const char* home = std::getenv("HOME");
    if (IsAbsoluteFolder(home))
        return fs::path(home) / ".local" / "share" / "giftpin";
    return {};
}

void Prefs::Load() {
    if (m_directory.empty()) {
        Log::Warning("no folder to save the preferences in (neither XDG_DATA_HOME nor HOME names "
                     "an absolute folder); playing without saving");
        m_saves = false;
        return;
    }
    std::error_code error;
    const bool hasBackup = fs::exists(fs::symlink_status(BackupFile(), error));
    const std::string fallback =
        hasBackup ? "trying the backup " + BackupFile().string() : "starting from defaults";
    switch (LoadFile(File(), fallback)) {
    case Loaded::Values:
        m_written = Serialize(m_values);
        return;
    case Loaded::Forbidden:
        return;
    case Loaded::Missing:
    case Loaded::Damaged:
        break;
    }
    // The main file is also missing for a moment in every write, after the old one has
    // become the backup and before the new one takes its name.
    if (hasBackup && LoadFile(BackupFile(), "starting from defaults") == Loaded::Values) {
        Log::Info("preferences restored from " + BackupFile().string());
        m_dirty = true;
    }
}

Prefs::Loaded Prefs::LoadFile(const fs::path& file, const std::string& fallback) {
    std::string text;
    std::string problem;
    switch (ReadStoreFile(file, text, problem)) {
    case ReadResult::Missing:
        return Loaded::Missing;
    case ReadResult::Refused:
        // The fault is in the permissions, not in the file: pushing it aside would lose what
        // it holds, and saving over it would too.
        Log::Warning("preferences file " + file.string() + ": " + problem +
                     "; leaving it as it is, starting from defaults and playing without saving");
        m_saves = false;
        return Loaded::Forbidden;
    case ReadResult::Text:
        if (std::optional<Values> values = ParseStore(text, problem)) {
            m_values = std::move(*values);
            return Loaded::Values;
        }
        break;
    case ReadResult::Unusable:
        break;
    }
    Log::Warning("preferences file " + file.string() + " is damaged (" + problem + "); " +
                 MoveAside(file) + "; " + fallback);
    return Loaded::Damaged;
}

bool Prefs::Write(const std::string& text, std::string& error) const {
    std::error_code fsError;
    fs::create_directories(m_directory, fsError);
    if (fsError) {
        error = "cannot create the folder (" + fsError.message() + ")";
        return false;
    }
    fs::path temp = File();
    temp += ".tmp";
    if (!WriteSynced(temp, text, error)) {
        RemoveQuietly(temp);
        return false;
    }
    if (fs::exists(fs::symlink_status(File(), fsError))) {
        fs::rename(File(), BackupFile(), fsError);
        if (fsError) {
            error = "cannot keep the backup (" + fsError.message() + ")";
            RemoveQuietly(temp);
            return false;
        }
    }
    fs::rename(temp, File(), fsError);
    if (fsError) {
        error = "cannot rename " + temp.string() + " (" + fsError.message() + ")";
        RemoveQuietly(temp);
        return false;
    }
    return SyncFolder(m_directory, error);
}

} // namespace gp
