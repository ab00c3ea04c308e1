#include <cstdlib>  // defines __GLIBC__ where it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/app/Runner.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Pictures decode on threads of their own, each through buffers of its
  // full size (up to 12 MB, two or three at a time). Mapped afresh and
  // unmapped when freed, they cost their page faults on those threads and
  // leave nothing behind; kept in the heap, they would lie idle beside the
  // textures made from them (5 MB more at the peak, at times 10). One heap
  // for every thread keeps the leftovers of the rest in one place too.
  // Set before any thread starts.
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
  mallopt(M_ARENA_MAX, 1);
#endif
  engine::AppInfo app;
  app.program = "matchmaker";
  app.title = "Matchmaker";
  app.letterbox = engine::Color::FromHex("#2B2140").value();  // the dusk of the title screen
  app.mainScene = "Main";
  app.summary = "Matchmaker: run a matchmaking agency, pair your clients well and keep your reputation.";
  app.version = MM_VERSION;
  return engine::RunApp(argc, argv, app);
}
