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
  app.options = {
      engine::ProgramOption("replay", "FILE", "a file",
                            "watch a kept game (a replay-NN.dat of the data folder) play again;\n"
                            "headless it plays at once, says whether it ended as it was played\n"
                            "(status 1 if not) and stops",
                            true),
      engine::ProgramOption("replay-speed", "X", "a number",
                            "how fast --replay plays in the window: X times an action a second"),
      engine::ProgramOption("game-seed", "N", "a whole number",
                            "start the game dealt from seed N (a replay's, or a shared link's)"),
      engine::ProgramOption("daily", "YYYY-MM-DD", "a date",
                            "start that day's daily game (today's, or an earlier day's as practice)"),
  };
  return engine::RunApp(argc, argv, app);
}
