/*
 * Owns the root objects and drives them frame by frame. Tick advances the clocks, then runs
 * starts, fixed steps, starts again, updates, delayed calls and routines; only then does it free
 * destroyed objects and load a requested scene. Starts, delayed calls, routines and destroys wait
 * in queues that hold handles, tested for null before use because the target may be gone by then.
 * Adding or removing a root renews the scene version, which makes RunUpdates rebuild its cached
 * list.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace gp {

namespace {
// Frame times are sums of 1/60; a wait is over once the clock is this close to its end.
constexpr double kTimeEpsilon = 1e-7;
Engine* g_current = nullptr;
// Shared by all engines, so two engines do not get the same version; the first one handed out is
// 1.
std::atomic<unsigned long long> g_lastSceneVersion{0};

unsigned long long NextSceneVersion() {
    return ++g_lastSceneVersion;
}

// Rounds to whole microseconds for the trace: 0.0166666667 becomes 0.016667, which hides the tiny
// errors of summed frame times.
double Rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

// The queued starts in scene order: depth first through the roots in the order they were made, so
// a scene file's object order is its start order, objects kept across loads included.
std::vector<Handle<Component>> InSceneOrder(const std::vector<std::unique_ptr<SceneObject>>& roots,
                                            const std::vector<Handle<Component>>& queued) {
    // As a set it merges duplicates, and components freed since they were queued drop out here.
    std::unordered_set<const Component*> waiting;
    for (const Handle<Component>& handle : queued)
        if (const Component* c = handle.Get())
            waiting.insert(c);
    std::vector<Handle<Component>> ordered;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& object) {
        for (const auto& c : object.Components())
            if (waiting.count(c.get()))
                ordered.emplace_back(c.get());
        for (size_t i = 0; i < object.ChildCount(); ++i)
            walk(object.Child(i));
    };
    for (const auto& root : roots)
        walk(*root);
    return ordered;
}
} // namespace

struct Engine::RoutineEntry {
    Handle<Component> owner;
    // Only compared, never dereferenced, so StopRoutines can match entries by address.
    Component* ownerKey = nullptr;
    Routine::Handle coroutine;
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    double due = 0.0;
    // The earliest frame for the next step, whatever the kind of wait: even a wait of zero seconds
    // lasts until the next frame.
    long long dueFrame = 0;
    bool running = false;
    // Set when the routine is stopped from within its own step. A coroutine cannot be destroyed
    // while it runs, so ResumeRoutine does it once the step returns.
    bool killed = false;
    // The coroutine is destroyed, but the entry stays until RunRoutines sweeps the list, so
    // indexes hold during a pass.
    bool finished = false;
};

struct Engine::InvokeEntry {
    Handle<Component> owner;
    std::string method;
    double due = 0.0;
    // Orders calls that are due at the same time by when they were scheduled.
    unsigned long long sequence = 0;
};

Engine::Engine(unsigned long long seed) : m_random(seed), m_sceneVersion(NextSceneVersion()) {
    MakeCurrent();
}

void Engine::SceneChanged() {
    m_sceneVersion = NextSceneVersion();
}

Engine::~Engine() {
    ClearScene();
    // OnDestroy runs through all the trees, kept roots included, before any root is released.
    for (auto& root : m_roots)
        FreeObject(*root);
    m_roots.clear();
    for (auto& entry : m_routines)
        if (entry->coroutine)
            entry->coroutine.destroy();
    // Another engine may have become current since, and its clock must stay. This engine's clock
    // captures this, so it has to be unset before the engine is gone.
    if (g_current == this) {
        g_current = nullptr;
        Trace::SetClock(nullptr);
    }
}

Engine& Engine::Current() {
    if (!g_current)
        throw std::logic_error("no engine is running");
    return *g_current;
}

void Engine::MakeCurrent() {
    g_current = this;
    Trace::SetClock([this] {
        return Trace::Clock{Rounded(m_time.time), Rounded(m_time.realTime), m_time.frameCount};
    });
}

Prefs& Engine::GetPrefs() {
    if (!m_prefs)
        throw std::logic_error("the preferences store is not set up");
    return *m_prefs;
}

void Engine::SetTimeScale(float scale) {
    m_time.timeScale = scale;
    Trace::Emit("timescale", {{"value", scale}});
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // Moving the unique_ptr does not move the object, so this reference stays valid after the
    // handover.
    SceneObject& ref = *object;
    if (parent) {
        parent->AdoptChild(std::move(object));
    } else {
        m_roots.push_back(std::move(object));
        SceneChanged();
    }
    return ref;
}

// The object must be one of the roots, since the search result is used without a test. The caller
// receives ownership.
std::unique_ptr<SceneObject> Engine::ReleaseRoot(SceneObject& root) {
    auto it = std::find_if(m_roots.begin(), m_roots.end(),
                           [&](const auto& r) { return r.get() == &root; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    m_roots.erase(it);
    SceneChanged();
    return owned;
}

void Engine::AdoptRoot(std::unique_ptr<SceneObject> root) {
    root->m_parent = nullptr;
    root->FollowDestroyed(false);
    m_roots.push_back(std::move(root));
    SceneChanged();
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& object) {
        // Skips the whole subtree of a destroyed object, not just the object.
        if (object.m_destroyPending)
            return;
        visit(object);
        // Indexes with the size read each time, here and over the roots, let visit append objects
        // without breaking the loop.
        for (size_t i = 0; i < object.m_children.size(); ++i)
            walk(*object.m_children[i]);
    };
    // The first pass takes the roots that are not kept, the second the kept ones, so Find and
    // FindWithTag prefer an object of the loaded scene to a kept one that matches too.
    for (int kept = 0; kept < 2; ++kept)
        for (size_t i = 0; i < m_roots.size(); ++i)
            if (m_roots[i]->m_keep == (kept == 1))
                walk(*m_roots[i]);
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
    const TagId id(tag);
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        // The walk cannot stop early; testing found keeps the first match.
        if (!found && o.m_tag == id && o.ActiveInHierarchy())
            found = &o;
    });
    return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
    const TagId id(tag);
    std::vector<SceneObject*> found;
    ForEachObject([&](SceneObject& o) {
        if (o.m_tag == id && o.ActiveInHierarchy())
            found.push_back(&o);
    });
    return found;
}

SceneObject* Engine::Find(const std::string& name) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.m_name == name && o.ActiveInHierarchy())
            found = &o;
    });
    return found;
}

// Only notes the request. Tick loads the scene after the frame's callbacks and destroys, and a
// second request before then replaces the first.
void Engine::LoadScene(const std::string& name) {
    m_requestedScene = name;
    m_sceneRequested = true;
}

void Engine::SetSceneFactory(std::function<void(Engine&, const std::string&)> factory) {
    m_sceneFactory = std::move(factory);
}

void Engine::LoadSceneNow(const std::string& name) {
    MakeCurrent();
    if (!m_sceneFactory)
        throw std::logic_error("no scene factory is set");
    ClearScene();
    // The old scene must be gone, with its OnDestroy calls made, before the name changes and the
    // factory adds new roots.
    FlushDestroys();
    m_sceneName = name;
    Trace::Emit("scene", {{"name", name}});
    m_sceneFactory(*this, name);
}

void Engine::ClearScene() {
    for (auto& root : m_roots)
        if (!root->m_keep)
            root->Destroy();
}

// The system is not owned and must be removed before it is freed; AdoptSystem is for handing over
// ownership.
void Engine::AddSystem(EngineSystem& system) {
    m_systems.push_back(&system);
}

EngineSystem& Engine::AdoptSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem& ref = *system;
    m_ownedSystems.push_back(std::move(system));
    AddSystem(ref);
    return ref;
}

// Stops the calls only: an adopted system stays owned by the engine.
void Engine::RemoveSystem(EngineSystem& system) {
    m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), &system), m_systems.end());
}

void Engine::Tick() {
    MakeCurrent();
    m_time.frameCount += 1;
    m_time.realTime += Time::kFrameSeconds;
    // At a time scale of 0, scaled time and the fixed steps stand still while realTime and
    // frameCount go on.
    m_time.deltaTime = static_cast<float>(Time::kFrameSeconds * m_time.timeScale);
    m_time.time += Time::kFrameSeconds * m_time.timeScale;
    // Loops over a copy, so a system may add or remove systems during its call; the change shows
    // from the next such loop.
    for (EngineSystem* system : std::vector<EngineSystem*>(m_systems))
        system->BeginFrame();

    RunStarts();
    m_fixedAccumulator += Time::kFrameSeconds * m_time.timeScale;
    // Spends the scaled time in whole steps and carries the rest over, so a frame may run no step
    // or several. A sum 5e-8 short of a step still counts as one and leaves -5e-8 for the next
    // frame.
    while (m_fixedAccumulator + kTimeEpsilon >= Time::kFixedStep) {
        m_fixedAccumulator -= Time::kFixedStep;
        for (EngineSystem* system : std::vector<EngineSystem*>(m_systems))
            system->FixedStep(static_cast<float>(Time::kFixedStep));
    }
    // Components that were enabled during the fixed steps start here, in time for this frame's
    // updates.
    RunStarts();
    RunUpdates();
    RunInvokes();
    RunRoutines();
    FlushDestroys();
    if (m_sceneRequested) {
        // Cleared before loading, so that a LoadScene call made while the new scene is built is
        // kept for the next frame.
        m_sceneRequested = false;
        LoadSceneNow(m_requestedScene);
    }
    for (EngineSystem* system : std::vector<EngineSystem*>(m_systems))
        system->EndFrame(Time::kFrameSeconds);
    if (m_prefs)
        m_prefs->Flush();
    // The press is cleared even when no action is set, so it cannot linger and fire in a later
    // frame.
    if (std::exchange(m_input.backPressed, false) && m_backAction)
        m_backAction();
    m_input.pointerDown = false;
    m_input.pointerUp = false;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Tick();
}

void Engine::Quit() {
    MakeCurrent();
    // Collected before any call, because a quit handler may change the tree being walked.
    std::vector<Handle<Component>> active;
    ForEachObject([&](SceneObject& o) {
        for (auto& c : o.m_components)
            if (c->m_active)
                active.emplace_back(c.get());
    });
    for (auto& handle : active)
        if (Component* c = handle.Get())
            Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    if (m_prefs)
        m_prefs->Flush();
    m_quit = true;
}

void Engine::QueueStart(Component& component) {
    if (component.m_startQueued)
        return;
    component.m_startQueued = true;
    m_pendingStarts.emplace_back(&component);
}

void Engine::RunStarts() {
    // Starts can add objects whose starts join the queue; they run in this same pass, each
    // batch in scene order.
    while (!m_pendingStarts.empty()) {
        const std::vector<Handle<Component>> batch = InSceneOrder(m_roots, m_pendingStarts);
        // Emptied before the batch runs, so starts queued by an OnStart land in the next batch.
        m_pendingStarts.clear();
        for (const Handle<Component>& handle : batch) {
            Component* c = handle.Get();
            if (!c)
                continue;
            // Reset before the checks below, so a component skipped because it is inactive can be
            // queued again when it is enabled.
            c->m_startQueued = false;
            if (c->m_started || !c->m_active || c->m_object->IsDestroyed())
                continue;
            // Set before the call, so a start that fails is not tried again.
            c->m_started = true;
            Guard(*c, "OnStart", [c] { c->OnStart(); });
        }
    }
}

void Engine::RunUpdates() {
    // Only components whose type has per-frame work, found again only when the tree changed.
    if (m_updatersVersion != m_sceneVersion) {
        m_updaters.clear();
        ForEachObject([&](SceneObject& o) {
            for (auto& c : o.m_components)
                if (c->Overrides(ComponentCalls::kUpdate))
                    m_updaters.push_back(c.get());
        });
        m_updatersVersion = m_sceneVersion;
    }
    // The ones due this frame are fixed before any runs, as a frame's updates see the frame
    // as it began. Nothing is freed during the frame, so the pointers stay valid; activity is
    // re-checked because an earlier update may have switched a later component off.
    m_ready.clear();
    // A component enabled after this frame's starts is active but not started, so its first update
    // waits for its OnStart.
    for (Component* c : m_updaters)
        if (c->m_active && c->m_started)
            m_ready.push_back(c);
    for (Component* c : m_ready)
        if (c->m_active && !c->m_object->IsDestroyed())
            Guard(*c, "OnUpdate", [c] { c->OnUpdate(); });
}

void Engine::ScheduleInvoke(Component& owner, const std::string& method, double seconds) {
    const TypeInfo* type = owner.Type();
    // Checked when scheduling, so that RunInvokes can look the name up with at().
    if (!type || !type->methods.count(method)) {
        Log::Error("delayed call of \"" + method + "\" on \"" + owner.Object().Path() +
                   "\": " + owner.TypeName() + " has no such method");
        return;
    }
    Trace::Emit("invoke",
                {{"object", owner.Object().Path()}, {"method", method}, {"delay", seconds}});
    m_invokes.push_back(
        {Handle<Component>(&owner), method, m_time.time + seconds, ++m_invokeSequence});
}

void Engine::RunInvokes() {
    std::vector<InvokeEntry> due;
    // Waiting calls move to the front and due ones to the back, which are then taken out before
    // any runs. A method may therefore schedule more calls, and even one with no delay waits for
    // the next frame.
    auto split =
        std::stable_partition(m_invokes.begin(), m_invokes.end(), [&](const InvokeEntry& e) {
            return e.due > m_time.time + kTimeEpsilon;
        });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(m_invokes.end()));
    m_invokes.erase(split, m_invokes.end());
    std::sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
        // Entries (due 2.0, sequence 5), (1.5, 7) and (2.0, 3) run in the order 7, 3, 5.
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const InvokeEntry& entry : due) {
        Component* c = entry.owner.Get();
        // Neither being disabled nor an inactive object cancels a delayed call; only destruction
        // does.
        if (!c || c->m_object->IsDestroyed())
            continue;
        const auto& method = c->Type()->methods.at(entry.method);
        Guard(*c, entry.method.c_str(), [&] { method(*c); });
    }
}

void Engine::StartRoutine(Component& owner, Routine routine) {
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->ownerKey = &owner;
    entry->coroutine = routine.Release();
    // The entry lives on the heap, so this reference survives the list growing when the first step
    // starts another routine.
    RoutineEntry& ref = *entry;
    m_routines.push_back(std::move(entry));
    ResumeRoutine(ref);
}

void Engine::ResumeRoutine(RoutineEntry& entry) {
    Component& owner = *entry.owner;
    entry.running = true;
    Guard(owner, "routine", [&] {
        entry.coroutine.resume();
        // A failure inside the coroutine is kept in its promise; rethrowing it here lets Guard
        // report it under the owner's name.
        if (auto error = entry.coroutine.promise().error)
            std::rethrow_exception(error);
    });
    entry.running = false;
    if (entry.killed || entry.coroutine.done()) {
        entry.coroutine.destroy();
        entry.coroutine = {};
        entry.finished = true;
        return;
    }
    const RoutineWait wait = entry.coroutine.promise().wait;
    entry.kind = wait.kind;
    entry.dueFrame = m_time.frameCount + 1;
    // A wait of 0.5 real seconds begun at realTime 10 is due at 10.5, whatever the time scale.
    entry.due = (wait.kind == RoutineWait::Kind::RealSeconds ? m_time.realTime : m_time.time) +
                wait.seconds;
}

void Engine::StopRoutines(Component& owner) {
    for (auto& entry : m_routines) {
        if (entry->ownerKey != &owner || entry->finished)
            continue;
        if (entry->running) {
            entry->killed = true;
            continue;
        }
        entry->coroutine.destroy();
        entry->coroutine = {};
        entry->finished = true;
    }
}

void Engine::RunRoutines() {
    // Routines started during this pass have already run their first step in StartRoutine, so they
    // are left for the next frame.
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *m_routines[i];
        if (entry.finished || entry.running)
            continue;
        Component* owner = entry.owner.Get();
        // A destroyed object is freed only after this pass, but its routines end here.
        if (!owner || entry.killed || !owner->m_object->ActiveInHierarchy() ||
            owner->m_object->IsDestroyed()) {
            entry.coroutine.destroy();
            entry.coroutine = {};
            entry.finished = true;
            continue;
        }
        bool ready = false;
        switch (entry.kind) {
        case RoutineWait::Kind::NextFrame:
            ready = m_time.frameCount >= entry.dueFrame;
            break;
        case RoutineWait::Kind::ScaledSeconds:
            ready = m_time.time + kTimeEpsilon >= entry.due && m_time.frameCount >= entry.dueFrame;
            break;
        case RoutineWait::Kind::RealSeconds:
            ready =
                m_time.realTime + kTimeEpsilon >= entry.due && m_time.frameCount >= entry.dueFrame;
            break;
        }
        if (ready)
            ResumeRoutine(entry);
    }
    // Swept only after the loop, as erasing earlier would shift the indexes.
    std::erase_if(m_routines, [](const auto& e) { return e->finished; });
}

void Engine::QueueDestroy(SceneObject& object) {
    m_pendingDestroys.emplace_back(&object);
}

void Engine::FlushDestroys() {
    // Destroying can queue more (OnDestroy of a component destroying another object).
    while (!m_pendingDestroys.empty()) {
        // Taken out first, so that destroys queued by the calls below go to a fresh list for the
        // next round.
        auto pending = std::move(m_pendingDestroys);
        m_pendingDestroys.clear();
        for (auto& handle : pending) {
            SceneObject* object = handle.Get();
            // Null when the object was queued twice or went with a parent freed earlier in the
            // batch.
            if (!object)
                continue;
            // Deactivating comes first because OnDisable has to precede OnDestroy.
            if (object->ActiveInHierarchy())
                object->SetActiveInHierarchy(false);
            FreeObject(*object);
            // The callbacks are done, so the object can leave its parent or the roots; dropping
            // the owner that ReleaseRoot returns frees a root.
            if (object->m_parent)
                object->m_parent->ReleaseChild(*object);
            else
                ReleaseRoot(*object);
        }
    }
}

// Goes through the children before the object's own components. It ends routines and calls
// OnDestroy but releases no memory; the caller does that afterwards.
void Engine::FreeObject(SceneObject& object) {
    for (auto& child : object.m_children)
        FreeObject(*child);
    for (auto& c : object.m_components) {
        StopRoutines(*c);
        // A component whose object was never active had no OnCreate, so it gets no OnDestroy
        // either.
        if (c->m_created)
            Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
}

void Engine::LogFailure(Component& component, const char* call, const char* what) {
    // Produces a line such as: keyTrigger.OnUpdate on "Room/Door": followed by the error text.
    Log::Error(component.TypeName() + "." + call + " on \"" + component.Object().Path() +
               "\": " + what);
}

} // namespace gp
