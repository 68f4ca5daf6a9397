#pragma once

#include <cstdint>
#include <string>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

// The few interface texts that screens set at run time, in the current language. Screens read
// them from the instance when they show themselves. Start-up records the device's language and
// then English in its place, so every launch runs with the English texts.
class LanguageManager : public Component {
public:
    STAGESTRIKE_COMPONENT(LanguageManager)

    enum class LanguageList : int32_t { TR = 0, EN = 1, PT = 2, ES = 3, DE = 4, RU = 5, FR = 6 };

    static ObjectRef<LanguageManager> Instance;

    std::string LoadingText;
    std::string PlayText;
    std::string LevelCompletedText;
    std::string ClaimRewardsText;
    std::string NoThanksText;
    std::string LevelFailedText;
    std::string NextLevel;
    std::string LevelText;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Assigns the texts of the language stored under "Language".
    void CheckLanguage();

    // The language of an ISO 639 code ("tr", "de"); English for any other.
    static LanguageList FromSystemLanguage(const std::string& isoCode);
    static const char* Name(LanguageList language);

protected:
    void OnCreated() override;
    void OnFirstRun() override;
};

STAGESTRIKE_ENUM_NAMES(LanguageManager::LanguageList, "TR", "EN", "PT", "ES", "DE", "RU", "FR");
