/*
 * Runs a house ad from its opening to its close or tap. OnEnable notes the real time, hides the
 * close control and starts the Countdown routine, which refreshes the label and reveals the
 * control when due. Close and Tap are registered by name for buttons to call and report through
 * the onClose and onTap callbacks, which may be empty.
 */
#include "ads/local/HouseAdOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gp {

namespace {
// Waits are sums of frame times; a countdown step is over once this close to its end.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// Buttons refer to these methods by string, so renaming one means changing its Binds call too.
GIFTPIN_COMPONENT(HouseAdOverlay) {
    type.Method("Close", &HouseAdOverlay::Close).Method("Tap", &HouseAdOverlay::Tap);
}

GIFTPIN_COMPONENT(HouseAdBanner) {
    type.Method("Tap", &HouseAdBanner::Tap);
}

void HouseAdOverlay::OnEnable() {
    m_openedAt = GetEngine().GetTime().realTime;
    if (SceneObject* close = closeControl.Get())
        close->SetActive(false);
    StartRoutine(Countdown());
}

double HouseAdOverlay::Elapsed() const {
    return GetEngine().GetTime().realTime - m_openedAt;
}

// With a close delay of 3, the label reads "Close in 3" at the start and "Close in 2" after one
// second. Subtracting the tolerance keeps a wake-up slightly before the full second from still
// showing 3.
void HouseAdOverlay::ShowRemaining() {
    TextLabel* label = countdown.Get();
    if (!label)
        return;
    const double elapsed = Elapsed() + kTimeEpsilon;
    if (elapsed < closeAfterSeconds)
        label->SetText("Close in " + std::to_string(static_cast<int>(
                                         std::ceil(closeAfterSeconds - elapsed - kTimeEpsilon))));
    else if (elapsed < lengthSeconds)
        label->SetText("Ends in " + std::to_string(static_cast<int>(
                                        std::ceil(lengthSeconds - elapsed - kTimeEpsilon))));
    else
        label->SetText("");
}

Routine HouseAdOverlay::Countdown() {
    for (;;) {
        ShowRemaining();
        const double elapsed = Elapsed() + kTimeEpsilon;
        if (elapsed >= closeAfterSeconds)
            if (SceneObject* close = closeControl.Get())
                close->SetActive(true);
        if (elapsed >= closeAfterSeconds && elapsed >= lengthSeconds)
            co_return;
        // Wake at the next whole second of the countdown, or when the close control is due or
        // the ad has played to its length, whichever comes first.
        double next = std::floor(elapsed) + 1.0;
        // With a close delay of 2.5 and 2 seconds elapsed, the next whole second is 3, so the wait
        // is cut to about 0.5 and the control appears on time.
        if (closeAfterSeconds > elapsed)
            next = std::min(next, closeAfterSeconds);
        if (lengthSeconds > elapsed)
            next = std::min(next, lengthSeconds);
        co_await WaitRealSeconds(next - Elapsed());
    }
}

void HouseAdOverlay::Close() {
    SceneObject* close = closeControl.Get();
    if (m_closed || !close || !close->ActiveInHierarchy())
        return;
    m_closed = true;
    // A length of 0 always counts as watched to the end.
    const bool watchedToEnd = Elapsed() + kTimeEpsilon >= lengthSeconds;
    Object().Destroy();
    if (onClose)
        onClose(watchedToEnd);
}

void HouseAdOverlay::Tap() {
    if (!m_closed && onTap)
        onTap();
}

void HouseAdBanner::Tap() {
    if (onTap)
        onTap();
}

} // namespace gp
