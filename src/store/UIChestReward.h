#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Texture.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"

class Button;
class Image;
class Text;

// The chest screen after a won level while three keys are held: a row of closed boxes and three
// keys. Each box opened costs a key and pays a random amount near a third of the level's win
// coins into the shared chest winnings, which the box's coin animation credits when it ends; a
// box opens only while a key is left. The random unlock opens as many random boxes as keys
// remain; back returns to the menu. The keys left stay stored for the next wins.
class UIChestReward : public Component {
public:
    STAGESTRIKE_COMPONENT(UIChestReward)

    static ObjectRef<UIChestReward> Instance;

    ObjectRef<Text> CoinCountText;
    ObjectRef<SceneObject> ItemContentParent;  // child i is box i
    AssetRef<Texture> KeyOnSprite;
    AssetRef<Texture> KeyOffSprite;
    ObjectRef<Image> BlockImage;              // stops presses while the random unlock runs
    ObjectRef<Button> RandomUnlockButton;     // disabled once no key is left
    int32_t KeyCount = 3;                     // keys at the start, and turns of the random unlock
    glm::vec3 EndScale{1.25f, 1.25f, 1.0f};   // a box's closed picture grows to this when opened
    float ScaleDuration = 0.2f;               // seconds of each of a box's two scale animations
    int32_t KeyCountFor = 3;                  // keys left; a box opens only while one is left
    std::vector<ObjectRef<Image>> KeyObject;  // the key icons 0, 1 and 2
    std::vector<int32_t> Rewards{0};          // coins per box, set when the screen first runs

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void OpenBox(int index);
    TimedRoutine ScaleImage(int index);
    void SetUnlockRandomButton();
    TimedRoutine RandomUnlock();
    void KeyImageUpdate();
    void UIUpdate();
    void UIChange(int index);
    void SetBackButton();
    void SetADSRewardCoinButton() {}

    // The boxes the random unlock may still open.
    const std::vector<int32_t>& Pool() const { return UserCount; }
    int32_t LastBonus() const { return RandomRewardsPlus; }

    // A box's random bonus lies in [kBonusMin, kBonusMax].
    static constexpr int32_t kBonusMin = -31;
    static constexpr int32_t kBonusMax = 30;
    static constexpr float kUnlockInterval = 0.1f;  // seconds between the random unlock's boxes

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    SceneObject* Box(int index) const;
    // With no key left nothing more can open: the closed boxes and the random unlock go grey.
    void LockWhenNoKeyLeft();
    // The keys left are the player's: they stay stored for the next won levels.
    void StoreKeysLeft();

    int32_t RandomRewardsPlus = 0;
    std::vector<int32_t> UserCount;
    std::vector<int32_t> openedBoxes;
};
