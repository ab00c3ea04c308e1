#include "engine/app/Runner.h"

int main(int argc, char** argv) {
  engine::AppInfo app;
  app.program = "matchmaker";
  app.title = "Matchmaker";
  app.letterbox = engine::Color::FromHex("#2B2140").value();  // the dusk of the title screen
  app.mainScene = "Main";
  app.summary = "Matchmaker: run a matchmaking agency, pair your clients well and keep your reputation.";
  app.version = MM_VERSION;
  return engine::RunApp(argc, argv, app);
}
