/*
 * Keeps one replaceable callback per question in a shared table and runs it on request.
 */
#include "engine/platform/TestQuestions.h"

#include <array>

namespace engine {

namespace {
std::array<TestQuestions::Answerer, 3>& Answerers() {
  static std::array<TestQuestions::Answerer, 3> answerers;
  return answerers;
}
}  // namespace

void TestQuestions::SetAnswerer(Question question, Answerer answerer) {
  Answerers()[size_t(question)] = std::move(answerer);
}

std::string TestQuestions::Ask(Question question) {
  // Negative numbers wrap to huge ones as size_t, so this one test rejects them too.
  if (size_t(question) >= Answerers().size()) return std::string();
  const Answerer& answerer = Answerers()[size_t(question)];
  return answerer ? answerer() : std::string();
}

}  // namespace engine
