// The Ogg Vorbis decoder from Debian's libstb-dev, compiled once here.
// engine/CMakeLists.txt builds this file optimised and without warnings in
// every build type: it is someone else's code, and music decodes as it plays.
#include <stb/stb_vorbis.h>
