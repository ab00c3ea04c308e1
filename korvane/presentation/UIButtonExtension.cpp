/*
 * Forwards to the button's onClick listeners; the id returned on adding is the handle needed to
 * remove that one handler.
 */
#include "korvane/presentation/UIButtonExtension.h"

namespace Korvane {

engine::ListenerId UIButtonExtension::SetOnClickCallback(const engine::Ref<engine::Button>& button,
                                                         std::function<void()> callback) {
  // Whatever the callback captures by reference has to outlive its place in the listener list.
  return button->onClick.AddListener(std::move(callback));
}

bool UIButtonExtension::RemoveOnClickCallback(const engine::Ref<engine::Button>& button,
                                              engine::ListenerId callback) {
  return button->onClick.RemoveListener(callback);
}

void UIButtonExtension::RemoveAllCallbacks(const engine::Ref<engine::Button>& button) {
  button->onClick.RemoveAllListeners();
}

}  // namespace Korvane
