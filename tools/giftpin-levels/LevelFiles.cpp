/*
 * Finds the level numbers from the file names and tells how many cores the process may use.
 */
#include "LevelFiles.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>

namespace gp {

std::vector<int> ShippedLevels(const std::filesystem::path& content) {
    // The whole name has to match: level12.json gives 12, while level07.json and level3.json.bak
    // are passed over.
    const std::regex name("level([1-9][0-9]*)\\.json");
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(content / "levels")) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name))
            levels.push_back(std::stoi(match[1]));
    }
    // A folder is listed in no set order; sorting the numbers puts 2 before 10.
    std::sort(levels.begin(), levels.end());
    return levels;
}

int UsableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // sysconf gives -1 when it fails, which becomes 1 here.
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

} // namespace gp
