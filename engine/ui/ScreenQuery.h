#pragma once

#include <string>
#include <vector>

#include "engine/render/Rect.h"

namespace engine {

class Button;
class ScrollRect;
class SceneObject;
class Slider;
class Text;
class UIModule;

// What the running UI's last frame offers a player, asked the same way by
// everything that plays or reads the game without eyes on the canvas: the
// text mode, scripts, the monkey, keyboard focus and the browser's mirror
// for screen readers. One definition of "a finger can reach it" and of
// "hidden behind the screen in front", so none of them disagree.
class ScreenQuery {
 public:
  // Something that can be pressed, with the scrolling list it is an item
  // of (nullptr: none).
  struct Pressable {
    Button* button = nullptr;
    ScrollRect* list = nullptr;
  };
  // A text a player can see, as read out, with where it is read; a passing
  // note's (Text::readOnce) with the id of its object.
  struct Reading {
    std::string text;
    Rect at;
    int readOnceId = 0;
  };

  // A finger at the middle of the object's visible rectangle reaches it:
  // nothing in front (a popup's backdrop, a sheet) takes the touch.
  static bool Reachable(const SceneObject* object);
  static bool Reachable(const UIModule& ui, const SceneObject* object);
  // Whether text or image element `element` of the last frame is hidden
  // behind the screen in front: something later drawn over its middle is
  // mostly opaque, or takes a finger's touch there.
  static bool Covered(size_t element);

  // Buttons visible, interactable and reachable, in reading order.
  static std::vector<Button*> ReachableButtons();
  // What can be pressed, in reading order, with each scrolling list in
  // sight given whole where its first reachable item is: its items also
  // where scrolled out of view (a player could scroll to them).
  static std::vector<Pressable> Pressables();
  // Visible, interactable sliders a finger reaches, in reading order.
  static std::vector<Slider*> ReachableSliders();
  // What keyboard focus moves through: the pressables, with each
  // reachable slider in its place in reading order.
  static std::vector<SceneObject*> FocusOrder();
  // The texts a player can see, in reading order, leaving out the labels of
  // the pressables given (they are read with their buttons); a scrolling
  // list in sight comes whole, its texts scrolled out of view included.
  static std::vector<Reading> Texts(const std::vector<Pressable>& pressables);

  // Reading order: rows from the top, then left to right.
  static bool ReadsBefore(const Rect& a, const Rect& b);
  // The text a button is called by: its first text with something to say,
  // on one line; its object's name when it has none.
  static std::string LabelOf(Button* button);
  // What a button shows besides its label, in its order: its other texts
  // (a card's "27/F", a partner's "Not their type") and the words of its
  // pictures (a meter's "patience 2 of 6"), each in brackets after a blank;
  // "" when it has none.
  static std::string ExtrasOf(Button* button);
  // A slider's name as offered: its object's name without "Slider", lower
  // case ("volumeSlider" is "volume").
  static std::string NameOf(Slider* slider);
  // The scrolling list an object is part of the content of, if any.
  static ScrollRect* ListOf(const SceneObject* item);
  // Every item of a list that can be pressed, in the list's order, also
  // those scrolled out of view.
  static std::vector<Button*> ItemsOf(ScrollRect* list);
  // Scrolls the list so that the item lies inside its viewport.
  static void ScrollIntoView(ScrollRect* list, Button* item);
};

}  // namespace engine
