// Checks the data the game ships with: the three name lists and the perk
// catalogue under assets/. These files are edited by hand, and the loaders
// take them literally (a stray line break becomes an empty name that clients
// can be given, a duplicate perk name cuts the catalogue short), so the
// mistakes are caught here rather than in play.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Role bits of a perk's mask, as the catalogue reads them.
constexpr int kPerk = 1;
constexpr int kIdeal = 2;
constexpr int kLike = 4;
constexpr int kDislike = 8;
constexpr int kHate = 16;

// ctest hands us the repository root; a run straight from the build folder
// falls back to the tree this file was compiled from.
fs::path SourceRoot()
{
    if (const char* dir = std::getenv("MM_SOURCE_DIR"); dir != nullptr && *dir != '\0')
        return fs::path(dir);
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

fs::path AssetRoot() { return SourceRoot() / "assets"; }

bool ReadWholeFile(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Splits exactly as the text-asset reader does: at every line feed, keeping
// empty pieces.
std::vector<std::string> SplitAtLineFeeds(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string TrimBlanks(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// Parses a role mask written as names joined with ", ". Returns -1 with a
// reason when a name is unknown or empty.
int ParseRoleMask(const std::string& text, std::string& problem)
{
    static const std::map<std::string, int> kNames = {
        {"Perk", kPerk},       {"Ideal", kIdeal}, {"Like", kLike},
        {"Dislike", kDislike}, {"Hate", kHate},   {"Default", 31},
        {"Affinity", 30},
    };
    int mask = 0;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const std::string name = TrimBlanks(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        const auto it = kNames.find(name);
        if (it == kNames.end()) {
            problem = name.empty() ? "empty role name in \"" + text + "\""
                                   : "unknown role \"" + name + "\"";
            return -1;
        }
        mask |= it->second;
        if (comma == std::string::npos)
            return mask;
        start = comma + 1;
    }
}

struct AuthoredPerk {
    fs::path file;
    std::string name;      // trimmed, as the catalogue keys it
    std::string category;  // trimmed, as the category set holds it
    int roles = 0;
};

// Loads every perk asset, recording a message naming the file for each one
// that does not have the shape the asset loader expects.
struct PerkCatalogue {
    std::vector<fs::path> files;  // every *.asset.json, loadable or not
    std::vector<AuthoredPerk> perks;
    std::vector<std::string> problems;

    static PerkCatalogue Load(const fs::path& dir)
    {
        PerkCatalogue catalogue;
        auto& files = catalogue.files;
        if (fs::is_directory(dir)) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string fileName = entry.path().filename().string();
                if (fileName.size() > 11 && fileName.ends_with(".asset.json"))
                    files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            catalogue.LoadOne(file);
        return catalogue;
    }

private:
    void Fail(const fs::path& file, const std::string& what)
    {
        problems.push_back(file.filename().string() + ": " + what);
    }

    void LoadOne(const fs::path& file)
    {
        std::string text;
        if (!ReadWholeFile(file, text)) {
            Fail(file, "cannot be read");
            return;
        }
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            Fail(file, std::string("is not valid JSON: ") + e.what());
            return;
        }
        if (!doc.is_object() || doc.size() != 2 || !doc.contains("type") ||
            !doc.contains("fields")) {
            Fail(file, "must be an object with exactly \"type\" and \"fields\"");
            return;
        }
        if (doc["type"] != "PerkAsset") {
            Fail(file, "type is " + doc["type"].dump() + ", expected \"PerkAsset\"");
            return;
        }
        const auto& fields = doc["fields"];
        if (!fields.is_object() || fields.size() != 1 || !fields.contains("perkData") ||
            !fields["perkData"].is_object()) {
            Fail(file, "fields must hold exactly one object, \"perkData\"");
            return;
        }
        const auto& data = fields["perkData"];
        static const std::set<std::string> kKeys = {"perkName", "perkCategory",
                                                    "perkDescription", "perkType"};
        bool shapeOk = true;
        for (const auto& [key, value] : data.items()) {
            if (kKeys.count(key) == 0) {
                Fail(file, "perkData has an unknown field \"" + key + "\"");
                shapeOk = false;
            } else if (!value.is_string()) {
                Fail(file, "perkData." + key + " must be a string");
                shapeOk = false;
            }
        }
        for (const auto& key : kKeys) {
            if (!data.contains(key)) {
                Fail(file, "perkData." + key + " is missing");
                shapeOk = false;
            }
        }
        if (!shapeOk)
            return;

        AuthoredPerk perk;
        perk.file = file;
        perk.name = TrimBlanks(data["perkName"].get<std::string>());
        perk.category = TrimBlanks(data["perkCategory"].get<std::string>());
        if (perk.name.empty())
            Fail(file, "perkName is empty");
        if (perk.category.empty())
            Fail(file, "perkCategory is empty");
        if (TrimBlanks(data["perkDescription"].get<std::string>()).empty())
            Fail(file, "perkDescription is empty");

        // Scenes reference perks by file, so the file must be findable from
        // the name a designer sees.
        std::string expectedStem = perk.name;
        expectedStem.erase(std::remove(expectedStem.begin(), expectedStem.end(), ' '),
                           expectedStem.end());
        const std::string fileName = file.filename().string();
        const std::string stem = fileName.substr(0, fileName.size() - 11);
        if (stem != expectedStem)
            Fail(file, "file should be named " + expectedStem + ".asset.json after perk \"" +
                           perk.name + "\"");

        std::string maskProblem;
        perk.roles = ParseRoleMask(data["perkType"].get<std::string>(), maskProblem);
        if (perk.roles < 0) {
            Fail(file, "perkType: " + maskProblem);
            return;
        }
        perks.push_back(std::move(perk));
    }
};

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += "\n  " + line;
    return out;
}

TEST(AuthoredNames, EachListHasEnoughCleanUniqueNames)
{
    for (const char* file : {"maleName.txt", "femaleName.txt", "surnames.txt"}) {
        SCOPED_TRACE(file);
        const fs::path path = AssetRoot() / "Data" / file;
        std::string text;
        ASSERT_TRUE(ReadWholeFile(path, text)) << path << " cannot be read";

        EXPECT_EQ(text.find('\r'), std::string::npos) << path << " has carriage returns";
        EXPECT_FALSE(!text.empty() && text.back() == '\n')
            << path << " ends with a line break, which the game reads as an empty name";

        const auto names = SplitAtLineFeeds(text);
        EXPECT_GE(names.size(), 80u) << path << " holds too few names";

        std::set<std::string> seen;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            const std::string where = path.string() + " line " + std::to_string(i + 1);
            EXPECT_FALSE(name.empty()) << where << " is empty";
            // Entries are used verbatim, so blanks around a name show up on screen.
            EXPECT_EQ(name, TrimBlanks(name)) << where << " has blanks around \"" << name << "\"";
            EXPECT_EQ(name.find('\t'), std::string::npos) << where << " holds a tab";
            EXPECT_TRUE(seen.insert(name).second) << where << " repeats \"" << name << "\"";
        }
    }
}

TEST(AuthoredPerks, EveryAssetHasThePerkShapeAndAUniqueName)
{
    const auto catalogue = PerkCatalogue::Load(AssetRoot() / "perks");
    EXPECT_TRUE(catalogue.problems.empty()) << "broken perk assets:" << JoinLines(catalogue.problems);
    ASSERT_FALSE(catalogue.perks.empty()) << "no perk assets in " << AssetRoot() / "perks";

    std::map<std::string, fs::path> byName;
    for (const auto& perk : catalogue.perks) {
        const auto [it, added] = byName.emplace(perk.name, perk.file);
        EXPECT_TRUE(added) << perk.file.filename() << " reuses the perk name \"" << perk.name
                           << "\" of " << it->second.filename();
        EXPECT_NE(perk.roles, 0) << perk.file.filename() << " can be used in no role";
    }
}

TEST(AuthoredPerks, EveryCategoryServesAsOwnPerkAndForEachFeeling)
{
    // Broken assets are reported by the shape test; judge the rest here.
    const auto catalogue = PerkCatalogue::Load(AssetRoot() / "perks");

    std::map<std::string, std::vector<const AuthoredPerk*>> byCategory;
    for (const auto& perk : catalogue.perks)
        byCategory[perk.category].push_back(&perk);

    // A client asks for up to five own perks, each from a different category,
    // and feelings of every kind; a category lacking a role leaves gaps and
    // warnings on every new client.
    EXPECT_GE(byCategory.size(), 10u) << "too few perk categories";
    const std::pair<int, const char*> roles[] = {
        {kPerk, "Perk"}, {kIdeal, "Ideal"}, {kLike, "Like"}, {kDislike, "Dislike"}, {kHate, "Hate"}};
    for (const auto& [category, perks] : byCategory) {
        SCOPED_TRACE("category " + category);
        EXPECT_GE(perks.size(), 3u);
        EXPECT_LE(perks.size(), 6u);
        for (const auto& [bit, roleName] : roles) {
            const bool served = std::any_of(perks.begin(), perks.end(),
                                            [bit = bit](const AuthoredPerk* p) { return (p->roles & bit) != 0; });
            EXPECT_TRUE(served) << "no perk of \"" << category << "\" may be used as " << roleName;
        }
    }
}

TEST(AuthoredPerks, IndexListsExactlyThePerkFilesCategoryByCategory)
{
    const fs::path indexPath = AssetRoot() / "perks" / "index.txt";
    std::string text;
    ASSERT_TRUE(ReadWholeFile(indexPath, text)) << indexPath << " cannot be read";
    EXPECT_EQ(text.find('\r'), std::string::npos) << indexPath << " has carriage returns";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // one closing line break is harmless here
    const auto lines = SplitAtLineFeeds(text);

    const auto catalogue = PerkCatalogue::Load(AssetRoot() / "perks");
    const auto PathOf = [](const fs::path& file) {
        const std::string fileName = file.filename().string();
        return "perks/" + fileName.substr(0, fileName.size() - 11);
    };
    // Files that fail to load still count as listed assets; they just have no
    // category to check the order with.
    std::map<std::string, const AuthoredPerk*> byPath;
    for (const auto& file : catalogue.files)
        byPath[PathOf(file)] = nullptr;
    for (const auto& perk : catalogue.perks)
        byPath[PathOf(perk.file)] = &perk;

    std::set<std::string> listed;
    std::vector<std::string> categoryOrder;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = indexPath.string() + " line " + std::to_string(i + 1);
        const std::string& entry = lines[i];
        if (!listed.insert(entry).second) {
            ADD_FAILURE() << where << " lists \"" << entry << "\" twice";
            continue;
        }
        const auto it = byPath.find(entry);
        if (it == byPath.end()) {
            ADD_FAILURE() << where << ": \"" << entry << "\" is not a perk asset";
            continue;
        }
        if (it->second == nullptr)
            continue;
        const std::string& category = it->second->category;
        if (categoryOrder.empty() || categoryOrder.back() != category) {
            EXPECT_EQ(std::find(categoryOrder.begin(), categoryOrder.end(), category), categoryOrder.end())
                << where << ": category \"" << category << "\" resumes after another one";
            categoryOrder.push_back(category);
        }
    }
    for (const auto& [path, perk] : byPath)
        EXPECT_EQ(listed.count(path), 1u) << indexPath << " does not list " << path;
}

}  // namespace
