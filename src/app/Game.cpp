#include "app/Game.h"

#include "app/GameAssets.h"
#include "app/GameContent.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <cstdio>
#include <stdexcept>

namespace gp {

namespace {

// The game starts on the splash scene; while a scene is not authored yet, on the next one.
const char* const kSceneOrder[] = {"Splash", "Home", "GamePlay"};
constexpr double kHeadlessSecondsWithoutScript = 10.0;
// The exit status of a windowed start that finds no display: the command line asked for what
// this machine cannot do, like a bad option.
constexpr int kNoWindow = 2;

std::filesystem::path ContentRoot(const Options& options) {
    if (options.contentDir.empty())
        return GameContentFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(options.contentDir, error))
        throw std::runtime_error("--content " + options.contentDir.string() + ": no such folder");
    return options.contentDir;
}

} // namespace

struct Game::Parts {
    explicit Parts(const Options& options)
        : assets(ContentRoot(options), options.headless || !options.screenshot.empty()),
          engine(options.seed),
          prefs(options.prefsDir.empty() ? Prefs::DefaultDirectory() : options.prefsDir) {
        assets.Attach(engine, prefs);
        ads = assets.LoadAds(engine);
    }
    ~Parts() {
        ads.reset();
        assets.Detach(engine);
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    GameAssets assets;
    Engine engine;
    Prefs prefs;
    std::unique_ptr<AdServices> ads;
};

Game::Game(Options options) : m_options(std::move(options)) {
    Log::SetVerbose(m_options.verbose);
    if (!m_options.trace.empty()) {
        std::string error;
        if (!Trace::Open(m_options.trace, error))
            throw std::runtime_error(error);
    }
    m_parts = std::make_unique<Parts>(m_options);
}

Game::~Game() {
    m_parts.reset();
    Trace::Close();
}

std::string Game::FirstScene() const {
    if (!m_options.scene.empty())
        return m_options.scene;
    for (const char* scene : kSceneOrder)
        if (std::filesystem::exists(m_parts->assets.ContentRoot() / "scenes" /
                                    (std::string(scene) + ".json")))
            return scene;
    throw std::runtime_error(
        "no scene to start: " + (m_parts->assets.ContentRoot() / "scenes").string() +
        " holds none of Splash, Home, GamePlay");
}

int Game::Run() {
    Parts& p = *m_parts;
    // A Back key that the game did not take (on the menu) leaves the desktop game; a page
    // cannot close its own tab, so in the browser it does nothing.
    if (!FrameLoop::OwnedByPage())
        p.engine.SetBackAction([&engine = p.engine] { engine.Quit(); });
    ScriptRunner runner(p.engine, p.prefs);
    Script script;
    if (!m_options.script.empty())
        script = LoadScript(m_options.script);
    runner.ApplyLeadingPrefs(script);
    p.engine.LoadSceneNow(FirstScene());
    const int status = !m_options.screenshot.empty() ? RunScreenshot(runner, script)
                       : m_options.headless          ? RunHeadless(runner, script)
                                                     : RunWindowed(runner, script);
    // A run whose trace is incomplete has not done what it was asked.
    if (const std::string error = Trace::WriteError(); !error.empty())
        throw std::runtime_error(error);
    return status;
}

int Game::RunHeadless(ScriptRunner& runner, const Script& script) {
    Parts& p = *m_parts;
    if (m_options.script.empty())
        p.engine.RunFrames(static_cast<int>(kHeadlessSecondsWithoutScript * 60.0));
    else
        runner.Run(script);
    if (!p.engine.QuitRequested())
        p.engine.Quit();
    return 0;
}

int Game::RunScreenshot(ScriptRunner& runner, const Script& script) {
    Parts& p = *m_parts;
    runner.Run(script);
    p.engine.RunFrames(static_cast<int>(m_options.screenshotAfter * 60.0));
    std::string error;
    if (!SaveScreenshot(p.engine, m_options.screenshot, error))
        throw std::runtime_error(error);
    std::printf("giftpin: wrote %s\n", m_options.screenshot.string().c_str());
    return 0;
}

int Game::RunWindowed(ScriptRunner& runner, const Script& script) {
    Parts& p = *m_parts;
    auto window = std::make_shared<Window>();
    std::string error;
    if (!window->Open(WindowSettings{}, error)) {
        std::fprintf(stderr,
                     "giftpin: %s; without a display, play with --headless or take a picture "
                     "with --screenshot FILE\n",
                     error.c_str());
        return kNoWindow;
    }
    // A script runs first, headless-fast, so a reviewer can start the window at any point.
    runner.Run(script);
    m_playsOn = FrameLoop::OwnedByPage();
    FrameLoop::Run([&engine = p.engine, window](int frames) {
        if (!window->PollEvents(engine)) {
            if (!engine.QuitRequested())
                engine.Quit();
            return false;
        }
        for (int i = 0; i < frames; ++i)
            engine.Tick();
        if (frames > 0)
            window->Present(engine);
        return true;
    });
    return 0;
}

} // namespace gp
