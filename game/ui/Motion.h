#pragma once

#include <string>
#include <string_view>

namespace engine {
class Animator;
}

// How the screens move, decided here and nowhere else. An effect is a clip
// of an animator, named for what it means ("celebrate"); beside it the
// template has the same effect as a fade alone ("celebrateFade"). With
// reduced motion every effect plays its fade, and numbers jump to their
// new value instead of counting to it. The popup card's open and close stay
// as they are: they are a scale of a few percent and a fade.
namespace Motion {

bool Reduced();
void SetReduced(bool reduced);
// Reduced when the player's setting asks for it; the game calls it at start
// and after every change to the setting.
void FollowSettings();

// The clip an effect plays now: the effect, or its fade.
std::string ClipFor(std::string_view effect);
// Starts the effect on the animator; false when it has no such clip or is
// inactive.
bool Play(engine::Animator& animator, std::string_view effect);
// How long a shown number takes to count to a new value; 0 is at once.
float CountSeconds();

}  // namespace Motion
