#pragma once

// The controller's shared steps: the guard, the hand-over of banner-network reports to the main
// thread, and the trace of each ad operation. Included only by the controller's own sources.

#include "ads/AdServices.h"
#include "ads/Ads_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <exception>
#include <string>

namespace gp {

/// One call of a show, hide, request or destroy operation: emits an "ad" event with the
/// operation's name and what it put on the screen when the operation ends, however it ends.
class AdOp {
public:
    explicit AdOp(const char* op) : m_op(op) {}
    AdOp(const AdOp&) = delete;
    AdOp& operator=(const AdOp&) = delete;
    ~AdOp() {
        try {
            Trace::Emit("ad", {{"op", m_op}, {"shown", m_shown}});
        } catch (...) {
            // The trace never ends an ad operation.
        }
    }

    /// Records what reached the screen and returns it.
    const char* Reached(const char* shown) {
        m_shown = shown;
        return m_shown;
    }
    const char* Shown() const { return m_shown; }

private:
    const char* m_op;
    const char* m_shown = "none";
};

template <class F> bool Ads_Manager::Guarded(const char* step, F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        Log::Info(std::string("Ads_Manager.") + step + ": " + e.what());
    } catch (...) {
        Log::Info(std::string("Ads_Manager.") + step + ": unknown failure");
    }
    return false;
}

template <class Args>
void Ads_Manager::HandOver(AdEvent<Args>& event, const char* name,
                           void (Ads_Manager::*handler)(const AdSender&, const Args&)) {
    MainThreadQueue* queue = &Services().Queue();
    const Handle<Ads_Manager> self(this);
    const std::string call = name;
    // Runs on the network's thread: only the queue is touched there.
    event.Attach(
        {this, name}, [queue, self, handler, call](const AdSender& sender, const Args& args) {
            queue->Post([self, handler, call, sender, args] {
                Ads_Manager* controller = self.Get();
                if (!controller || controller->Object().IsDestroyed())
                    return;
                controller->GetEngine().Guard(*controller, call.c_str(),
                                              [&] { (controller->*handler)(sender, args); });
            });
        });
}

template <class Args> void Ads_Manager::Detach(AdEvent<Args>& event, const char* name) {
    event.Detach({this, name});
}

} // namespace gp
