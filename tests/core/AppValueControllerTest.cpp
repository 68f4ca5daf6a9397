/*
 * Tests the controller that holds the balances, the keys and the player record, and that switches
 * scenes. Most cases set the value in memory and the one in the store separately, act, and then
 * compare both, because the two can differ and the store is the one that counts. The later fixture
 * adds a small scene list and a loading overlay, to follow a scene change that works and two that
 * fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/AppValueController.h"
#include "core/ManagerFixture.h"
#include "platform/base/Log.h"
#include "platform/resources/SceneLoader.h"
#include "ui/UILoading.h"

namespace {

// 2147483647, the highest balance a 32-bit signed integer can hold.
constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

class AppValueControllerTest : public ManagerFixture {
protected:
    // Runs while the test object is being constructed, before SetUp, so the base fixture must have
    // its world ready in its own constructor.
    AppValueController& values = Add<AppValueController>("AppValueController");
};

}  // namespace

TEST_F(AppValueControllerTest, BalanceChangesStayWithinZeroAndThe32BitRange) {
    struct Case {
        int32_t balance;
        // Negative for a price, positive for a credit.
        int fee;
        bool accepted;
        int32_t after;
    };
    const Case cases[] = {
        {100, -100, true, 0},     // exactly to zero is allowed
        {100, -101, false, 100},  // below zero is refused
        {100, 250, true, 350},    // a credit
        {0, 0, true, 0},
        {kLargest - 5, 5, true, kLargest},
        {kLargest - 5, 6, false, kLargest - 5},  // would wrap round to a negative balance
        {kLargest, kLargest, false, kLargest},
    };
    // The same rules hold for coins and for gold, each on its own key.
    struct Currency {
        const char* key;
        // Returns a reference, so the loop can set the balance through it as well as read it.
        std::function<int32_t&()> balance;
        std::function<bool(int)> change;
    };
    const Currency currencies[] = {
        {"MONEY", [&]() -> int32_t& { return values.MONEY; },
         [&](int fee) { return values.GameMoneyEconomy(fee); }},
        {"GOLD", [&]() -> int32_t& { return values.GOLD; },
         [&](int fee) { return values.GameGoldEconomy(fee); }},
    };
    for (const Currency& currency : currencies) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(currency.key) + " " + std::to_string(c.balance) + " " +
                         std::to_string(c.fee));
            currency.balance() = c.balance;
            // Memory and store start out equal here; the next test covers the case where they
            // differ.
            store->SetInt(currency.key, c.balance);
            EXPECT_EQ(currency.change(c.fee), c.accepted);
            EXPECT_EQ(currency.balance(), c.after);
            // A refused change must leave the store untouched too, not just the value in memory.
            EXPECT_EQ(store->GetInt(currency.key), c.after);
        }
    }
}

// Memory says 10 and the store says 40. A credit of 5 must give 45, so the sum starts from the
// store; starting from memory would give 15.
TEST_F(AppValueControllerTest, ACreditAddsToTheStoredBalance) {
    values.MONEY = 10;
    store->SetInt("MONEY", 40);
    EXPECT_TRUE(values.GameMoneyEconomy(5));
    EXPECT_EQ(values.MONEY, 45);
    EXPECT_EQ(store->GetInt("MONEY"), 45);
}

TEST_F(AppValueControllerTest, TheBuyTestReloadsTheStoredBalanceAndStoresNothing) {
    // The two sides of the limit: 500 - 500 leaves exactly 0 and passes, while 499 - 500 would
    // leave -1 and fails. The balance in memory is replaced by the stored one in both cases.
    for (int32_t stored : {500, 499}) {
        SCOPED_TRACE(stored);
        values.MONEY = 100000;  // memory out of date: the test must use storage
        store->SetInt("MONEY", stored);
        EXPECT_EQ(values.GameMoneyEconomyIsEnoughMoneyForBuy(-500), stored == 500);
        EXPECT_EQ(values.MONEY, stored);
        EXPECT_EQ(store->GetInt("MONEY"), stored);
    }
    store->SetInt("GOLD", 3);
    EXPECT_TRUE(values.GameGoldEconomyIsEnoughGoldForBuy(-3));
    EXPECT_FALSE(values.GameGoldEconomyIsEnoughGoldForBuy(-4));
    EXPECT_EQ(values.GOLD, 3);
}

TEST_F(AppValueControllerTest, KeyCountIsStoredAndCappedAtThree) {
    struct Case {
        int32_t keyCount;
        int32_t stored;
    };
    // One value above the cap, one on it and two below. The cap must reach the member as well as
    // the store: 5 becomes 3 in both.
    for (const Case& c : {Case{5, 3}, Case{3, 3}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.keyCount);
        values.KeyCount = c.keyCount;
        values.KeyCountSave();
        EXPECT_EQ(store->GetInt("Key"), c.stored);
        EXPECT_EQ(values.KeyCount, c.stored);
    }
}

TEST_F(AppValueControllerTest, TheFirstRunStoresThePlayerRecordWithTheDeviceIdentifier) {
    // Set before the first frame, which writes the record, so the stored text shows that
    // configured values are kept.
    values.playerData.name = "configured";
    Step();
    const std::string device = world->Subsystem<DeviceIdentity>().UniqueIdentifier();
    // The fallback text would also match itself below, so the test insists on a real identifier
    // first.
    ASSERT_NE(device, "unknown");
    EXPECT_EQ(values.playerData.DeviceID, device);
    // The avatar index stays empty on a first run. Only a record read back from the store has an
    // empty one replaced by "0", as the next test shows.
    EXPECT_EQ(store->GetString("PlayerData"),
              R"({"ID":"","name":"configured","VIP":false,"DeviceID":")" + device +
                  R"(","LoginActive":false,"AvatarIndex":""})");
}

// A readable record keeps its members and gets the current device identifier in place of the old
// one, and a missing or empty avatar index becomes "0". An unreadable record, or one with a member
// of the wrong type, is replaced whole and logged as an error.
TEST_F(AppValueControllerTest, StoredPlayerRecordsAreReadRepairedOrReplaced) {
    const std::string device = world->Subsystem<DeviceIdentity>().UniqueIdentifier();
    struct Case {
        const char* name;
        const char* stored;
        const char* expected;  // with DEVICE standing for the device identifier
        bool error;
    };
    const Case cases[] = {
        {"complete record kept",
         R"({"ID":"p1","name":"Ada","VIP":true,"DeviceID":"old","LoginActive":true,"AvatarIndex":"4"})",
         R"({"ID":"p1","name":"Ada","VIP":true,"DeviceID":"DEVICE","LoginActive":true,"AvatarIndex":"4"})",
         false},
        {"missing avatar filled in",
         R"({"ID":"p2","name":"Bo","VIP":true,"DeviceID":"old","LoginActive":false})",
         R"({"ID":"p2","name":"Bo","VIP":true,"DeviceID":"DEVICE","LoginActive":false,"AvatarIndex":"0"})",
         false},
        {"empty avatar filled in", R"({"name":"Cy","AvatarIndex":""})",
         R"({"ID":"","name":"Cy","VIP":false,"DeviceID":"DEVICE","LoginActive":false,"AvatarIndex":"0"})",
         false},
        {"not JSON: a fresh record", "{\"ID\":\"p3\",",
         R"({"ID":"","name":"","VIP":false,"DeviceID":"DEVICE","LoginActive":false,"AvatarIndex":""})",
         true},
        {"wrong member type: a fresh record", R"({"VIP":"yes"})",
         R"({"ID":"","name":"","VIP":false,"DeviceID":"DEVICE","LoginActive":false,"AvatarIndex":""})",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case loaded, so that members absent from this record cannot be
        // filled from it.
        values.playerData = PlayerData{};
        store->SetString("PlayerData", c.stored);
        Log::Capture log;
        values.PlayerDataSave(true);
        std::string expected = c.expected;
        // The search is case-sensitive, so it passes over the key DeviceID and finds the
        // placeholder; 6 is the placeholder's length. Each expected record has to contain it, or
        // find would return npos and replace would throw.
        expected.replace(expected.find("DEVICE"), 6, device);
        EXPECT_EQ(store->GetString("PlayerData"), expected);
        EXPECT_EQ(log.ContainsError("PlayerData"), c.error);
    }
}

TEST_F(AppValueControllerTest, WithoutADeviceIdentifierTheRecordSaysUnknown) {
    // On Linux, /proc accepts no new files or directories, so an identifier cannot be saved there.
    world->Subsystem<DeviceIdentity>().SetDataDirectory("/proc/stagestrike-cannot-write-here");
    values.PlayerDataSave(true);
    EXPECT_EQ(values.playerData.DeviceID, "unknown");
}

// No frame runs between adding the second controller and the checks, so it must give way as soon
// as it is added. Its object is marked for destruction but can still be asked.
TEST_F(AppValueControllerTest, ASecondControllerRemovesItself) {
    AppValueController& second = Add<AppValueController>("Duplicate");
    EXPECT_EQ(AppValueController::Instance.Get(), &values);
    EXPECT_TRUE(second.Object().IsBeingDestroyed());
    EXPECT_TRUE(values.Object().SurvivesSceneChange());
}

namespace {

// A scene list of two scenes in an asset folder of the test's own.
class SceneLoadTest : public AppValueControllerTest {
protected:
    // The base class has already added the controller when this runs. Scene index 0 is First and 1
    // is Second. The container starts hidden, so finding it active later shows that a scene change
    // covered the screen.
    SceneLoadTest() {
        assets.Write("Scenes/SceneList", ".json", R"(["Scenes/First", "Scenes/Second"])");
        assets.Write("Scenes/First", ".json", R"({"name": "First"})");
        assets.Write("Scenes/Second", ".json", R"({"name": "Second"})");
        SceneObject& overlay = Create("Loading");
        loading = &overlay.AddComponent<UILoading>();
        container = &Create("Container", &overlay);
        loading->UILoadingContainer = container;
        container->SetActive(false);
    }
    AssetFolder assets;
    UILoading* loading = nullptr;
    SceneObject* container = nullptr;
};

}  // namespace

TEST_F(SceneLoadTest, TheLoadingBarTargetClimbsToHalfAndTheControllerSurvives) {
    // First must be in the world before the change, or its absence afterwards would prove nothing.
    SceneLoader::Load(*world, "Scenes/First");
    Step();
    values.LoadScene(1);
    float highest = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        // The peak is kept because the target moves from frame to frame: it must reach one half at
        // some point and exceed it in no frame.
        highest = std::max(highest, loading->TargetSliderValue);
        EXPECT_LE(loading->TargetSliderValue, 0.5f);
    }
    EXPECT_FLOAT_EQ(highest, 0.5f);
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_NE(world->FindObject("Second"), nullptr);
    EXPECT_EQ(world->FindObject("First"), nullptr);
    // The same controller must still be registered, not a new one made along with the second
    // scene.
    EXPECT_EQ(AppValueController::Instance.Get(), &values);
}

TEST_F(SceneLoadTest, AFailedLoadUncoversTheOldScene) {
    SceneLoader::Load(*world, "Scenes/First");
    // Replaces the valid file from the constructor, so the scene is in the list but its content
    // cannot be read.
    assets.Write("Scenes/Second", ".json", "not a template");
    Log::Capture log;
    values.LoadScene(1);
    Step(10);
    // The old scene must still be there and the overlay hidden again, so a failed load leaves the
    // player with a usable screen.
    EXPECT_NE(world->FindObject("First"), nullptr);
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_TRUE(log.ContainsError("Scenes/Second"));

    // The list has two entries, so index 9 fails at the lookup, before there is a file to read.
    // The outcome must be the same as for the unreadable scene.
    values.LoadScene(9);  // no such scene
    Step(5);
    EXPECT_NE(world->FindObject("First"), nullptr);
    EXPECT_FALSE(container->ActiveSelf());
}
