/*
 * Fills a handful of public text fields from a language code kept in the settings store. At first
 * run the claimed instance writes the code and then calls CheckLanguage, which reads it back
 * through the same key and assigns the texts. CheckLanguage is also offered as a named operation,
 * so the texts can be assigned again after the stored code changes.
 */
#include "services/LanguageManager.h"

#include <cctype>

#include "core/AppValueController.h"
#include "core/ManagerInstance.h"
#include "platform/device/DeviceInfo.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<LanguageManager> LanguageManager::Instance;

namespace {

// Reader and writer both take the key from here, so they agree on it; the literal serves while no
// AppValueController exists.
std::string LanguageKey() {
    AppValueController* values = AppValueController::Instance.Get();
    return values != nullptr ? values->LanguageSettingName : "Language";
}

}  // namespace

void LanguageManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LoadingText);
    STAGESTRIKE_FIELD(v, PlayText);
    STAGESTRIKE_FIELD(v, LevelCompletedText);
    STAGESTRIKE_FIELD(v, ClaimRewardsText);
    STAGESTRIKE_FIELD(v, NoThanksText);
    STAGESTRIKE_FIELD(v, LevelFailedText);
    STAGESTRIKE_FIELD(v, NextLevel);
    STAGESTRIKE_FIELD(v, LevelText);
}

void LanguageManager::Operations(OperationList& ops) {
    ops.Add("CheckLanguage", [this] { CheckLanguage(); });
}

void LanguageManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void LanguageManager::OnFirstRun() {
    // An instance that does not hold the claim must leave the stored language alone.
    if (Instance.Get() != this) {
        return;
    }
    StoredSettings& store = SettingsStore::Of(GetWorld());
    const std::string key = LanguageKey();
    store.SetString(key, Name(FromSystemLanguage(DeviceInfo::SystemLanguage())));
    // Only the English texts are complete, so English is what every launch runs with.
    store.SetString(key, Name(LanguageList::EN));
    CheckLanguage();
}

LanguageManager::LanguageList LanguageManager::FromSystemLanguage(const std::string& isoCode) {
    std::string code;
    for (char c : isoCode) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The whole code must match: "DE" becomes "de" and gives DE, while "pt-br" equals none of
    // these and falls through to EN.
    if (code == "tr")
        return LanguageList::TR;
    if (code == "pt")
        return LanguageList::PT;
    if (code == "es")
        return LanguageList::ES;
    if (code == "de")
        return LanguageList::DE;
    if (code == "ru")
        return LanguageList::RU;
    if (code == "fr")
        return LanguageList::FR;
    return LanguageList::EN;
}

const char* LanguageManager::Name(LanguageList language) {
    switch (language) {
        case LanguageList::TR:
            return "TR";
        case LanguageList::EN:
            return "EN";
        case LanguageList::PT:
            return "PT";
        case LanguageList::ES:
            return "ES";
        case LanguageList::DE:
            return "DE";
        case LanguageList::RU:
            return "RU";
        case LanguageList::FR:
            return "FR";
    }
    // Reached when an integer outside the enumerators was cast to LanguageList.
    return "EN";
}

void LanguageManager::CheckLanguage() {
    const std::string stored = SettingsStore::Of(GetWorld()).GetString(LanguageKey());
    // A name may stand anywhere in the stored text, and the first match in the order below wins. A
    // branch assigns just the texts it lists; the others keep what they held, and an empty or
    // unknown value changes nothing.
    auto has = [&](const char* name) { return stored.find(name) != std::string::npos; };
    if (has("TR")) {
        LoadingText = "YÜKLENİYOR";
        PlayText = "OYNA";
    } else if (has("EN")) {
        LoadingText = "LOADING";
        PlayText = "PLAY";
        NoThanksText = "NO THANKS";
        LevelText = "LEVEL";
        LevelFailedText = "LEVEL FAILED";
        LevelCompletedText = "LEVEL COMPLETED";
        ClaimRewardsText = "CLAIM X2";
        NextLevel = "SKIP LEVEL";
    } else if (has("DE")) {
        PlayText = "SHOP";
    } else if (has("RU")) {
        PlayText = "ЦЕX";  // two Cyrillic capitals and a Latin X
    } else if (has("FR")) {
        PlayText = "BOUTIQUE";
    } else if (has("PT")) {
        PlayText = "LOJA";
    } else if (has("ES")) {
        PlayText = "TIENDA";
    }
}
