// Checks the game's data file (assets/resources/gde_data.json) against the content rules: every table
// loads without an error, references resolve, levels, offers, prizes and prices are consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/data/data_tables.h"
#include "engine/data/temp_dir.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;
using D = DataTables;

const std::string kFile = std::string(PARKSIM_SOURCE_DIR) + "/assets/resources/gde_data.json";

// Loads the real file once for the whole suite and shares it through static members. The tests
// only read the tables, so they can run in any order.
class GdeDataTest : public ::testing::Test {
protected:
    // The reset comes first because Init would otherwise keep an earlier load. The log lines are
    // copied, since the capture ends with this function. Nothing is asserted here: the first test
    // judges the text, the result and the errors.
    static void SetUpTestSuite() {
        D::ResetForTests();
        text_ = testing::ReadFile(kFile);
        LogCapture log;
        ok_ = D::Init(text_, "gde_data");
        for (const auto& l : log.lines()) errors_.push_back(l.text);
    }
    static void TearDownTestSuite() { D::ResetForTests(); }

    // This reader and those below add a test failure naming row and field when the read fails,
    // then return zero or an empty value. The test goes on, so one missing field can cause further
    // failures after it.
    static int Int(const std::string& row, const char* field) {
        int v = 0;
        EXPECT_TRUE(D::TryGetInt(row, field, v)) << row << "." << field;
        return v;
    }
    static float Float(const std::string& row, const char* field) {
        float v = 0;
        EXPECT_TRUE(D::TryGetFloat(row, field, v)) << row << "." << field;
        return v;
    }
    static bool Bool(const std::string& row, const char* field) {
        bool v = false;
        EXPECT_TRUE(D::TryGetBool(row, field, v)) << row << "." << field;
        return v;
    }
    static std::string String(const std::string& row, const char* field) {
        std::string v;
        EXPECT_TRUE(D::TryGetString(row, field, v)) << row << "." << field;
        return v;
    }
    static std::string Ref(const std::string& row, const char* field) {
        std::string v;
        EXPECT_TRUE(D::TryGetReference(row, field, v)) << row << "." << field;
        return v;
    }
    static Strings Refs(const std::string& row, const char* field) {
        Strings v;
        EXPECT_TRUE(D::TryGetReferenceList(row, field, v)) << row << "." << field;
        return v;
    }
    // Expects a key of UnLockItem, the table whose schema declares itemType.
    static std::string ItemTypeOf(const std::string& unlockItem) { return Ref(unlockItem, "itemType"); }

    static inline std::string text_;
    static inline bool ok_ = false;
    static inline Strings errors_;
};

TEST_F(GdeDataTest, LoadsEveryTableWithoutErrors) {
    // Stops here if the file could not be read, so that the message names the path instead of a
    // parse error.
    ASSERT_FALSE(text_.empty()) << "cannot read " << kFile;
    ASSERT_TRUE(ok_);
    // The streamed text is evaluated only when the check fails, that is when there is at least one
    // error, so front() is never called on an empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    // The names are sorted by byte value, which puts UnLockItem before UnlockType because a
    // capital L comes before a small one.
    EXPECT_EQ(D::GetTableNames(), (Strings{"Car", "Item", "ItemType", "LevelData", "Lottery", "SceneData",
                                            "SpecialOffer", "UnLockItem", "UnlockType", "UserData"}));
}

// Every field the records read is declared with its type, so a record never silently falls back to zero.
TEST_F(GdeDataTest, SchemasDeclareEveryRecordField) {
    // Maps table to field to the exact type text. A field or table that the file has beyond these
    // is not reported here, but a type must match to the letter: "ref" would not do for
    // "ref:Item".
    const std::map<std::string, std::map<std::string, std::string>> required = {
        {"UserData", {{"money", "int"}, {"nowlevel", "int"}, {"nowPipeLevel", "int"}, {"gameOil", "float"},
                      {"MaxOil", "float"}, {"oilAddTime", "float"}, {"emptyTime", "float"}, {"nowcar", "string"},
                      {"nowScene", "string"}, {"nowLoader", "string"}}},
        {"Car", {{"isunlock", "bool"}, {"money", "int"}, {"nowLevel", "int"}, {"upDateMoney", "int"},
                 {"speed", "float"}, {"handl", "float"}, {"speedAdd", "float"}, {"handlAdd", "float"},
                 {"icon", "string"}, {"toshow", "string"}, {"unLockItem", "ref:UnLockItem"},
                 {"temppaint", "ref:Item"}, {"tempwheel", "ref:Item"}, {"nowpaint", "ref:Item"},
                 {"nowwheel", "ref:Item"}, {"paint_list", "list<ref:Item>"}, {"wheel_list", "list<ref:Item>"}}},
        {"Item", {{"isunlock", "bool"}, {"isTexture", "bool"}, {"money", "int"}, {"resouce", "string"},
                  {"icon", "string"}, {"paintcolor", "color"}, {"unLockItem", "ref:UnLockItem"}}},
        {"LevelData", {{"isunlock", "bool"}, {"hadRewarded", "bool"}, {"isCompleted", "bool"}, {"nowStars", "int"},
                       {"money", "int"}, {"Time", "float"}, {"g1st", "float"}, {"g2st", "float"}, {"g3st", "float"},
                       {"showName", "string"}, {"belongscene", "string"}, {"backupRewardItemKey", "string"},
                       {"levelRewardItems", "list<ref:UnLockItem>"}}},
        {"SceneData", {{"isunlock", "bool"}, {"money", "int"}, {"itemSkin", "int"}, {"light", "float"},
                       {"sceneName", "string"}, {"viewImage", "string"}, {"skymat", "string"}, {"info", "string"},
                       {"sceneShowName", "string"}, {"lightColor", "color"}, {"skyColor", "color"},
                       {"unLockItem", "ref:UnLockItem"}}},
        {"UnLockItem", {{"goodCount", "int"}, {"coin", "int"}, {"linkedUnlock", "string"}, {"unlockIcon", "string"},
                        {"info", "string"}, {"unlockType", "ref:UnlockType"}, {"itemType", "ref:ItemType"}}},
        {"SpecialOffer", {{"available", "bool"}, {"showDuration", "int"}, {"normalWaitTime", "int"},
                          {"purchaseWaitTime", "int"}, {"icon", "string"}, {"unLockItem", "ref:UnLockItem"},
                          {"items", "list<ref:UnLockItem>"}}},
        {"Lottery", {{"lotteryListOrder", "int"}, {"repeatbility", "int"}, {"probability", "float"},
                     {"showName", "string"}, {"icon", "string"}, {"backupUnlockItemKey", "string"},
                     {"info", "string"}, {"unLockItem", "ref:UnLockItem"}}},
        {"ItemType", {{"TypeName", "string"}}},
        {"UnlockType", {{"TypeName", "string"}}},
    };
    // Parses the raw text again, because the check is about the declared schema and not about the
    // loaded values.
    const auto doc = nlohmann::json::parse(text_);
    for (const auto& [table, fields] : required) {
        ASSERT_TRUE(doc["tables"].contains(table)) << table;
        const auto& schema = doc["tables"][table]["schema"];
        for (const auto& [field, type] : fields) {
            // The document is const, and indexing a const JSON object with a missing key is not
            // allowed, so presence is asserted before the value is read.
            ASSERT_TRUE(schema.contains(field)) << table << "." << field;
            EXPECT_EQ(schema[field].get<std::string>(), type) << table << "." << field;
        }
    }
}

// Independent of the loader: walks the raw file's schemas and checks each reference names an existing row
// of the declared table, so a reference the loader dropped cannot pass unnoticed.
TEST_F(GdeDataTest, EveryReferenceResolves) {
    const auto doc = nlohmann::json::parse(text_);
    int checked = 0;
    for (const auto& [table, t] : doc["tables"].items()) {
        for (const auto& [field, type] : t["schema"].items()) {
            const std::string ty = type.get<std::string>();
            // True for both "list<ref>" and "list<ref:Table>". Fields of other types are skipped
            // on the next line.
            const bool isList = ty.starts_with("list<ref");
            if (!ty.starts_with("ref") && !isList) continue;
            // Cuts out the table name after the colon, and isList counts as 1 to drop the closing
            // bracket. For "ref:Item" the colon is at 3 of 8 characters, leaving 4 from index 4.
            // For "list<ref:Item>" it is at 8 of 14, leaving 4 from index 9. Both give "Item".
            // Without a colon the target stays empty and any table will do.
            const std::string target = ty.find(':') == std::string::npos
                                           ? ""
                                           : ty.substr(ty.find(':') + 1, ty.size() - ty.find(':') - 1 - isList);
            for (const auto& row : t["rows"]) {
                // A row may leave out a declared field, which is not an error.
                if (!row.contains(field)) continue;
                // A single reference is wrapped in a list of one so that both kinds share the loop
                // below.
                Strings refs = isList ? row[field].get<Strings>() : Strings{row[field].get<std::string>()};
                for (const auto& r : refs) {
                    const std::string where = table + "." + row["key"].get<std::string>() + "." + field + " -> " + r;
                    // The key comes from the raw file and the look-up goes to the loaded tables,
                    // so a row that the loader left out shows up here too.
                    EXPECT_TRUE(D::ExistKey(r)) << where;
                    if (!target.empty()) {
                        EXPECT_EQ(D::TableOf(r), target) << where;
                    }
                    ++checked;
                }
            }
        }
    }
    // Guards against an empty pass: if the walk found no reference fields, the loops above would
    // succeed without checking anything.
    EXPECT_GT(checked, 50);
}

TEST_F(GdeDataTest, TypeTablesNameEveryKind) {
    for (const char* t : {"Vehicle", "Wheel", "Board", "Paint", "Scene", "GameMode", "Stunt", "LotteryChance",
                          "CashPack", "RemoveAd", "Image", "LotteryEmpty"}) {
        EXPECT_EQ(D::TableOf(t), "ItemType") << t;
        // In both type tables the TypeName has to repeat the row key, so either can be used to
        // identify a kind.
        EXPECT_EQ(String(t, "TypeName"), t);
    }
    for (const char* t : {"Coin", "WatchAd", "CoinAndWatchAd", "Tip"}) {
        EXPECT_EQ(D::TableOf(t), "UnlockType") << t;
        EXPECT_EQ(String(t, "TypeName"), t);
    }
    // The row key is written in small letters and belongs to UnLockItem, while the kind it points
    // to is the ItemType row "RemoveAd".
    EXPECT_EQ(D::TableOf("removead"), "UnLockItem");
    EXPECT_EQ(ItemTypeOf("removead"), "RemoveAd");
}

TEST_F(GdeDataTest, LevelsAreContiguousWithFallingStarLimits) {
    const Strings levels = D::GetRowKeys("LevelData");
    const std::map<std::string, std::string> sceneOfPrefix = {{"level", "scene1"}, {"scene2level", "scene2"}};
    std::map<std::string, std::set<int>> numbers;
    for (const auto& key : levels) {
        SCOPED_TRACE(key);
        // Splits behind the last character that is not a digit. "scene2level3" gives the prefix
        // "scene2level" and the number 3, and the 2 inside the name stays in the prefix.
        const auto digits = key.find_last_not_of("0123456789") + 1;  // the trailing level number
        // A key without a trailing number would leave nothing to convert, and std::stoi would
        // throw.
        ASSERT_LT(digits, key.size());
        const std::string prefix = key.substr(0, digits);
        const int n = std::stoi(key.substr(digits));
        // Rebuilding the key catches leading zeros: "level01" would come back as "level1".
        EXPECT_EQ(key, prefix + std::to_string(n));  // decimal, no leading zeros
        numbers[prefix].insert(n);
        // A prefix that is not in the map is still checked for gaps and limits, but is not tied to
        // a scene.
        if (sceneOfPrefix.count(prefix)) {
            EXPECT_EQ(String(key, "belongscene"), sceneOfPrefix.at(prefix));
        }
        const float g1 = Float(key, "g1st"), g2 = Float(key, "g2st"), g3 = Float(key, "g3st");
        // The three limits must fall strictly, so equal neighbours fail as well, and the smallest
        // must stay above 1.
        EXPECT_GT(g1, g2);
        EXPECT_GT(g2, g3);
        EXPECT_GT(g3, 1.f);
        EXPECT_GT(Int(key, "money"), 0);
        EXPECT_EQ(Int(key, "nowStars"), 0);
        Strings rewards;
        D::TryGetReferenceList(key, "levelRewardItems", rewards);
        std::string backup;
        // The backup is optional: a missing or empty value is accepted, but a given one must name
        // an unlock item.
        if (D::TryGetString(key, "backupRewardItemKey", backup) && !backup.empty()) {
            EXPECT_EQ(D::TableOf(backup), "UnLockItem");
        }
    }
    // The numbers are distinct because they sit in a set. If the smallest is 1 and the largest
    // equals the count, there is no gap. For 1, 2, 4 the largest is 4 but the count is 3, so the
    // check fails.
    for (const auto& [prefix, ns] : numbers) {
        EXPECT_EQ(*ns.begin(), 1) << prefix;
        EXPECT_EQ(*ns.rbegin(), static_cast<int>(ns.size())) << prefix << " numbers have a gap";
    }
    // Indexing creates an empty set if no key had this prefix, so that case fails as a size of 0.
    ASSERT_GE(numbers["level"].size(), 3u);
    EXPECT_TRUE(Bool("level1", "isunlock"));
    EXPECT_FALSE(Bool("level2", "isunlock"));
}

TEST_F(GdeDataTest, UserAndCitiesAreConsistent) {
    // The table has a single row, and its key is the same as the table's name.
    ASSERT_EQ(D::GetRowKeys("UserData"), Strings{"UserData"});
    EXPECT_GT(Float("UserData", "MaxOil"), 0.f);
    EXPECT_GT(Float("UserData", "oilAddTime"), 0.f);
    EXPECT_GT(Float("UserData", "emptyTime"), 0.f);
    EXPECT_EQ(String("UserData", "nowScene"), "scene1");
    EXPECT_EQ(Int("UserData", "nowlevel"), 1);
    const std::string loader = String("UserData", "nowLoader");
    // nowLoader and nowcar are declared as plain strings, so the loader does not resolve them as
    // references. These checks make sure that they name cars.
    EXPECT_EQ(D::TableOf(loader), "Car");
    EXPECT_TRUE(Bool(loader, "isunlock"));
    EXPECT_EQ(D::TableOf(String("UserData", "nowcar")), "Car");

    EXPECT_EQ(D::GetRowKeys("SceneData"), (Strings{"scene1", "scene2"}));
    for (const auto& scene : D::GetRowKeys("SceneData")) {
        EXPECT_EQ(String(scene, "sceneName"), scene);
        const std::string item = Ref(scene, "unLockItem");
        // The price is stored both in the scene and in its unlock item, so a change to one needs
        // the same change to the other.
        EXPECT_EQ(Int(scene, "money"), Int(item, "coin")) << scene;
        EXPECT_EQ(ItemTypeOf(item), "Scene");
    }
    EXPECT_TRUE(Bool("scene1", "isunlock"));
}

TEST_F(GdeDataTest, CarsHavePartsAndBadgePricesMatchTheirUnlockItems) {
    const Strings cars = D::GetRowKeys("Car");
    ASSERT_GE(cars.size(), 2u);
    int unlocked = 0;
    for (const auto& car : cars) {
        SCOPED_TRACE(car);
        // Adds 1 for an unlocked car and 0 for a locked one. The check after the loop needs at
        // least one.
        unlocked += Bool(car, "isunlock");
        EXPECT_FALSE(String(car, "toshow").empty());
        const std::string item = Ref(car, "unLockItem");
        EXPECT_EQ(ItemTypeOf(item), "Vehicle");
        EXPECT_EQ(Int(car, "money"), Int(item, "coin"));
        // The upgrade price is shared: every car must repeat the coin value of the one
        // "carupgrade" row.
        EXPECT_EQ(Int(car, "upDateMoney"), Int("carupgrade", "coin"));
        const Strings paints = Refs(car, "paint_list");
        const Strings wheels = Refs(car, "wheel_list");
        ASSERT_FALSE(paints.empty());
        ASSERT_FALSE(wheels.empty());
        auto has = [](const Strings& v, const std::string& k) { return std::find(v.begin(), v.end(), k) != v.end(); };
        // The current and the temporary parts must be among those that the car lists. The current
        // ones must also be unlocked, which is not asked of the temporary ones.
        EXPECT_TRUE(has(paints, Ref(car, "nowpaint")));
        EXPECT_TRUE(has(paints, Ref(car, "temppaint")));
        EXPECT_TRUE(has(wheels, Ref(car, "nowwheel")));
        EXPECT_TRUE(has(wheels, Ref(car, "tempwheel")));
        EXPECT_TRUE(Bool(Ref(car, "nowpaint"), "isunlock"));
        EXPECT_TRUE(Bool(Ref(car, "nowwheel"), "isunlock"));
        // Loops over pointers to the two lists so that the address tells them apart below, where
        // paints must have the item type Paint and wheels the type Wheel.
        for (const Strings* parts : {&paints, &wheels}) {
            for (const auto& part : *parts) {
                const std::string partItem = Ref(part, "unLockItem");
                EXPECT_EQ(Int(part, "money"), Int(partItem, "coin")) << part;
                EXPECT_EQ(ItemTypeOf(partItem), parts == &paints ? "Paint" : "Wheel") << part;
            }
        }
    }
    EXPECT_GE(unlocked, 1);
}

TEST_F(GdeDataTest, UnlockItemsHaveSanePricesAndStock) {
    for (const auto& key : D::GetRowKeys("UnLockItem")) {
        SCOPED_TRACE(key);
        EXPECT_GE(Int(key, "coin"), 0);
        // The lower bound is -1 and not 0, so -1 is an accepted stock value.
        EXPECT_GE(Int(key, "goodCount"), -1);
        EXPECT_EQ(D::TableOf(Ref(key, "unlockType")), "UnlockType");
        std::string linked;
        if (D::TryGetString(key, "linkedUnlock", linked) && !linked.empty()) {
            EXPECT_EQ(D::TableOf(linked), "UnLockItem");
        }
        if (ItemTypeOf(key) == "CashPack") {
            // The text must be the plain decimal form of the coin value: 500 needs "500", without
            // separators or leading zeros.
            EXPECT_EQ(String(key, "info"), std::to_string(Int(key, "coin")));  // prizes pay int(info)
        }
    }
}

TEST_F(GdeDataTest, LevelRewardsHoldOnlyCashPacksAndVehicles) {
    // The reward grant hands out money packs and vehicles only; anything else in a reward list would be lost.
    int rewarded = 0;
    for (const auto& level : D::GetRowKeys("LevelData")) {
        SCOPED_TRACE(level);
        Strings items = Refs(level, "levelRewardItems");
        if (items.empty()) continue;
        ++rewarded;
        std::string backup;
        // A level with rewards must also have a backup, and the backup is held to the same two
        // kinds as the rewards.
        ASSERT_TRUE(D::TryGetString(level, "backupRewardItemKey", backup));
        items.push_back(backup);
        for (const auto& item : items) {
            const std::string type = ItemTypeOf(item);
            EXPECT_TRUE(type == "CashPack" || type == "Vehicle") << item << " is " << type;
        }
    }
    // Makes sure that the loop did not skip every level because of empty lists.
    EXPECT_GT(rewarded, 0);
}

TEST_F(GdeDataTest, OffersAndLotteryFollowTheRules) {
    const Strings offers = D::GetRowKeys("SpecialOffer");
    // The exact count is part of the rule, so adding or removing an offer means changing this
    // number. The same holds for the twelve prizes below.
    EXPECT_EQ(offers.size(), 6u);
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer);
        Strings items = Refs(offer, "items");
        EXPECT_FALSE(items.empty());
        // The offer's own unlock item joins its contents, so both must be cash packs or vehicles.
        items.push_back(Ref(offer, "unLockItem"));
        for (const auto& item : items) {
            const std::string type = ItemTypeOf(item);
            EXPECT_TRUE(type == "CashPack" || type == "Vehicle") << item << " is " << type;
        }
        EXPECT_GT(Int(offer, "showDuration"), 0);
    }

    const Strings prizes = D::GetRowKeys("Lottery");
    EXPECT_EQ(prizes.size(), 12u);
    double weights = 0;
    std::set<int> orders;
    for (const auto& prize : prizes) {
        SCOPED_TRACE(prize);
        const float p = Float(prize, "probability");
        EXPECT_GE(p, 0.f);
        // The probabilities act as weights: none may be negative and their sum must be above zero,
        // but they need not add up to 1.
        weights += p;
        orders.insert(Int(prize, "lotteryListOrder"));
        EXPECT_GE(Int(prize, "repeatbility"), -1);
        const std::string item = Ref(prize, "unLockItem");
        if (ItemTypeOf(item) == "CashPack") {
            // For a cash prize the text must equal that of its unlock item, which the unlock item
            // test ties to the coin value.
            EXPECT_EQ(String(prize, "info"), String(item, "info"));
        }
        std::string backup;
        if (D::TryGetString(prize, "backupUnlockItemKey", backup) && !backup.empty()) {
            EXPECT_EQ(D::TableOf(backup), "UnLockItem");
        }
    }
    EXPECT_GT(weights, 0.0);
    // The set drops repeated values, so equal sizes mean that no two prizes share an order number.
    // Gaps between the numbers are accepted.
    EXPECT_EQ(orders.size(), prizes.size());
}

}  // namespace
}  // namespace engine
