/*
 * Makes every level tile once at start and afterwards only switches tiles on and off by page. The
 * tiles are kept in level order, so a tile's index in m_tiles plus one is its level, and both
 * paging and tapping rest on that. A tapped tile comes back as the argument of PlayLevel, is
 * turned into its level and goes to Play, where Continue ends too. Play stores the choice, starts
 * the menu's fade and from then on ignores further choices.
 */
#include "menu/LevelMap.h"

#include "audio/AudioManager.h"
#include "levels/LevelTemplates.h"
#include "levels/Progress.h"
#include "menu/MainMenuManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <string>

namespace gp {

namespace {
constexpr int kColumns = 5;
constexpr int kRows = 5;
constexpr int kPerPage = kColumns * kRows;
constexpr float kPitch = 82.0f; // a tile of 72 (48 dp on a phone) and a gap of 10
// Rounds up so that a part-filled last page counts: 74 levels at 25 a page would give (74 + 24) /
// 25 = 3.
constexpr int kPages = (LevelTemplates::kCount + kPerPage - 1) / kPerPage;

const char* TileSprite(int level, int reached) {
    if (level > reached)
        return "map_tile_locked";
    return level == reached ? "map_tile_current" : "map_tile";
}

// Offsets are measured from the centre of the page: slot 0 gives (-164, -164) and slot 7, column 2
// of row 1, gives (0, -82). One middle serves both axes, which holds only while kRows equals
// kColumns.
Vec2 SlotOffset(int slot) {
    const float middle = (kColumns - 1) / 2.0f;
    return {(static_cast<float>(slot % kColumns) - middle) * kPitch,
            (static_cast<float>(slot / kColumns) - middle) * kPitch};
}
} // namespace

void LevelMap::OnStart() {
    m_furthest = Progress::Furthest(GetEngine().GetPrefs());
    // The endless stage has no tiles of its own: every numbered level is reached, none current.
    const int reached = std::clamp(m_furthest, 1, LevelTemplates::kCount + 1);
    for (int level = 1; level <= LevelTemplates::kCount; ++level)
        MakeTile(level, reached);
    // Uses the stored number and not the clamped one, so the label can show a level that has no
    // tile.
    if (ContinueLevel)
        ContinueLevel->SetText("Level " + std::to_string(std::max(m_furthest, 1)));
    // The reached value may be one past the last tile, so it is brought back to a real level
    // first. Level 26 then gives (26 - 1) / 25 = 1, the second page.
    ShowPage((std::min(reached, LevelTemplates::kCount) - 1) / kPerPage);
}

void LevelMap::MakeTile(int level, int reached) {
    SceneObject& tile =
        Instantiate(GetEngine(), ContentLibrary::Active().Prefab("MapTile"), Grid.Get());
    tile.SetName("MapLevel" + std::to_string(level));
    // Slots start again on each page, so level 26 lies exactly where level 1 does; ShowPage must
    // leave just one page active.
    if (auto* rect = tile.GetComponent<UiRect>())
        rect->offset = SlotOffset((level - 1) % kPerPage);
    if (auto* image = tile.GetComponent<Image>())
        image->sprite = TileSprite(level, reached);
    const bool open = level <= reached;
    // All tiles share one handler and differ by the argument. PlayLevel does not compare the level
    // with the furthest one; that rule is carried by the enabled state set here.
    if (auto* button = tile.GetComponent<Button>()) {
        button->target = &Object();
        button->method = "PlayLevel";
        button->argument = &tile;
        button->SetEnabled(open);
    }
    if (SceneObject* number = tile.FindChild("Number"))
        if (auto* label = number->GetComponent<TextLabel>())
            label->text = std::to_string(level);
    if (SceneObject* lock = tile.FindChild("Lock"))
        lock->SetActive(!open);
    m_tiles.emplace_back(&tile);
}

void LevelMap::ShowPage(int page) {
    // The clamp lets PreviousPage and NextPage pass a page number outside the range.
    m_page = std::clamp(page, 0, kPages - 1);
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (SceneObject* tile = m_tiles[i].Get())
            tile->SetActive(static_cast<int>(i) / kPerPage == m_page);
    if (PageLabel)
        PageLabel->SetText(std::to_string(m_page + 1) + " / " + std::to_string(kPages));
    if (Previous)
        Previous->SetActive(m_page > 0);
    if (Next)
        Next->SetActive(m_page < kPages - 1);
}

void LevelMap::Click() {
    if (AudioManager* audio = AudioManager::instance.Get())
        StartRoutine(audio->Play("SmallButton"));
}

void LevelMap::PreviousPage() {
    Click();
    ShowPage(m_page - 1);
}

void LevelMap::NextPage() {
    Click();
    ShowPage(m_page + 1);
}

void LevelMap::Continue() {
    Play(std::max(m_furthest, 1));
}

void LevelMap::PlayLevel(SceneObject& tile) {
    // A tile that is not in the list plays nothing; index 25 plays level 26.
    const auto found = std::find_if(m_tiles.begin(), m_tiles.end(),
                                    [&](const Handle<SceneObject>& t) { return t.Get() == &tile; });
    if (found != m_tiles.end())
        Play(static_cast<int>(found - m_tiles.begin()) + 1);
}

void LevelMap::Play(int level) {
    // The game is on its way after the first choice: a second tap during the fade changes
    // nothing.
    if (m_leaving)
        return;
    m_leaving = true;
    // Stored before the fade starts, so the choice is in place when the game scene loads.
    Progress::Choose(GetEngine().GetPrefs(), level);
    MainMenuManager::instance->Fader();
}

void LevelMap::Describe(TypeBuilder<LevelMap>& type) {
    type.Field("Grid", &LevelMap::Grid)
        .Field("ContinueLevel", &LevelMap::ContinueLevel)
        .Field("PageLabel", &LevelMap::PageLabel)
        .Field("Previous", &LevelMap::Previous)
        .Field("Next", &LevelMap::Next)
        .State("page", [](const LevelMap& m) { return m.m_page; })
        .State("furthest", [](const LevelMap& m) { return m.m_furthest; })
        .Method("PreviousPage", &LevelMap::PreviousPage)
        .Method("NextPage", &LevelMap::NextPage)
        .Method("Continue", &LevelMap::Continue)
        .Method("PlayLevel", &LevelMap::PlayLevel);
}

GIFTPIN_COMPONENT(LevelMap) {
    LevelMap::Describe(type);
}

} // namespace gp
