/*
 * Loads templates, scenes, data assets and text files that each test writes for itself, then
 * checks the objects made or the exact wording of the errors. Holder has one field of each kind
 * the loader must read, and Note, reached by an asset path, nests a Record inside itself. A type's
 * DeclareFields serves both directions: given a reading visitor it fills the fields, given one
 * made on a Json object it writes them out. Tests that need files add them before asking the
 * engine for anything that names them.
 */
#include "engine/app/SceneCalls.h"
#include "engine/assets/Instantiator.h"
#include "engine/core/Json.h"
#include "engine/scene/Asset.h"
#include "engine/scene/FieldVisitor.h"
#include "tests/support/EngineFixture.h"

namespace {

enum class Mood { Calm = 0, Happy = 1, Grumpy = 2 };
// The values are single bits and All is their sum, 1 + 2 + 4 = 7, so any mix of roles fits in one
// number.
enum class Roles : int32_t { Perk = 1, Ideal = 2, Like = 4, All = 7 };

}  // namespace
// The flag is false for Mood, whose values are alternatives, and true for Roles, whose names may
// be listed together: "Perk, Like" reads as 1 + 4 = 5.
ENGINE_ENUM(Mood, false, Calm, Happy, Grumpy)
ENGINE_ENUM(Roles, true, Perk, Ideal, Like, All)

namespace {

struct Record {
  std::string title;
  // Starts as 7, so a loaded value of 5 can only have come from the file.
  Roles roles = Roles::All;
  void DeclareFields(engine::FieldVisitor& v) {
    v.Field("title", title);
    v.Field("roles", roles);
  }
};

class Note : public engine::DataAsset {
  ENGINE_TYPE(Note, "test.Note")
 public:
  Record record;
  void DeclareFields(engine::FieldVisitor& v) override { v.Field("record", record); }
};

// Has no fields; it exists so that references have a component type to look for on the object they
// name.
class Target : public engine::Component {
  ENGINE_TYPE(Target, "test.Target")
};

class Holder : public engine::Component {
  ENGINE_TYPE(Holder, "test.Holder")
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  // Keeps keys in the order they were inserted, which the tests rely on.
  engine::OrderedMap<std::string, int> scores;
  // In JSON a map keyed by an enum is a list of [key, value] pairs, while one keyed by strings is
  // a plain record.
  engine::OrderedMap<Mood, std::string> moodNames;
  // The file names an object by path; the reference ends up at the Target component on that
  // object, whereas the next field refers to the object itself.
  engine::Ref<Target> target;
  engine::Ref<engine::SceneObject> object;
  std::vector<engine::Ref<Target>> targets;
  // Points at an asset that all instances share, unlike the references above, which differ for
  // each instance.
  Note* note = nullptr;

  // The order here shows in the error test: problems with count, mood and note are reported in the
  // order declared, so moving a line changes the expected list.
  void DeclareFields(engine::FieldVisitor& v) override {
    Component::DeclareFields(v);
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("mood", mood);
    v.Field("numbers", numbers);
    v.Field("scores", scores);
    v.Field("moodNames", moodNames);
    v.Field("target", target);
    v.Field("object", object);
    v.Field("targets", targets);
    v.Field("note", note);
  }
};

class LoaderTest : public testsupport::EngineTest {};

// Values are picked so that defaults or sorted keys would fail: "b" is written before "a", and
// Happy (1) before Calm (0).
TEST_F(LoaderTest, TemplateWithReferencesByPathAndIndex) {
  AddFile("notes/first.asset.json",
          R"({"type": "test.Note", "fields": {"record": {"title": "Hi", "roles": "Perk, Like"}}})");
  AddFile("templates/Row.template.json",
          R"({"name": "Row", "components": [{"type": "test.Target"}], "children": [{"name": "label"}]})");
  // Two children share the name Slot, so "Slot" means the first and "Slot[1]", counted from zero,
  // the second. Only the second has an Inner child. The third child comes from the Row template
  // and is found under that template's name.
  AddFile("templates/Card.template.json", R"({
    "name": "Card",
    "components": [{"type": "test.Holder", "fields": {
      "count": 3, "speed": 1.5, "label": "hello", "mood": "Grumpy", "numbers": [1, 2],
      "scores": {"b": 2, "a": 1}, "moodNames": [["Happy", "yay"], ["Calm", "ok"]],
      "target": {"ref": "Slot[1]"}, "object": {"ref": "Slot[1]/Inner"},
      "targets": [{"ref": "Slot"}, {"ref": "Row/."}, {"ref": "Row"}],
      "note": {"asset": "notes/first"}}}],
    "children": [
      {"name": "Slot", "components": [{"type": "test.Target"}]},
      {"name": "Slot", "components": [{"type": "test.Target"}], "children": [{"name": "Inner"}]},
      {"template": "Row"}
    ]})");
  engine::SceneObject* card = engine::Instantiate("Card");
  ASSERT_NE(card, nullptr);
  auto* h = card->GetComponent<Holder>();
  // Asserted rather than expected, since every line below reads through this pointer.
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->label, "hello");
  EXPECT_EQ(h->mood, Mood::Grumpy);
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(h->scores.keys(), (std::vector<std::string>{"b", "a"}));  // authored order
  EXPECT_EQ(h->moodNames.keys(), (std::vector<Mood>{Mood::Happy, Mood::Calm}));
  // Child 1 is the second Slot; landing on child 0 would mean that the index in the path was
  // ignored.
  EXPECT_EQ(h->target.get(), card->GetChild(1)->GetComponent<Target>());
  EXPECT_EQ(h->object.get(), card->Find("Slot[1]/Inner"));
  ASSERT_EQ(h->targets.size(), 3u);
  EXPECT_EQ(h->targets[0].get(), card->GetChild(0)->GetComponent<Target>());
  EXPECT_EQ(h->targets[2].get(), card->Find("Row")->GetComponent<Target>());
  ASSERT_NE(h->note, nullptr);
  EXPECT_EQ(h->note->record.title, "Hi");
  // Perk (1) and Like (4) together, a value with no name of its own in the enum.
  EXPECT_EQ(h->note->record.roles, Roles(5));
  // A second instance resolves to its own objects.
  engine::SceneObject* other = engine::Instantiate("Card");
  // Compared with the other card's own child, so a reference that still pointed into the first
  // card would fail.
  EXPECT_EQ(other->GetComponent<Holder>()->target.get(), other->GetChild(1)->GetComponent<Target>());
  EXPECT_EQ(other->GetComponent<Holder>()->note, h->note);  // assets are loaded once
}

// One load gathers every problem instead of stopping at the first, and still makes nothing.
TEST_F(LoaderTest, EveryErrorIsCollectedWithFileObjectPathAndField) {
  AddFile("templates/Bad.template.json", R"({
    "name": "Bad",
    "components": [{"type": "test.Holder", "fields": {
      "count": "three", "mood": "Sleepy", "bogus": 1, "target": {"ref": "Nowhere"},
      "note": {"asset": "notes/missing"}}}],
    "children": [{"name": "Child", "components": [{"type": "test.Unknown"}], "colour": "red"}]})");
  std::vector<std::string> errors;
  engine::SceneObject* made = engine::Instantiator::Instantiate(engine().resources(), "Bad", nullptr, &errors);
  EXPECT_EQ(made, nullptr);
  // A failed load must leave no half-built object among the world's roots.
  EXPECT_TRUE(world().roots().empty());
  // The whole list is compared, so order counts: declared fields, then unknown ones, then the
  // child. The bad reference comes last, though target is declared before note, because paths are
  // looked up after the tree has been walked. A "-" stands where the problem lies with the object
  // itself and not with a component.
  std::vector<std::string> expected = {
      "templates/Bad.template.json: Bad: test.Holder.count: expected a whole number, got a string",
      "templates/Bad.template.json: Bad: test.Holder.mood: 'Sleepy' is not a Mood",
      "templates/Bad.template.json: Bad: test.Holder.note: no asset at 'notes/missing'",
      "templates/Bad.template.json: Bad: test.Holder.bogus: unknown field",
      "templates/Bad.template.json: Bad/Child: -: unknown key 'colour'",
      "templates/Bad.template.json: Bad/Child: components[0]: unknown component type 'test.Unknown'",
      "templates/Bad.template.json: Bad: test.Holder.target: no object at path 'Nowhere'",
  };
  EXPECT_EQ(errors, expected);
}

TEST_F(LoaderTest, BrokenFilesAndMissingTemplates) {
  AddFile("templates/Broken.template.json", "{ \"name\": ");
  AddFile("notes/bad.asset.json", R"({"type": "test.Nope", "fields": {}})");
  std::vector<std::string> errors;
  EXPECT_EQ(engine::Instantiator::Instantiate(engine().resources(), "Broken", nullptr, &errors), nullptr);
  EXPECT_EQ(engine::Instantiator::Instantiate(engine().resources(), "Absent", nullptr, &errors), nullptr);
  // Both calls add to the same list, so the second must not wipe out what the first reported.
  ASSERT_EQ(errors.size(), 2u);
  // Searching backwards from position 0 can match only at the start, which leaves the parser's own
  // wording after the prefix free to vary.
  EXPECT_EQ(errors[0].rfind("templates/Broken.template.json: not valid JSON", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], "no template named 'Absent'");
  std::string problem;
  EXPECT_EQ(engine().resources().LoadAsset("notes/bad", &problem), nullptr);
  EXPECT_EQ(problem, "notes/bad.asset.json: unknown data asset type 'test.Nope'");
  EXPECT_FALSE(engine().LoadScene("Nothing"));
}

// Nesting deeper than any asset needs is refused with the file named, before
// a loader that walks it recursively runs out of stack; brackets inside
// strings are text, not nesting.
TEST_F(LoaderTest, JsonNestedTooDeeplyIsRefusedNamingTheFile) {
  // For example, nested(3) gives "[[[]]]".
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Objects within objects, ten thousand deep.
  std::string objects = R"({"name": "Deep", "components": []})";
  // Each round adds two levels, a record and its children list, so the result is some twenty
  // thousand levels deep.
  for (int i = 0; i < 10000; ++i) objects = R"({"name": "Deep", "children": [)" + objects + "]}";
  AddFile("templates/Deep.template.json", objects);
  // The brackets alone use up the limit exactly; the record around them is the one level too many.
  AddFile("scenes/Deep.scene.json", R"({"roots": )" + nested(engine::ResourceStore::kMaxJsonDepth) + "}");
  AddFile("Sprites/deep.atlas.json", nested(5000));
  const std::string brackets(100000, '[');
  AddFile("templates/Brackets.template.json", R"({"name": ")" + brackets + R"(", "components": []})");

  std::vector<std::string> errors;
  EXPECT_EQ(engine::Instantiator::Instantiate(engine().resources(), "Deep", nullptr, &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "templates/Deep.template.json: nested deeper than 256 levels of lists and records");
  // Errors are appended, so the list is emptied before errors[0] is read again.
  errors.clear();
  EXPECT_FALSE(engine().LoadScene("Deep", &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("scenes/Deep.scene.json: nested deeper than 256 levels"), std::string::npos) << errors[0];
  std::string problem;
  EXPECT_EQ(engine().resources().LoadAsset("Sprites/deep", &problem), nullptr);
  EXPECT_NE(problem.find("Sprites/deep.atlas.json: nested deeper than 256 levels"), std::string::npos) << problem;

  errors.clear();
  engine::SceneObject* made = engine::Instantiator::Instantiate(engine().resources(), "Brackets", nullptr, &errors);
  // The list may be empty even on failure, so front() is called only when there is something in
  // it.
  ASSERT_NE(made, nullptr) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(made->name(), brackets);
}

TEST_F(LoaderTest, TextResourcesByPathWithoutExtension) {
  AddFile("Data/names.txt", "Anna\r\nBert");
  // The bytes come back untouched, with the carriage return still in place.
  EXPECT_EQ(engine().resources().LoadText("Data/names").bytes, "Anna\r\nBert");
  engine::FileRead none = engine().resources().LoadText("Data/none");
  EXPECT_TRUE(none.missing());
  EXPECT_EQ(none.problem, "Data/none.txt: no such file");
}

// A writing visitor needs no scene or file: a Holder on the stack is enough, and its enum goes out
// by name, not number.
TEST_F(LoaderTest, FieldsWriteBackAsTheyAreRead) {
  Holder h;
  h.count = 7;
  h.mood = Mood::Happy;
  h.scores.insert("z", 1);
  engine::Json out = engine::Json::object();
  engine::FieldVisitor writer(out);
  h.DeclareFields(writer);
  EXPECT_EQ(out["count"], 7);
  EXPECT_EQ(out["mood"], "Happy");
  EXPECT_EQ(out["scores"]["z"], 1);
}

}  // namespace
