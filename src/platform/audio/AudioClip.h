#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gp {

/// A sound ready to play: interleaved signed 16-bit samples.
struct AudioClip {
    std::string name;
    std::vector<int16_t> samples; ///< interleaved, `channels` values per frame
    int sampleRate = 44100;
    int channels = 2;

    /// The clip's length in seconds; 0 for an empty clip.
    float Seconds() const {
        if (channels <= 0 || sampleRate <= 0)
            return 0.0f;
        return static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) /
               static_cast<float>(sampleRate);
    }
};

} // namespace gp
