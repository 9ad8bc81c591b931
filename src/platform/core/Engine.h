#pragma once

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class Prefs;

/// The frame loop and the scene it runs. One Tick is one frame of 1/60 s:
///   1. the clock advances (scaled time by the time scale); systems begin the frame (the UI
///      routes the pointer, so a tap on a button never reaches the game);
///   2. components added since the last frame run OnStart, in scene order;
///   3. fixed physics steps of 0.02 s of scaled time (0 to n), each with its reports;
///   4. OnStart for components added by the steps, then OnUpdate for every active component;
///   5. delayed calls that are due, then routines whose wait is over;
///   6. destroyed objects are freed;
///   7. a requested scene load happens;
///   8. systems end the frame (audio, prefs); a Back key nobody took gets the back action; the
///      pointer's per-frame flags clear.
class Engine {
public:
    explicit Engine(unsigned long long seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The engine most recently created or ticked; components reach it through their object.
    static Engine& Current();

    const Time& GetTime() const { return m_time; }
    void SetTimeScale(float scale);
    void SetSleepTimeout(int value) { m_time.sleepTimeout = value; }
    Random& GetRandom() { return m_random; }
    Input& GetInput() { return m_input; }
    /// The preferences store; set by the app before the first scene is made.
    Prefs& GetPrefs();
    void SetPrefs(Prefs* prefs) { m_prefs = prefs; }

    /// A new active object at the end of the parent's children (nullptr: a scene root).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// The first active, live object with the tag, in scene order; nullptr if none.
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    /// The first active, live object with the name, in scene order; nullptr if none.
    SceneObject* Find(const std::string& name) const;
    /// Visits every live object in scene order (kept objects last), inactive ones included.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_roots; }
    /// Changes whenever an object or component is added, an object moves in the tree or is
    /// destroyed: what was gathered from the scene at one version holds while it lasts. No two
    /// engines of a process share a version, so a cache keyed by it cannot mistake a new engine
    /// made where an old one was for the old one.
    unsigned long long SceneVersion() const { return m_sceneVersion; }

    /// Loads the scene by name at the end of this frame; objects kept across loads stay.
    void LoadScene(const std::string& name);
    /// Makes the objects of a named scene; set by the content layer.
    void SetSceneFactory(std::function<void(Engine&, const std::string&)> factory);
    const std::string& ActiveSceneName() const { return m_sceneName; }
    /// Loads a scene now, outside any frame (start-up, tests).
    void LoadSceneNow(const std::string& name);

    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    /// Adds a system that the engine owns; it is freed after the scene's objects.
    EngineSystem& AdoptSystem(std::unique_ptr<EngineSystem> system);
    /// The first added system of type T, or nullptr.
    template <class T> T* FindSystem() const {
        for (EngineSystem* system : m_systems)
            if (auto* found = dynamic_cast<T*>(system))
                return found;
        return nullptr;
    }

    /// What a Back key that no component took this frame does: the desktop quits, the browser
    /// does nothing (an empty action).
    void SetBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    /// Runs one frame.
    void Tick();
    /// Runs that many frames, one Tick each.
    void RunFrames(int frames);
    /// Tells every active component the application quits.
    void Quit();
    bool QuitRequested() const { return m_quit; }

    /// Runs a call into a component; a failure is logged as an error and ends only this call.
    template <class F> void Guard(Component& component, const char* call, F&& body);
    /// Runs `call` on every active component of the object (contacts, triggers).
    template <class F> void Dispatch(SceneObject& object, const char* what, F&& call);

private:
    friend class Component;
    friend class SceneObject;
    struct RoutineEntry;
    struct InvokeEntry;

    /// The scene's tree or its components changed: scene order is walked again.
    void SceneChanged();
    void QueueStart(Component& component);
    void RunStarts();
    void RunUpdates();
    void RunInvokes();
    void RunRoutines();
    void FlushDestroys();
    void FreeObject(SceneObject& object);
    void ClearScene();
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    void ResumeRoutine(RoutineEntry& entry);
    void ScheduleInvoke(Component& owner, const std::string& method, double seconds);
    void QueueDestroy(SceneObject& object);
    void LogFailure(Component& component, const char* call, const char* what);
    void MakeCurrent();
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject& root);
    void AdoptRoot(std::unique_ptr<SceneObject> root);

    Time m_time;
    Random m_random;
    Input m_input;
    Prefs* m_prefs = nullptr;
    double m_fixedAccumulator = 0.0;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
    std::vector<Handle<Component>> m_pendingStarts;
    std::vector<Component*> m_updaters; // in scene order, every one with a per-frame call
    std::vector<Component*> m_ready;    // scratch of RunUpdates
    unsigned long long m_sceneVersion;
    unsigned long long m_updatersVersion = 0; // the scene version m_updaters were listed at
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::vector<InvokeEntry> m_invokes;
    unsigned long long m_invokeSequence = 0;
    std::vector<Handle<SceneObject>> m_pendingDestroys;
    std::vector<EngineSystem*> m_systems;
    std::vector<std::unique_ptr<EngineSystem>> m_ownedSystems;
    std::function<void(Engine&, const std::string&)> m_sceneFactory;
    std::function<void()> m_backAction;
    std::string m_sceneName;
    std::string m_requestedScene;
    bool m_sceneRequested = false;
    bool m_quit = false;
};

template <class F> void Engine::Guard(Component& component, const char* call, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        LogFailure(component, call, e.what());
    } catch (...) {
        LogFailure(component, call, "unknown failure");
    }
}

template <class F> void Engine::Dispatch(SceneObject& object, const char* what, F&& call) {
    std::vector<Component*> targets;
    for (auto& c : object.Components())
        if (c->IsActiveAndEnabled())
            targets.push_back(c.get());
    for (Component* c : targets)
        Guard(*c, what, [&] { call(*c); });
}

/// Registers `self` as the single instance when none is registered or the registered one has
/// been destroyed; otherwise destroys self's scene object. Returns whether self is the instance.
template <class T> bool RegisterSingleInstance(Handle<T>& instance, T& self) {
    T* live = instance.Get();
    if (!live || live == &self || live->Object().IsDestroyed()) {
        instance = &self;
        return true;
    }
    self.Object().Destroy();
    return false;
}

} // namespace gp
