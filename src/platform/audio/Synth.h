#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"

namespace gp {

/// Turns sound recipes into clips. Voices are mixed in mono and the result is copied to both
/// channels. Noise comes from a generator with a fixed seed: the same recipe always gives the
/// same samples.
class Synth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    /// Renders the recipe to a 16-bit stereo clip named for the recipe. A tune's clip is
    /// exactly its loop, with the notes that ring past the end folded back onto its start so
    /// that it repeats without a seam.
    static AudioClip Render(const SoundRecipe& recipe);
};

} // namespace gp
