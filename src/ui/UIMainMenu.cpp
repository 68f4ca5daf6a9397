/*
 * Fills the menu's labels from the level, language and balance managers, and turns presses into
 * requests. Full screens go through ScreenControls, while the settings popup goes to UIManager
 * directly because it lies over the menu and does not replace it. Starting play also switches
 * player control on, and ShootDisable is the opposite switch.
 */
#include "ui/UIMainMenu.h"

#include <string>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/resources/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/LanguageManager.h"
#include "ui/ScreenControls.h"
#include "ui/UIManager.h"

void UIMainMenu::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LevelText);
    STAGESTRIKE_FIELD(v, CoinText);
    STAGESTRIKE_FIELD(v, BlockImage);
    STAGESTRIKE_FIELD(v, GoldText);
    STAGESTRIKE_FIELD(v, LinkNotice);
}

void UIMainMenu::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("SetPlayButton", [this] { SetPlayButton(); });
    ops.Add("SettingButton", [this] { SettingButton(); });
    ops.Add("StoreButton", [this] { StoreButton(); });
    ops.Add("SetInstagramButton", [this] { SetInstagramButton(); });
    ops.Add("SetTwitterButton", [this] { SetTwitterButton(); });
    ops.Add("ShootDisable", [this] { ShootDisable(); });
    ops.AddInt("UIChange", [this](int index) { UIChange(index); });
}

void UIMainMenu::OnEnabled() {
    UIUpdate();
}

void UIMainMenu::UIUpdate() {
    LevelManager* levels = LevelManager::Instance.Get();
    LanguageManager* language = LanguageManager::Instance.Get();
    if (levels != nullptr) {
        // A missing LanguageManager costs the caption its word but not its number. With the word
        // "Level" and index 4, the label reads "Level 5".
        const std::string word = language != nullptr ? language->LevelText : std::string();
        ScreenControls::SetLabel(LevelText, word + " " + std::to_string(levels->ActualIndex + 1));
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        ScreenControls::SetLabel(CoinText, std::to_string(values->MONEY));
        ScreenControls::SetLabel(GoldText, std::to_string(values->GOLD));
    }
}

void UIMainMenu::SetPlayButton() {
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::UIGameplay));
    // Control is switched on in the same call, without checking that the HUD is already on
    // display.
    ScreenControls::SetPlayerControl(true);
}

void UIMainMenu::OnPointerDown(const PointerPress&) {
    // The press position is ignored: where the player touches makes no difference.
    SetPlayButton();
}

void UIMainMenu::SettingButton() {
    // The blocker goes up before the popup is requested. The popup's template loads over several
    // frames, and the menu's buttons should be covered during that time too. This class does not
    // take the blocker down again.
    if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
        blocker->Object().SetActive(true);
    }
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupCreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UIPopupSettings));
    }
}

void UIMainMenu::StoreButton() {
    UIChange(static_cast<int>(UIManager::UIPrefabNames::UIStore));
}

void UIMainMenu::SetInstagramButton() {
    // The link addresses live in the controller, so without one the press does nothing and
    // LinkNotice is not shown either.
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        ScreenControls::OpenLinkOrNotify(*this, values->InstagramLink, LinkNotice);
    }
}

void UIMainMenu::SetTwitterButton() {
    // Follows the same path as the other social button, with its own link and the shared notice.
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        ScreenControls::OpenLinkOrNotify(*this, values->TwitterLink, LinkNotice);
    }
}

void UIMainMenu::ShootDisable() {
    ScreenControls::SetPlayerControl(false);
}

void UIMainMenu::UIChange(int index) {
    ScreenControls::RequestScreen(index);
}
