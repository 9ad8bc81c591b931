// Must not build: the engine sees nothing of the game.
#include "play/GameManager.h"
