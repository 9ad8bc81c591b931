#pragma once

#include <array>

namespace gp {

/// Every key the game keeps in the preferences store. No other code spells a key: all values
/// are 32-bit integers, a key never written reads 0 (or the default its reader names), and no
/// key is ever deleted.
namespace PrefKeys {

/// The level being played: its template number up to 74, its display number from 75.
inline constexpr const char* LastLevel = "LastLevel";
/// The furthest level reached, numbered as "LastLevel" is. Missing in a store from before it
/// was kept: that store has reached "LastLevel" (see Progress).
inline constexpr const char* FurthestLevel = "FurthestLevel";
/// The template number of the level being played in the beyond stage.
inline constexpr const char* LastLevel_R = "LastLevel_R";
/// 1 once the player has been in the beyond stage.
inline constexpr const char* FirstTime = "FirstTime";
/// The sound effects as last toggled: 1 audible, 0 silenced.
inline constexpr const char* SoundSetting = "SoundSetting";
/// The music as last toggled: 1 audible, 0 silenced.
inline constexpr const char* MusicSetting = "MusicSetting";
/// Any value other than 0 turns the ad operations that test it off.
inline constexpr const char* ADSUNLOCK = "ADSUNLOCK";
inline constexpr const char* sessionstart = "sessionstart";
inline constexpr const char* sessionstart_levels = "sessionstart_levels";
inline constexpr const char* Demo = "Demo";
inline constexpr const char* currentUnlockedsling = "currentUnlockedsling";

/// The eleven keys, in the order above.
inline constexpr std::array<const char*, 11> All = {
    LastLevel, FurthestLevel, LastLevel_R,         FirstTime, SoundSetting,        MusicSetting,
    ADSUNLOCK, sessionstart,  sessionstart_levels, Demo,      currentUnlockedsling};

} // namespace PrefKeys

} // namespace gp
