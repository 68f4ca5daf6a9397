/*
 * Checks the system language read from the locale variables, the names of languages, and basic
 * facts about the machine. The language tests change the environment of the whole process, so each
 * runs inside a LocaleEnvironment, which clears the variables and restores them at the end of its
 * scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/device/DeviceInfo.h"

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // the destructor can restore either state exactly.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

struct LanguageCase {
    const char* variable;
    const char* value;
    const char* code;
    const char* name;
};

TEST(DeviceInfoTest, TheSystemLanguageComesFromTheLocale) {
    const LanguageCase cases[] = {
        {"LANG", "tr_TR.UTF-8", "tr", "Turkish"},
        {"LANG", "ru_RU.UTF-8", "ru", "Russian"},
        {"LC_ALL", "pt_BR.UTF-8", "pt", "Portuguese"},
        {"LANG", "de_DE", "de", "German"},
        {"LC_MESSAGES", "fr_FR.UTF-8", "fr", "French"},
        {"LANGUAGE", "es:en", "en", "English"},  // LANGUAGE counts only when a locale is set
        {"LANG", "C", "en", "English"},
        {"LANG", "", "en", "English"},
    };
    for (const LanguageCase& c : cases) {
        // Made anew for each case, so neither the machine's own locale nor the previous case can
        // affect the result.
        LocaleEnvironment environment;
        setenv(c.variable, c.value, 1);
        if (std::string(c.variable) == "LANGUAGE") {
            // With the locale at "C" the list in LANGUAGE is ignored, so "es:en" must still give
            // English and not Spanish.
            setenv("LANG", "C", 1);
        }
        const std::string code = DeviceInfo::SystemLanguage();
        EXPECT_EQ(code, c.code) << c.variable << "=" << c.value;
        EXPECT_EQ(DeviceInfo::LanguageName(code), c.name);
    }
    {
        LocaleEnvironment environment;
        setenv("LANG", "en_US.UTF-8", 1);
        // LANGUAGE is a list in order of preference: with a real locale set, "tr:en" gives Turkish
        // although LANG says English.
        setenv("LANGUAGE", "tr:en", 1);
        EXPECT_EQ(DeviceInfo::SystemLanguage(), "tr");
        setenv("LC_ALL", "ru_RU.UTF-8", 1);  // LC_ALL wins over LANG, LANGUAGE over both
        EXPECT_EQ(DeviceInfo::SystemLanguage(), "tr");
        // With the list gone, LC_ALL decides: Russian, although LANG is still en_US.
        unsetenv("LANGUAGE");
        EXPECT_EQ(DeviceInfo::SystemLanguage(), "ru");
    }
    EXPECT_EQ(DeviceInfo::LanguageName("xx"), "Unknown");
}

TEST(DeviceInfoTest, MemoryAndPlatformAreThoseOfThisMachine) {
    EXPECT_GT(DeviceInfo::SystemMemoryMB(), 64);
    EXPECT_EQ(DeviceInfo::PlatformName(), "Linux");
    EXPECT_TRUE(DeviceInfo::IsDesktop());
}

}  // namespace
