/*
 * Checks how records turn into JSON text and back. A record lists its members in Fields, and the
 * same list serves ToJson and FromJson, so names and order are set in one place. The tests pin the
 * exact text, the tolerance for absent and unknown members, and the refusal of bad or deeply
 * nested input.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/resources/RecordJson.h"

namespace {

// The shape of the player record the game stores.
struct PlayerRecord {
    std::string ID;
    std::string name;
    bool VIP = false;
    std::string DeviceID;
    bool LoginActive = false;
    std::string AvatarIndex;

    // The order of these calls is the order in the written text, and the quoted names are the
    // stored keys. Changing either changes the format that the exact-text test pins.
    void Fields(FieldVisitor& v) {
        Field(v, "ID", ID);
        Field(v, "name", name);
        Field(v, "VIP", VIP);
        Field(v, "DeviceID", DeviceID);
        Field(v, "LoginActive", LoginActive);
        Field(v, "AvatarIndex", AvatarIndex);
    }
};

// Written as its number, so Drill is 1 and Toster is 2 in stored text. Reordering the names would
// change what existing text means.
enum class Kind { None, Drill, Toster };

struct Nested {
    std::string label;
    Kind kind = Kind::None;
    std::vector<int32_t> counts;
    void Fields(FieldVisitor& v) {
        Field(v, "label", label);
        Field(v, "kind", kind);
        Field(v, "counts", counts);
    }
};

struct Catalogue {
    // Must come out as 0.45 and not as the widened double 0.449999988.
    float scale = 0.45f;
    glm::vec3 offset{1.5f, -2.0f, 0.1f};
    std::vector<Nested> items;
    void Fields(FieldVisitor& v) {
        Field(v, "scale", scale);
        Field(v, "offset", offset);
        Field(v, "items", items);
    }
};

TEST(RecordJson, AnEmptyPlayerRecordWritesTheExactText) {
    EXPECT_EQ(
        ToJson(PlayerRecord{}),
        R"({"ID":"","name":"","VIP":false,"DeviceID":"","LoginActive":false,"AvatarIndex":""})");
}

TEST(RecordJson, RoundTripsNestedRecordsListsEnumsAndFloats) {
    Catalogue catalogue;
    catalogue.items = {{"first", Kind::Toster, {1, 2, 3}}, {"ünïcode ı", Kind::Drill, {}}};
    const std::string text = ToJson(catalogue);
    EXPECT_EQ(text, R"({"scale":0.45,"offset":[1.5,-2.0,0.1],"items":[{"label":"first","kind":2,)"
                    R"("counts":[1,2,3]},{"label":"ünïcode ı","kind":1,"counts":[]}]})");
    Catalogue back;
    back.items.clear();
    ASSERT_TRUE(FromJson(text, back));
    // The records have no comparison operator, so writing the result again and comparing the text
    // stands in for one.
    EXPECT_EQ(ToJson(back), text);
}

TEST(RecordJson, ReadingMatchesByNameAndLeavesAbsentMembersAtTheirDefaults) {
    PlayerRecord record;
    ASSERT_TRUE(FromJson(R"({"DeviceID":"abc","unknown":1,"VIP":true})", record));
    EXPECT_EQ(record.DeviceID, "abc");
    EXPECT_TRUE(record.VIP);
    EXPECT_EQ(record.AvatarIndex, "");
}

TEST(RecordJson, InvalidTextIsAnErrorAndLeavesTheTargetUntouched) {
    // In order: empty, not JSON, an array where an object is due, text for a bool, a number for a
    // string, and an object cut off early.
    const char* cases[] = {"", "not json", "[1,2]", R"({"VIP":"yes"})", R"({"ID":5})", "{\"ID\":"};
    for (const char* text : cases) {
        PlayerRecord record;
        record.name = "kept";
        Log::Capture log;
        EXPECT_FALSE(FromJson(text, record, "PlayerData")) << text;
        EXPECT_EQ(record.name, "kept") << text;
        EXPECT_TRUE(log.ContainsError("PlayerData")) << text;
    }
}

TEST(RecordJson, StoredTextNestedTwentyThousandDeepIsRefusedNotACrash) {
    // A parser that recurses once per bracket could run out of stack at this depth, which would
    // end the whole test program.
    const std::string open(20000, '[');
    const std::string close(20000, ']');
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {"{\"ID\": " + open + close + "}", false},
        {open + close, false},
        {"{\"name\": \"" + open + "\"}", true},  // brackets inside a string do not nest
    };
    for (const auto& c : cases) {
        PlayerRecord record;
        Log::Capture log;
        // Prints the first 12 characters on failure, since a text here can be 40,000 brackets
        // long.
        EXPECT_EQ(FromJson(c.text, record, "PlayerData"), c.read) << c.text.substr(0, 12);
        EXPECT_EQ(log.ContainsError("PlayerData"), !c.read);
    }
}

}  // namespace
