// Any text as a headless script: it parses, or stops with the file and line of its first bad
// line; no other failure, crash or hang.

#include "app/Script.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        gp::ParseScript(text, "fuzz.script");
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).rfind("fuzz.script:", 0) != 0)
            throw;
    }
    return 0;
}
