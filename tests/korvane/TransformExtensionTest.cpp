/*
 * Checks that destroying a node's children is deferred: they are marked at once, leave the child
 * list when the frame steps, and the node itself survives.
 */
#include "engine/app/SceneCalls.h"
#include "korvane/presentation/TransformExtension.h"
#include "tests/support/EngineFixture.h"

namespace {

using Korvane::TransformExtension;
using TransformExtensionTest = testsupport::EngineTest;

TEST_F(TransformExtensionTest, DestroysEveryChildAtTheEndOfTheFrame) {
  engine::SceneObject* node = engine::CreateObject("List");
  engine::SceneObject* first = engine::CreateObject("a", node);
  engine::CreateObject("b", first);
  engine::CreateObject("c", node)->SetActive(false);
  engine::Destroy(engine::CreateObject("d", node));  // already on its way out

  TransformExtension::DestroyAllChild(node);
  // The three are a, c and d: b hangs under a, and d still counts although it was destroyed before
  // the call.
  EXPECT_EQ(node->childCount(), 3);  // still there until the frame ends
  EXPECT_TRUE(first->IsDestroyed());
  engine().Step();
  EXPECT_EQ(node->childCount(), 0);
  EXPECT_FALSE(node->IsDestroyed());

  TransformExtension::DestroyAllChild(node);  // no children: nothing happens
  engine().Step();
  EXPECT_EQ(node->childCount(), 0);
}

}  // namespace
