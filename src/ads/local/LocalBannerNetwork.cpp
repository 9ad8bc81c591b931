/*
 * Serves house banners, interstitials and a rewarded video, and reports what happens to them in
 * two steps. An ad object queues a report in the Core it shares with the network; EndFrame
 * collects the due ones, runs their raise halves on the report thread while the main thread waits,
 * then runs their after halves on the main thread. For a load, the raise half decides the fill and
 * raises the event, and the after half updates the ad's state and writes the trace. Banners and
 * interstitials may outlive the network, so Core is shared and networkAlive tells them whether
 * their views may still be destroyed.
 */
#include "ads/local/LocalBannerNetwork.h"

#include "ads/local/HouseAdViews.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <stdexcept>

namespace gp {

namespace {
// Frame times are sums of 1/60; a report is due once the clock is this close to it.
constexpr double kTimeEpsilon = 1e-7;
constexpr unsigned long long kFillSeed = 0x6b6f62616c; // fixed: the same run fills the same loads
const char* const kNoFill = "No fill";

std::string FormatName(AdSize size) {
    if (size == AdSize::Banner())
        return "banner";
    if (size == AdSize::MediumRectangle())
        return "medium-rectangle";
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}
} // namespace

/// What the network's ad objects share with it: the clock, the settings, the reports still to
/// raise, and the draws that decide the fill (made on the report thread only).
struct LocalBannerNetwork::Core {
    // One queued event. The owner is only compared, never dereferenced, so that an ad can withdraw
    // its reports; sequence orders reports with the same due time.
    struct Report {
        double due = 0.0;
        unsigned long long sequence = 0;
        const void* owner = nullptr;
        std::function<void()> raise; ///< on the report thread
        std::function<void()> after; ///< on the main thread, once the batch has been raised
    };

    Core(Engine& e, LocalAdSettings s) : engine(e), settings(std::move(s)) {}

    void Schedule(const void* owner, double delay, std::function<void()> raise,
                  std::function<void()> after) {
        // A delay of 0.0 means the next EndFrame: the report never runs inside the call that
        // queued it.
        reports.push_back({engine.GetTime().realTime + delay, ++sequence, owner, std::move(raise),
                           std::move(after)});
    }
    // Reports capture their ad as a raw pointer, so an ad must cancel them before it dies.
    void Cancel(const void* owner) {
        std::erase_if(reports, [owner](const Report& r) { return r.owner == owner; });
    }
    bool Fills(double fill) {
        // Draws only for a fill between 0 and 1, so loads that are certain to fill or to fail
        // leave the random sequence as it was. With fill 0.25, a draw of 0.1 fills and one of 0.6
        // does not.
        return fill >= 1.0 || (fill > 0.0 && random.Range(0.0f, 1.0f) < fill);
    }
    static void Emit(const char* event, nlohmann::json fields) {
        fields["net"] = "banner";
        fields["event"] = event;
        Trace::Emit("ad", std::move(fields));
    }

    Engine& engine;
    LocalAdSettings settings;
    bool networkAlive = true;
    Random random{kFillSeed};
    std::vector<Report> reports;
    unsigned long long sequence = 0;
};

namespace {

using Core = LocalBannerNetwork::Core;

/// Hands a view's callback to an ad object only while that object lives.
template <class T, class F> auto WhileAlive(const std::shared_ptr<bool>& alive, T* ad, F call) {
    // The weak pointer turns empty once the ad, which holds the only strong reference, is gone; a
    // late callback then does nothing. The raw pointer is not touched before that test.
    return [life = std::weak_ptr<bool>(alive), ad, call](auto... args) {
        if (life.lock())
            (ad->*call)(args...);
    };
}

// A banner is visible when it is wanted and has an ad: Show and LoadAd may come in either order,
// and UpdateView joins the two. After Destroy, its public operations throw std::logic_error.
class LocalBanner final : public Banner {
public:
    LocalBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
        : m_core(std::move(core)), m_unit(std::move(unit)), m_size(size), m_position(position) {}

    ~LocalBanner() override {
        m_core->Cancel(this);
        DropView();
    }

    void LoadAd(const AdRequest&) override {
        Usable();
        Load(m_core->settings.banner.loadSeconds, false);
    }
    void Show() override {
        Usable();
        m_shown = true;
        UpdateView();
    }
    void Hide() override {
        Usable();
        m_shown = false;
        UpdateView();
    }
    void Destroy() override {
        Usable();
        m_destroyed = true;
        // Withdraws pending loads first, then lets UpdateView hide the view and trace it while the
        // view still exists, and only then drops it.
        m_core->Cancel(this);
        UpdateView();
        DropView();
        Core::Emit("destroyed", Fields());
    }

private:
    void Usable() const {
        if (m_destroyed)
            throw std::logic_error("the " + FormatName(m_size) + " banner has been destroyed");
    }

    nlohmann::json Fields() const {
        return {{"format", FormatName(m_size)},
                {"position", AdPositionName(m_position)},
                {"unit", m_unit}};
    }

    AdSender Sender() const { return {FormatName(m_size), m_unit}; }

    void Load(double delay, bool refresh) {
        // Carries the outcome from the report thread to the main thread, which reads it only after
        // the batch has ended.
        auto filled = std::make_shared<bool>(false);
        m_core->Schedule(
            this, delay,
            [this, filled] {
                *filled = m_core->Fills(m_core->settings.banner.fill);
                if (*filled)
                    OnAdLoaded.Raise(Sender(), {});
                else
                    OnAdFailedToLoad.Raise(Sender(), {kNoFill});
            },
            [this, filled, refresh] { Loaded(*filled, refresh); });
    }

    void Loaded(bool filled, bool refresh) {
        nlohmann::json fields = Fields();
        if (!filled)
            fields["message"] = kNoFill;
        Core::Emit(filled ? "loaded" : "failed", std::move(fields));
        // A refresh that fails keeps the ad already there: once loaded, a banner stays loaded.
        m_loaded = m_loaded || filled;
        UpdateView();
        // A banner on the screen shows a new ad now and then; a first load that fails is not
        // tried again.
        const double every = m_core->settings.banner.refreshSeconds;
        // An interval of 0 or less turns refreshing off. With refreshSeconds 30, a load that fills
        // at 2 seconds is followed by one at about 32, then by one at about 62 even if that one
        // fails, and also while the banner is hidden.
        if ((filled || refresh) && every > 0.0)
            Load(every, true);
    }

    void Tapped() {
        if (!m_visible)
            return;
        m_core->Schedule(
            this, 0.0, [this] { OnAdLeavingApplication.Raise(Sender(), {}); },
            [this] { Core::Emit("left", Fields()); });
    }

    void UpdateView() {
        const bool visible = m_shown && m_loaded && !m_destroyed;
        // Without this test each refresh of a shown banner would trace visible again.
        if (visible == m_visible)
            return;
        m_visible = visible;
        // The view is made on first need and then kept, so hiding and showing again only switches
        // it.
        if (visible && !m_view)
            m_view = &MakeHouseAdBanner(m_core->engine, m_size, m_position,
                                        WhileAlive(m_alive, this, &LocalBanner::Tapped));
        if (SceneObject* view = m_view.Get())
            view->SetActive(visible);
        Core::Emit(visible ? "visible" : "hidden", Fields());
    }

    void DropView() {
        // After the network has gone the view is left alone and just forgotten.
        if (SceneObject* view = m_core->networkAlive ? m_view.Get() : nullptr)
            view->Destroy();
        m_view = nullptr;
    }

    std::shared_ptr<Core> m_core;
    std::string m_unit;
    AdSize m_size;
    AdPosition m_position;
    bool m_shown = false;
    bool m_loaded = false;
    bool m_destroyed = false;
    bool m_visible = false;
    Handle<SceneObject> m_view;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// A full-screen ad of the network: the interstitial, or the shared rewarded video.
class FullScreenAd {
public:
    FullScreenAd(std::shared_ptr<Core> core, std::string format, std::string heading,
                 const LocalFullScreenSettings& settings)
        : m_core(std::move(core)), m_format(std::move(format)), m_heading(std::move(heading)),
          m_settings(settings) {}

    ~FullScreenAd() {
        // Queued reports and their callbacks point at this ad and at the object that contains it,
        // so they go first.
        m_core->Cancel(this);
        if (SceneObject* overlay = m_core->networkAlive ? m_overlay.Get() : nullptr)
            overlay->Destroy();
    }

    AdSender Sender() const { return {m_format, m_unit}; }
    nlohmann::json Fields() const { return {{"format", m_format}, {"unit", m_unit}}; }
    bool Loaded() const { return m_loaded; }

    /// Starts a load; `raise` reports its outcome on the report thread.
    void Load(std::string unit, std::function<void(bool filled)> raise) {
        m_unit = std::move(unit);
        m_loaded = false;
        auto filled = std::make_shared<bool>(false);
        m_core->Schedule(
            this, m_settings.loadSeconds,
            [this, filled, raise] {
                *filled = m_core->Fills(m_settings.fill);
                raise(*filled);
            },
            [this, filled] {
                // This load's ad counts only from here, after the event, so Loaded() is still
                // false while the handlers of a successful load run.
                m_loaded = *filled;
                nlohmann::json fields = Fields();
                if (!*filled)
                    fields["message"] = kNoFill;
                Core::Emit(*filled ? "loaded" : "failed", std::move(fields));
            });
    }

    /// Covers the screen; `closed` and `left` are raised on the report thread later.
    void Open(std::function<void(bool watchedToEnd)> closed, std::function<void()> left) {
        if (!m_loaded)
            throw std::logic_error("the " + m_format + " has not loaded");
        // One load serves one showing; the next Open needs a new load.
        m_loaded = false;
        m_closed = std::move(closed);
        m_left = std::move(left);
        OverlayDesign design;
        design.heading = m_heading;
        design.settings = m_settings;
        // The overlay can outlast the ad when the network goes first, hence the guarded callbacks.
        design.onClose = WhileAlive(m_alive, this, &FullScreenAd::Closed);
        design.onTap = WhileAlive(m_alive, this, &FullScreenAd::Tapped);
        m_overlay = &MakeHouseAdOverlay(m_core->engine, std::move(design));
        Core::Emit("opened", Fields());
    }

private:
    void Closed(bool watchedToEnd) {
        // The destructor must not destroy an overlay that has already closed.
        m_overlay = nullptr;
        m_core->Schedule(
            this, 0.0, [this, watchedToEnd] { m_closed(watchedToEnd); },
            [this, watchedToEnd] {
                // Only the rewarded video passes this format; an interstitial watched to its end
                // traces just closed.
                if (m_format == "rewarded" && watchedToEnd)
                    Core::Emit("rewarded", Fields());
                Core::Emit("closed", Fields());
            });
    }

    void Tapped() {
        m_core->Schedule(
            this, 0.0, [this] { m_left(); }, [this] { Core::Emit("left", Fields()); });
    }

    std::shared_ptr<Core> m_core;
    std::string m_format;
    std::string m_heading;
    LocalFullScreenSettings m_settings;
    std::string m_unit;
    bool m_loaded = false;
    std::function<void(bool)> m_closed;
    std::function<void()> m_left;
    Handle<SceneObject> m_overlay;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class LocalInterstitial final : public Interstitial {
public:
    LocalInterstitial(std::shared_ptr<Core> core, std::string unit)
        : m_ad(core, "interstitial", "Ad", core->settings.interstitial), m_unit(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        m_ad.Load(m_unit, [this](bool filled) {
            // A load without an ad raises no event here; it shows only in the trace.
            if (filled)
                OnAdLoaded.Raise(m_ad.Sender(), {});
        });
    }
    bool IsLoaded() const override { return m_ad.Loaded(); }
    void Show() override {
        m_ad.Open([this](bool) { OnAdClosed.Raise(m_ad.Sender(), {}); },
                  [this] { OnAdLeavingApplication.Raise(m_ad.Sender(), {}); });
    }

private:
    FullScreenAd m_ad;
    std::string m_unit;
};

class LocalRewardedVideo final : public RewardedVideo {
public:
    explicit LocalRewardedVideo(std::shared_ptr<Core> core)
        : m_ad(core, "rewarded", "Rewarded video", core->settings.rewarded) {}

    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        m_ad.Load(adUnitId, [this](bool filled) {
            if (filled)
                OnAdLoaded.Raise(m_ad.Sender(), {});
        });
    }
    bool IsLoaded() const override { return m_ad.Loaded(); }
    void Show() override {
        // A tap raises no event for this format, but Tapped still traces left.
        m_ad.Open(
            [this](bool watchedToEnd) {
                // The reward comes before the close, in the same report, so a handler of
                // OnAdClosed can already count on it.
                if (watchedToEnd)
                    OnAdRewarded.Raise(m_ad.Sender(), {"gift", 1.0});
                OnAdClosed.Raise(m_ad.Sender(), {});
            },
            [] {});
    }

private:
    FullScreenAd m_ad;
};

} // namespace

LocalBannerNetwork::LocalBannerNetwork(Engine& engine, LocalAdSettings settings)
    : m_engine(engine), m_core(std::make_shared<Core>(engine, std::move(settings))),
      m_rewarded(std::make_unique<LocalRewardedVideo>(m_core)) {
    m_engine.AddSystem(*this);
}

LocalBannerNetwork::~LocalBannerNetwork() {
    m_engine.RemoveSystem(*this);
    // Goes while networkAlive is still true, so that an open overlay is destroyed with it.
    m_rewarded.reset();
    // Banners and interstitials that outlive the network leave the engine's objects alone.
    m_core->networkAlive = false;
    m_core->reports.clear();
}

void LocalBannerNetwork::Initialize(const std::string& appId) {
    Core::Emit("initialized", {{"app", appId}});
}

std::unique_ptr<Banner> LocalBannerNetwork::CreateBanner(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) {
    return std::make_unique<LocalBanner>(m_core, adUnitId, size, position);
}

std::unique_ptr<Interstitial> LocalBannerNetwork::CreateInterstitial(const std::string& adUnitId) {
    return std::make_unique<LocalInterstitial>(m_core, adUnitId);
}

RewardedVideo& LocalBannerNetwork::GetRewardedVideo() {
    return *m_rewarded;
}

void LocalBannerNetwork::EndFrame(double) {
    const double now = m_engine.GetTime().realTime + kTimeEpsilon;
    auto& reports = m_core->reports;
    // Moves the due reports to the back and then out of the queue, because raise and after may
    // queue new ones; those wait for a later EndFrame.
    auto split = std::stable_partition(reports.begin(), reports.end(),
                                       [now](const Core::Report& r) { return r.due > now; });
    std::vector<Core::Report> due(std::make_move_iterator(split),
                                  std::make_move_iterator(reports.end()));
    reports.erase(split, reports.end());
    std::sort(due.begin(), due.end(), [](const Core::Report& a, const Core::Report& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    std::vector<std::function<void()>> raises;
    for (Core::Report& report : due)
        raises.push_back(std::move(report.raise));
    // All raises of the batch finish before the first after runs. A handler that throws is logged
    // and its after still runs, with the fill already decided.
    for (const std::string& failure : m_thread.Run(std::move(raises)))
        Log::Error("banner network report: " + failure);
    for (Core::Report& report : due)
        report.after();
}

} // namespace gp
