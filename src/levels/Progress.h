#pragma once

namespace gp {

class Prefs;

/// The player's progress in the store: the level to play ("LastLevel") and the furthest level
/// reached ("FurthestLevel"), both numbered as the level flow numbers levels (templates up to
/// 74, display numbers from 75).
class Progress {
public:
    /// The furthest level reached. A store from before the key was kept has reached its
    /// "LastLevel" (level 1 when that was never written either).
    static int Furthest(const Prefs& prefs);
    /// A load or a win: the level to play next, which raises the furthest level to it.
    static void Reach(Prefs& prefs, int level);
    /// The player picks a level to play (an old one from the map, the furthest by "Continue",
    /// or the test entry); the furthest level stays. A store without the key is given it first,
    /// so that the pick of an older level does not lower it.
    static void Choose(Prefs& prefs, int level);
};

} // namespace gp
