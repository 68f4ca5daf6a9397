#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "platform/device/DeviceInfo.h"
#include "support/WorldFixture.h"

namespace {

std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DeviceInfoTest, TheIdentifierIsAnonymousAndKeptInTheDataDirectory) {
    TemporaryDirectory first;
    TemporaryDirectory second;
    DeviceInfo::SetDataDirectory(first.Path());
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(ReadFile(first.File("device-id")), id);

    // Another data directory is another install; coming back reads the kept one.
    DeviceInfo::SetDataDirectory(second.Path());
    EXPECT_NE(DeviceInfo::UniqueIdentifier(), id);
    DeviceInfo::SetDataDirectory(first.Path());
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
}

TEST(DeviceInfoTest, AMangledIdentifierFileIsReplacedAndAnUnwritableFolderGivesUnknown) {
    TemporaryDirectory data;
    std::ofstream(data.File("device-id")) << "12345; rm -rf /\n";
    DeviceInfo::SetDataDirectory(data.Path());
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(ReadFile(data.File("device-id")), id);

    std::ofstream(data.File("plain-file")) << "x";
    DeviceInfo::SetDataDirectory(data.File("plain-file") + "/inside");
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), "unknown");
    DeviceInfo::SetDataDirectory({});
}

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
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
        LocaleEnvironment environment;
        setenv(c.variable, c.value, 1);
        if (std::string(c.variable) == "LANGUAGE") {
            setenv("LANG", "C", 1);
        }
        const std::string code = DeviceInfo::SystemLanguage();
        EXPECT_EQ(code, c.code) << c.variable << "=" << c.value;
        EXPECT_EQ(DeviceInfo::LanguageName(code), c.name);
    }
    {
        LocaleEnvironment environment;
        setenv("LANG", "en_US.UTF-8", 1);
        setenv("LANGUAGE", "tr:en", 1);
        EXPECT_EQ(DeviceInfo::SystemLanguage(), "tr");
        setenv("LC_ALL", "ru_RU.UTF-8", 1);  // LC_ALL wins over LANG, LANGUAGE over both
        EXPECT_EQ(DeviceInfo::SystemLanguage(), "tr");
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
