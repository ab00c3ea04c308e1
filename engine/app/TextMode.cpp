#include "engine/app/TextMode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

// Long enough for the card animations to finish.
constexpr double kSettleSeconds = 0.5;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Reading order: rows from the top (a little tolerance for labels that sit
// a few pixels apart on one line), then left to right.
bool ReadsBefore(const Rect& a, const Rect& b) {
  float rowA = std::floor(a.y / 12.0f), rowB = std::floor(b.y / 12.0f);
  if (rowA != rowB) return rowA < rowB;
  return a.x < b.x;
}

bool IsInside(const SceneObject* object, const SceneObject* ancestor) {
  return object == ancestor || object->IsChildOf(ancestor);
}

}  // namespace

std::string TextMode::LabelOf(Button* button) {
  for (Text* label : button->sceneObject()->GetComponentsInChildren<Text>()) {
    std::string text = Trim(label->text);
    if (label->enabled() && !text.empty()) {
      std::replace(text.begin(), text.end(), '\n', ' ');
      return text;
    }
  }
  return button->sceneObject()->name();
}

std::string TextMode::AltTextsOf(Button* button) {
  std::string out;
  for (UIImage* image : button->sceneObject()->GetComponentsInChildren<UIImage>())
    if (image->enabled() && image->sceneObject()->activeInHierarchy() && !image->altText.empty())
      out += " (" + image->altText + ")";
  return out;
}

std::vector<Button*> TextMode::PressableButtons() {
  std::vector<Button*> out;
  UIModule* ui = UIModule::Current();
  if (!ui) return out;
  for (Button* b : ui->VisibleButtons()) {
    Rect r = ui->VisibleRectOf(b->sceneObject());
    Graphic* hit = ui->Raycast(r.center());
    // Covered by something in front (a backdrop): a finger cannot reach it.
    if (!hit || !IsInside(hit->sceneObject(), b->sceneObject())) continue;
    out.push_back(b);
  }
  std::stable_sort(out.begin(), out.end(), [ui](Button* a, Button* b) {
    return ReadsBefore(ui->VisibleRectOf(a->sceneObject()), ui->VisibleRectOf(b->sceneObject()));
  });
  return out;
}

std::string TextMode::Describe() {
  UIModule* ui = UIModule::Current();
  if (!ui) return "";
  const DrawList& frame = ui->frame();
  std::vector<const DrawnElement*> texts;
  for (const DrawnElement& e : frame.elements)
    if (e.kind == DrawnElement::Kind::Text && !e.visibleRect().empty() && !Trim(e.text).empty()) texts.push_back(&e);
  std::stable_sort(texts.begin(), texts.end(),
                   [](const DrawnElement* a, const DrawnElement* b) { return ReadsBefore(a->visibleRect(), b->visibleRect()); });

  std::vector<Button*> buttons = PressableButtons();
  // Button labels are listed with the buttons, not twice.
  auto isButtonLabel = [&](const DrawnElement* e) {
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e->objectId));
    if (!object) return false;
    for (Button* b : buttons)
      if (IsInside(object, b->sceneObject())) return true;
    return false;
  };

  std::string out = "\n----------------------------------------\n";
  for (const DrawnElement* e : texts) {
    if (isButtonLabel(e)) continue;
    std::string text = Trim(e->text);
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::replace(line.begin(), line.end(), '\t', ' ');
      out += "  " + line + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  out += "\n";
  if (buttons.empty()) {
    out += "(nothing to press)\n";
  } else {
    for (size_t i = 0; i < buttons.size(); ++i) out += "  [" + std::to_string(i + 1) + "] " + LabelOf(buttons[i]) + AltTextsOf(buttons[i]) + "\n";
  }
  return out;
}

void TextMode::Press(Engine& engine, Button* button) {
  AutomationScript::Tap(engine, UIModule::Current()->VisibleRectOf(button->sceneObject()).center());
  if (!engine.quitRequested()) engine.RunFor(kSettleSeconds);
}

int TextMode::Run(Engine& engine, std::istream& in, std::ostream& out) {
  engine.RunFor(kSettleSeconds);
  out << Describe();
  std::string line;
  while (!engine.quitRequested()) {
    out << "Press a number or type a button's label (end of input quits): " << std::flush;
    if (!std::getline(in, line)) {
      out << "\n";
      return 0;
    }
    std::string choice = Trim(line);
    if (choice.empty()) {
      out << Describe();
      continue;
    }
    std::vector<Button*> buttons = PressableButtons();
    Button* chosen = nullptr;
    bool number = !choice.empty() && std::all_of(choice.begin(), choice.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (number) {
      size_t n = choice.size() > 6 ? 0 : size_t(std::stoul(choice));
      if (n >= 1 && n <= buttons.size()) chosen = buttons[n - 1];
    } else {
      for (Button* b : buttons)
        if (Lower(LabelOf(b)) == Lower(choice)) {
          chosen = b;
          break;
        }
    }
    if (!chosen) {
      out << "There is no button '" << choice << "' here.\n";
      continue;
    }
    Press(engine, chosen);
    if (engine.quitRequested()) break;
    out << Describe();
  }
  return 0;
}

}  // namespace engine
