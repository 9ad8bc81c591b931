/*
 * Carries a hint from the tap to the message. Ask tries for a rewarded video; if one goes up, Hold
 * freezes the level until AfterVideo releases it, otherwise Give follows at once. Give looks up
 * the placed level's orders and starts the routines that pulse the glow and show the bubble. Those
 * routines keep a handle to the level they were started for and end early when it is gone,
 * switched off or decided.
 */
#include "play/LevelHint.h"

#include "audio/AudioManager.h"
#include "levels/AdCalls.h"
#include "levels/Global.h"
#include "levels/levelManager.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "play/GameManager.h"
#include "play/HintBook.h"

#include <cmath>
#include <numbers>

namespace gp {

namespace {
constexpr double kPulseSeconds = 4.0;
constexpr double kSaySeconds = 4.0;
constexpr double kNoWinSeconds = 6.0;
constexpr float kPulseRate = 2.0f; // beats a second
constexpr float kPulseReach = 0.3f;
// Where the message sits, under the top bar or over the bottom edge (logical pixels).
constexpr Vec2 kBubbleHigh{0.0f, 148.0f};
constexpr Vec2 kBubbleLow{0.0f, -128.0f};
constexpr float kHighPinScreenY = 300.0f;

const char* const kPullText = "Pull the glowing pin!";
const char* const kWatchText = "Every pin it takes is out: watch Santa go!";
const char* const kNoWinText = "No win from here. Restart?";
const char* const kUnknownText = "No hint for this level.";
const char* const kSkippedText = "Watch the video to its end for a hint.";

bool Decided(const GameManager& game) {
    return game.Won() || game._IsFail;
}

void Show(const Handle<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// The placed level: a hint belongs to it and ends when a load or restart replaces it.
Handle<SceneObject> PlacedLevel() {
    // The flow's first child is taken as the level. Without a flow or a child the handle is empty,
    // Stands is false, and a message started for it is hidden again at once.
    levelManager* flow = levelManager::Instance.Get();
    return flow && flow->Object().ChildCount() > 0 ? &flow->Object().Child(0) : nullptr;
}

bool Stands(const Handle<SceneObject>& level) {
    const SceneObject* placed = level.Get();
    const GameManager* game = GameManager::Instance.Get();
    return placed && placed->ActiveInHierarchy() && game && !Decided(*game);
}

SceneObject* PinNamed(const std::string& name) {
    for (SceneObject* pin : Engine::Current().FindAllWithTag("Pin"))
        if (pin->Name() == name)
            return pin;
    return nullptr;
}
} // namespace

void LevelHint::Ask() {
    const GameManager* game = GameManager::Instance.Get();
    if (m_videoUp || !game || Decided(*game))
        return;
    PlaySound("SmallButton");
    // The video's outcome may arrive after this component is gone, so the callback keeps a handle
    // and looks the component up again instead of capturing this.
    const Handle<LevelHint> self(this);
    bool videoUp = false;
    // The hint never waits on an ad that fails: it is given at once then.
    try {
        if (AdCalls* ads = AdCalls::Target())
            videoUp = ads->ShowRewardedFor([self](RewardOutcome outcome) {
                if (LevelHint* hint = self.Get())
                    hint->AfterVideo(outcome);
            });
    } catch (...) {
        videoUp = false;
    }
    if (videoUp)
        Hold();
    else
        Give();
}

// The video stands over the level as a panel would: game time stopped, the pins and the top
// bar's controls (and with them the Back key's pause) out of reach until it ends.
void LevelHint::Hold() {
    m_videoUp = true;
    Global& global = *Global::Instance;
    // Remembered so that Release puts back what was there; the pins may not have been ready when
    // the video began, and setting true would free them too early.
    m_pinsWereReady = global._isReady;
    global._isReady = false;
    Show(GameManager::Instance->_Pause, false);
    GetEngine().SetTimeScale(0.0f);
}

void LevelHint::Release() {
    m_videoUp = false;
    GetEngine().SetTimeScale(1.0f);
    Show(GameManager::Instance->_Pause, true);
    Global::Instance->_isReady = m_pinsWereReady;
}

void LevelHint::AfterVideo(RewardOutcome outcome) {
    // Release clears the flag, so a second outcome for the same video stops here and gives no
    // second hint.
    if (!m_videoUp)
        return;
    Release();
    // Only a skipped video withholds the hint; any other outcome leads to Give.
    if (outcome == RewardOutcome::Skipped)
        StartRoutine(Say(kSkippedText, false, kSaySeconds, PlacedLevel()));
    else
        Give();
}

void LevelHint::PlaceBubble(const SceneObject* pin) {
    UiRect* rect = Bubble ? Bubble->GetComponent<UiRect>() : nullptr;
    const Camera* camera = Camera::Main(GetEngine());
    if (!rect || !camera)
        return;
    // The message must not hide the pin it points out: a pin high up gets it at the bottom.
    const bool low = pin && camera->WorldToScreenPoint(pin->Position()).y < kHighPinScreenY;
    // Anchor and offset must change together: anchor y 0 with offset 148 measures down from the
    // top edge, anchor y 1 with -128 up from the bottom.
    rect->anchor = {0.5f, low ? 1.0f : 0.0f};
    rect->offset = low ? kBubbleLow : kBubbleHigh;
}

void LevelHint::Give() {
    // Ends an earlier hint so that two never run side by side. A stopped routine does not reach
    // its own closing Show, so the glow is hidden by hand; the bubble is set anew by the Say that
    // each path below starts.
    StopAllRoutines();
    Show(Glow, false);
    PlaceBubble(nullptr);
    const Handle<SceneObject> level = PlacedLevel();
    // 0 stands for no level. The book refuses "0" as a key, so the lookup finds nothing and the
    // advice is Unknown.
    const int number = levelManager::Instance ? levelManager::Instance->PlacedTemplate() : 0;
    HintBook book;
    try {
        // If this throws, the book stays empty and the hint ends in the Unknown case below. The
        // book must live until Advise is done, since Find points into it.
        book = HintBook::Current();
    } catch (const ContentError& e) {
        // The player hears that there is no hint; the fault is the content's, and logged.
        Log::Error(std::string("hint: ") + e.what());
    }
    const HintAdvice advice = Advise(book.Find(number), GameManager::Instance->_PinsMoved);
    switch (advice.kind) {
    case HintAdvice::Kind::Pull:
        if (SceneObject* pin = PinNamed(advice.pin)) {
            PlaceBubble(pin);
            PlaySound("Hint");
            StartRoutine(Pulse(pin, level));
            StartRoutine(Say(kPullText, false, kPulseSeconds, level));
            return;
        }
        Log::Error("hint for level template " + std::to_string(number) + ": no pin \"" +
                   advice.pin + "\" in the level; content/hints.json is stale");
        StartRoutine(Say(kUnknownText, false, kSaySeconds, level));
        return;
    case HintAdvice::Kind::Watch:
        StartRoutine(Say(kWatchText, false, kSaySeconds, level));
        return;
    case HintAdvice::Kind::NoWin:
        StartRoutine(Say(kNoWinText, true, kNoWinSeconds, level));
        return;
    case HintAdvice::Kind::Unknown:
        StartRoutine(Say(kUnknownText, false, kSaySeconds, level));
        return;
    }
}

Routine LevelHint::Pulse(Handle<SceneObject> pin, Handle<SceneObject> level) {
    const Time& time = GetEngine().GetTime();
    double elapsed = 0.0;
    Show(Glow, true);
    // Checked again on every frame, because the pin can be pulled or the level replaced between
    // two of them.
    while (elapsed < kPulseSeconds && Stands(level) && pin && pin->ActiveInHierarchy() && Glow) {
        const SceneObject* area = pin->FindChild("TapArea");
        Glow->SetPosition((area ? *area : *pin).Position());
        const auto beat =
            static_cast<float>(elapsed) * kPulseRate * 2.0f * std::numbers::pi_v<float>;
        // The cosine starts at 1, so the glow begins at its plain size. At 0.25 s beat is pi and
        // the scale is 1 + 0.3 * 0.5 * 2 = 1.3; at 0.5 s it is back to 1.
        const float scale = 1.0f + kPulseReach * 0.5f * (1.0f - std::cos(beat));
        Glow->SetLocalScale({scale, scale});
        elapsed += time.deltaTime;
        co_await NextFrame();
    }
    Show(Glow, false);
}

// The text is taken by value so that the routine owns it while suspended; a reference could
// outlive the caller's string.
Routine LevelHint::Say(std::string text, bool offerRestart, double seconds,
                       Handle<SceneObject> level) {
    if (BubbleText)
        BubbleText->SetText(std::move(text));
    Show(BubbleRestart, offerRestart);
    Show(Bubble, true);
    const Time& time = GetEngine().GetTime();
    for (double elapsed = 0.0; elapsed < seconds && Stands(level); elapsed += time.deltaTime)
        co_await NextFrame();
    Show(Bubble, false);
}

void LevelHint::OnDisable() {
    Show(Glow, false);
    Show(Bubble, false);
}

void LevelHint::PlaySound(const char* name) {
    // The sound runs as a routine of this component, so Give has to stop the old routines before
    // it plays its own sound, or it would cut that off too.
    if (AudioManager* audio = AudioManager::instance.Get())
        StartRoutine(audio->Play(name));
}

void LevelHint::Describe(TypeBuilder<LevelHint>& type) {
    type.Field("Glow", &LevelHint::Glow)
        .Field("Bubble", &LevelHint::Bubble)
        .Field("BubbleText", &LevelHint::BubbleText)
        .Field("BubbleRestart", &LevelHint::BubbleRestart)
        .State("videoUp", [](const LevelHint& h) { return h.m_videoUp; })
        .Method("Ask", &LevelHint::Ask);
}

GIFTPIN_COMPONENT(LevelHint) {
    LevelHint::Describe(type);
}

} // namespace gp
