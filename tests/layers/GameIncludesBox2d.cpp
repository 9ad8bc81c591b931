// Must not build: game code reaches Box2D only through the engine's types. Box2D's folder is
// under the system's include path, so only the build's stand-in headers stop this.
#include <box2d/box2d.h>
