#pragma once

#include "LevelSession.h"

#include <vector>

namespace gp {

/// One order of pins as the checker plays it: each pin tapped once the level is quiet after
/// the one before, until the level is decided.
struct OrderPlay {
    Outcome outcome = Outcome::Undecided;
    std::vector<int> tapped;          ///< pins actually tapped, until the level was decided
    std::vector<long long> tapFrames; ///< the frame of each tap since the scene began
    long long orders = 1;             ///< how many orders of all the pins begin this way
};

/// Plays every order of the level's pins from the session, which must be at the moment the
/// pins take taps. Orders that share their first taps share those taps' play: each prefix is
/// played once and branched.
std::vector<OrderPlay> PlayAllOrders(LevelSession& session);

/// Plays one order straight through in the session, without branching.
OrderPlay PlayOrder(LevelSession& session, const std::vector<int>& order);

} // namespace gp
