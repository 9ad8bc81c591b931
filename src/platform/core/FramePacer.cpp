#include "platform/core/FramePacer.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
// A refresh up to a quarter frame early still gets its frame; the time is paid back later.
constexpr double kEarly = Time::kFrameSeconds / 4.0;
} // namespace

int FramePacer::Advance(double seconds) {
    m_owed += std::max(seconds, 0.0);
    const int due = static_cast<int>(std::floor((m_owed + kEarly) / Time::kFrameSeconds));
    if (due > kMaxFramesPerRefresh) {
        m_owed = 0.0;
        return kMaxFramesPerRefresh;
    }
    m_owed -= due * Time::kFrameSeconds;
    return due;
}

} // namespace gp
