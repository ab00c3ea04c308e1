#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIImage.h"
#include "game/ClientInfo.h"

// How many more days a client will wait: a bar filled to the client's
// satisfaction out of the starting satisfaction, in the warning colour when
// one more day of waiting would send the client away. Its image carries the
// same as words ("patience 2 of 6") for the text mode. Outside a game there
// is no patience to show, and the meter hides.
class PatienceMeter : public engine::Component {
  ENGINE_TYPE(PatienceMeter, "PatienceMeter")

 public:
  // Editor-set.
  engine::Ref<engine::UIImage> fill;
  engine::Color calmColor = engine::Color::FromHex("#3FB37F").value();
  engine::Color warningColor = engine::Color::FromHex("#D9534F").value();

  void DeclareFields(engine::FieldVisitor& v) override;

  void Show(const ClientInfo& clientInfo);
  // Whether the client walks out unless someone sees to them today.
  static bool LeavesTomorrow(const ClientInfo& clientInfo) { return clientInfo.satisfactionPoint <= 1; }
};
