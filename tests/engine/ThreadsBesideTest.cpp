// What the threads beside the main one may touch: the log and the object
// ids (the main scene is built on a thread while the window opens, and
// says what went wrong as it goes).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace {

constexpr int kThreads = 4;
constexpr int kEach = 500;

template <class Work>
void OnThreads(Work work) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&work, t] { work(t); });
  for (auto& thread : threads) thread.join();
}

TEST(ThreadsBeside, EveryLineLoggedFromThreadsIsKeptWhole) {
  engine::Log::SetEcho(false);
  engine::Log::StartCapture();
  OnThreads([](int t) {
    for (int i = 0; i < kEach; ++i) engine::Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
  });
  engine::Log::StopCapture();
  engine::Log::SetEcho(true);
  std::set<std::string> lines;
  for (const auto& record : engine::Log::Captured()) lines.insert(record.text);
  engine::Log::ClearCaptured();
  EXPECT_EQ(lines.size(), size_t(kThreads * kEach));
  EXPECT_TRUE(lines.count("thread 3 line 499"));
}

// Objects made outside any engine: only their ids are in question here.
struct Plain : engine::Object {
  std::string_view TypeName() const override { return "Test.Plain"; }
};

TEST(ThreadsBeside, ObjectsMadeOnThreadsGetIdsOfTheirOwn) {
  std::vector<std::vector<int>> ids(kThreads);
  OnThreads([&ids](int t) {
    for (int i = 0; i < kEach; ++i) ids[t].push_back(Plain().GetInstanceID());
  });
  std::set<int> all;
  for (auto& some : ids) all.insert(some.begin(), some.end());
  EXPECT_EQ(all.size(), size_t(kThreads * kEach));
}

}  // namespace
