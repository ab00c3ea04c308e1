#include "engine/platform/headless/HeadlessBackend.h"

#include "engine/ui/UIModule.h"

namespace engine {

void HeadlessBackend::Present(Engine&) {
  // The UI keeps the list until it builds the next one; nothing is copied.
  UIModule* ui = UIModule::Current();
  lastFrame_ = ui ? &ui->frame() : nullptr;
}

}  // namespace engine
