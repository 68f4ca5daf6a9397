/*
 * Checks which language the manager records at start-up and which of its eight texts each stored
 * language name replaces. The device language is faked through locale variables that are restored
 * when the test ends. Texts are first filled with a marker, so a text the manager leaves alone can
 * be told from one it assigns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/ManagerFixture.h"
#include "platform/device/DeviceInfo.h"
#include "services/LanguageManager.h"

namespace {

using Language = LanguageManager::LanguageList;

// Sets a locale variable for the test and puts the old value back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            // Copied into a string because the pointer from getenv may stop being valid once
            // setenv changes the variable.
            previous = old;
        }
        setenv(name, value, 1);
    }
    ~EnvironmentValue() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            // A variable that was not set before is removed again, not left behind with a value.
            unsetenv(name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

class LanguageManagerTest : public ManagerFixture {
protected:
    // Adds a manager whose texts all hold the marker "configured", ready for a test to see which
    // ones change.
    LanguageManager& Configured() {
        LanguageManager& language = Add<LanguageManager>("LanguageManager");
        for (std::string* text : Texts(language)) {
            *text = "configured";
        }
        return language;
    }
    // The order here must match the order of the texts in the table of
    // TheStoredNameChoosesWhichTextsAreAssigned, since the two lists are compared position by
    // position.
    static std::vector<std::string*> Texts(LanguageManager& l) {
        return {&l.LoadingText,  &l.PlayText,        &l.LevelCompletedText, &l.ClaimRewardsText,
                &l.NoThanksText, &l.LevelFailedText, &l.NextLevel,          &l.LevelText};
    }
};

}  // namespace

TEST_F(LanguageManagerTest, OnATurkishDeviceStartUpRecordsEnglishAndTheEnglishTexts) {
    EnvironmentValue language("LANGUAGE", "tr");
    EnvironmentValue all("LC_ALL", "tr_TR.UTF-8");
    // Confirms that the faked locale is what the device reports; without it the English result
    // below would prove nothing.
    ASSERT_EQ(DeviceInfo::SystemLanguage(), "tr");
    LanguageManager& manager = Configured();
    Step();
    EXPECT_EQ(store->GetString("Language"), "EN");
    EXPECT_EQ(manager.LoadingText, "LOADING");
    EXPECT_EQ(manager.LevelText, "LEVEL");
}

TEST_F(LanguageManagerTest, SystemLanguagesMapToTheListAndEverythingElseToEnglish) {
    // Japanese stands for a language outside the list and falls back to English, while "TR" shows
    // that capitals are accepted as well.
    const std::pair<const char*, Language> cases[] = {
        {"tr", Language::TR}, {"pt", Language::PT}, {"es", Language::ES}, {"de", Language::DE},
        {"ru", Language::RU}, {"fr", Language::FR}, {"en", Language::EN}, {"ja", Language::EN},
        {"", Language::EN},   {"TR", Language::TR},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(LanguageManager::FromSystemLanguage(code), expected);
    }
}

TEST_F(LanguageManagerTest, TheStoredNameChoosesWhichTextsAreAssigned) {
    struct Case {
        const char* stored;
        // Loading, Play, LevelCompleted, ClaimRewards, NoThanks, LevelFailed, NextLevel, Level
        std::vector<std::string> texts;
    };
    const std::string c = "configured";
    // Only EN replaces all eight texts. TR replaces the first two and the other known languages
    // just the Play text, so the rest keep the marker. "ENTR" contains two names and shows which
    // one wins.
    const Case cases[] = {
        {"EN",
         {"LOADING", "PLAY", "LEVEL COMPLETED", "CLAIM X2", "NO THANKS", "LEVEL FAILED",
          "SKIP LEVEL", "LEVEL"}},
        {"TR", {"YÜKLENİYOR", "OYNA", c, c, c, c, c, c}},
        {"DE", {c, "SHOP", c, c, c, c, c, c}},
        {"RU", {c, "\u0426\u0415X", c, c, c, c, c, c}},
        {"FR", {c, "BOUTIQUE", c, c, c, c, c, c}},
        {"PT", {c, "LOJA", c, c, c, c, c, c}},
        {"ES", {c, "TIENDA", c, c, c, c, c, c}},
        {"ENTR", {"YÜKLENİYOR", "OYNA", c, c, c, c, c, c}},  // Turkish is tested first
        {"xx", {c, c, c, c, c, c, c, c}},
        {"", {c, c, c, c, c, c, c, c}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        NewLaunch();
        LanguageManager& manager = Configured();
        // Stored after the manager is added and read by a direct CheckLanguage with no step
        // between, so the row's own name is the one looked up.
        store->SetString("Language", test.stored);
        manager.CheckLanguage();
        std::vector<std::string> texts;
        for (std::string* text : Texts(manager)) {
            texts.push_back(*text);
        }
        EXPECT_EQ(texts, test.texts);
    }
}
