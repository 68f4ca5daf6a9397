#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class Text;

// A coin reward made visible: a burst of coin images springs out of a button, scatters to random
// points around it, then flies to the balance while a counter counts up. Three modes choose the
// counter's range: the level-success screen (win coins to twice that), the store (balance to
// balance plus the unlock price) and the chest (balance to balance plus the chest winnings).
// Only the chest mode credits coins, when the last coin has arrived. Positions are the UI
// objects' world positions; the screens lay the coins' parent, the button and the destination
// out under centred anchors so that those spaces agree.
class UICoinAnimation : public Component {
public:
    STAGESTRIKE_COMPONENT(UICoinAnimation)

    AssetRef<Template> CoinPrefab;
    ObjectRef<SceneObject> CoinsParent;
    int32_t SpawnCoinCount = 10;
    ObjectRef<SceneObject> RewardButtonRectTransform;  // where the coins appear
    ObjectRef<SceneObject> FinalTransform;             // where they fly to
    float CircleOffset = 180.0f;                       // scatter radius, canvas units
    float FirstLerpSpeed = 6.0f;                       // share of the remaining scatter per second
    float FinalLerpSpeed = 5.0f;                       // share of the remaining flight per second
    float TimerCount = 2.0f;                           // seconds of scatter
    int32_t FinalTimerCount = 2;                       // seconds of flight
    ObjectRef<SceneObject> RayBlockImage;              // stops presses while the coins fly
    bool succses = false;
    bool shop = false;
    bool chest = false;
    std::string WhichPlus;                   // the counter's prefix
    std::vector<glm::vec2> RandomPositions;  // scatter offsets, one per coin
    ObjectRef<Text> CoinCountText;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Chooses the counter's range by mode and starts the burst.
    void SetRewardButton();
    TimedRoutine SpawnCoins();
    TimedRoutine CoinAnimation(SceneObject* coinPrefab, int32_t index);
    void OnCoinAnimationComplete();

    // From SetRewardButton until OnCoinAnimationComplete has run.
    bool IsRunning() const { return burst.IsRunning(); }
    int32_t FirstCount() const { return firstCount; }
    int32_t FinalCount() const { return finalCount; }

    // Seconds each coin but the last waits on the button before it moves.
    static constexpr float kCoinInterval = 0.03f;

private:
    int32_t firstCount = 0;
    int32_t finalCount = 0;
    RoutineHandle burst;
};
