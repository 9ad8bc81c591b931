#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace gp {

class TextLabel;
template <class T> class TypeBuilder;

/// The level map on Home: pages of numbered tiles, one per numbered level, the furthest level
/// reached marked and the levels past it locked, and "Continue" to the furthest level. A tile
/// or "Continue" stores the level to play and starts the game as the play control does; a win
/// in a replayed old level goes on to the level after it, and the furthest level stays.
class LevelMap : public Component {
public:
    /// Where the tiles are made: a box the size of one page.
    Handle<SceneObject> Grid;
    /// "Level 12" under "Continue".
    Handle<TextLabel> ContinueLevel;
    /// "2 / 3".
    Handle<TextLabel> PageLabel;
    /// The page controls, hidden on the first and on the last page.
    Handle<SceneObject> Previous;
    Handle<SceneObject> Next;

    /// Makes the tiles ("MapLevel1" ...) from the prefab "MapTile" and shows the page of the
    /// furthest level.
    void OnStart() override;

    void PreviousPage();
    void NextPage();
    /// Plays the furthest level reached.
    void Continue();
    /// Plays the level of a reached tile.
    void PlayLevel(SceneObject& tile);

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<LevelMap>& type);

private:
    void MakeTile(int level, int reached);
    void ShowPage(int page);
    void Play(int level);
    void Click();

    std::vector<Handle<SceneObject>> m_tiles;
    int m_furthest = 1;
    int m_page = 0;
    bool m_leaving = false;
};

} // namespace gp
