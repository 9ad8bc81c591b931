#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <functional>

namespace gp {

class TextLabel;

/// A full-screen house ad for GiftPin, shown by the local networks for an interstitial or a
/// video. Its close control appears after a countdown of real seconds; closing before the ad's
/// length has played counts as a skip. A tap on the ad itself leaves the application, as far as
/// the network can tell.
class HouseAdOverlay : public Component {
public:
    double closeAfterSeconds = 3.0;
    double lengthSeconds = 0.0;
    /// Told whether the ad played to its length; the overlay is gone by then.
    std::function<void(bool watchedToEnd)> onClose;
    std::function<void()> onTap;
    Handle<TextLabel> countdown;
    Handle<SceneObject> closeControl;

    void OnEnable() override;
    /// Bound to the close control: closes the overlay once the control shows.
    void Close();
    /// Bound to the ad's body.
    void Tap();
    double Elapsed() const;

private:
    Routine Countdown();
    void ShowRemaining();

    double m_openedAt = 0.0;
    bool m_closed = false;
};

/// A house-ad banner of the local banner network; a tap on it leaves the application, as far
/// as the network can tell.
class HouseAdBanner : public Component {
public:
    std::function<void()> onTap;

    /// Bound to the banner's body.
    void Tap();
};

} // namespace gp
