#pragma once

#include "ads/AdTypes.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gp {

/// Names one attachment of a handler, so it can be detached again: the object that attached
/// it and the handler's name.
struct HandlerId {
    const void* owner = nullptr;
    std::string name;

    bool operator==(const HandlerId&) const = default;
};

/// An event of an ad object: handlers attach and detach on the main thread while the network
/// raises it from a thread of its own. Like a multicast delegate, attaching the same handler
/// twice calls it twice.
template <class Args> class AdEvent {
public:
    using Handler = std::function<void(const AdSender&, const Args&)>;

    /// Adds one attachment of the handler.
    void Attach(HandlerId id, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers.emplace_back(std::move(id), std::move(handler));
    }
    /// Removes the newest attachment with the id; does nothing when there is none.
    void Detach(const HandlerId& id) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
            if (it->first == id) {
                m_handlers.erase(std::next(it).base());
                return;
            }
        }
    }
    /// How many attachments carry the id.
    int Count(const HandlerId& id) const {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const auto& entry : m_handlers)
            count += entry.first == id ? 1 : 0;
        return count;
    }
    /// Calls every handler attached now, in attach order, on the calling thread.
    void Raise(const AdSender& sender, const Args& args) const {
        std::vector<std::pair<HandlerId, Handler>> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (const auto& entry : handlers)
            entry.second(sender, args);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<HandlerId, Handler>> m_handlers;
};

} // namespace gp
