#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ClientInfo.h"

// How many more days a client will wait: a bar filled to the client's
// satisfaction out of the starting satisfaction, in the warning colour when
// one more day of waiting would send the client away, and the days in
// words beside it ("2 days"; "Last day!" on that day, so it is told by more
// than colour). Its image carries the same for the text mode ("patience 2
// of 6"). Outside a game there is no patience to show, and the meter hides.
class PatienceMeter : public engine::Component {
  ENGINE_TYPE(PatienceMeter, "PatienceMeter")

 public:
  // Editor-set.
  engine::Ref<engine::UIImage> fill;
  // Optional, editor-set: the days in words, beside the bar; hidden with it.
  engine::Ref<engine::Text> daysText;
  engine::Color calmColor = engine::Color::FromHex("#3FB37F").value();
  engine::Color warningColor = engine::Color::FromHex("#D9534F").value();
  // The days' words: ink, and the failure ink on the last day.
  engine::Color daysTextColor = engine::Color::FromHex("#7A6A7F").value();
  engine::Color lastDayTextColor = engine::Color::FromHex("#B8322E").value();

  void DeclareFields(engine::FieldVisitor& v) override;

  void Show(const ClientInfo& clientInfo);
  // "3 days", "2 days", "Last day!".
  static std::string DaysLine(const ClientInfo& clientInfo);
  // Whether the client walks out unless someone sees to them today.
  static bool LeavesTomorrow(const ClientInfo& clientInfo) { return clientInfo.satisfactionPoint <= 1; }
};
