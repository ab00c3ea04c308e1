#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

// A fresh engine for each test, with the log captured, a fixed seed and a
// temporary data directory. Any error line the test did not announce with
// ExpectError fails it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Override to change the engine's options (called by SetUp).
  virtual engine::EngineOptions Options();
  // The staged asset folder of the build (for tests of the shipped data).
  static std::string ShippedAssets();
  // The bytes of a fully transparent PNG of that size (an atlas sheet whose
  // pictures a test does not look at).
  static std::string ClearPng(int width, int height);
  static std::string Png(int width, int height, const std::vector<unsigned char>& rgba);

  engine::Engine& engine() { return *engine_; }
  engine::World& world() { return engine_->world(); }
  void AddFile(const std::string& path, const std::string& content) { engine_->resources().AddFile(path, content); }
  const std::string& dataDir() const { return dataDir_; }

  // Ends this test's engine now (its class-wide state goes with it) and
  // starts a new one with the same options.
  void RestartEngine();
  void StopEngine();

  // The captured log.
  const std::vector<engine::LogRecord>& LogRecords() const { return engine::Log::Captured(); }
  std::vector<std::string> LogLines() const;  // "warning: ..." form
  std::vector<std::string> LogTexts(engine::LogLevel level) const;
  bool Logged(engine::LogLevel level, const std::string& text) const;
  void ClearLog() { engine::Log::ClearCaptured(); }
  // An error line containing this text is expected and does not fail the test.
  void ExpectError(const std::string& part) { expectedErrors_.push_back(part); }

 private:
  void CheckErrors();

  std::unique_ptr<engine::Engine> engine_;
  std::string dataDir_;
  std::vector<std::string> expectedErrors_;
  size_t checkedRecords_ = 0;
};

}  // namespace testsupport
