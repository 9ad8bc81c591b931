// Must not build: game code reaches SDL only through the engine's types. SDL's folder is under
// the system's include path, so only the build's stand-in headers stop this.
#include <SDL2/SDL.h>
