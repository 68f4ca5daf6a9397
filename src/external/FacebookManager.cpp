/*
 * Activates the social SDK once per claimed instance: directly if it is already initialized,
 * otherwise from the callback that follows initialization.
 */
#include "external/FacebookManager.h"

#include "core/ManagerInstance.h"
#include "platform/base/Log.h"
#include "platform/outside/OutsideServices.h"
#include "platform/scene/GameTime.h"

ObjectRef<FacebookManager> FacebookManager::Instance;

void FacebookManager::OnCreated() {
    if (ClaimManagerInstance(Instance, *this)) {
        FacebookActiveted();
    }
}

void FacebookManager::FacebookActiveted() {
    SocialService& social = GetWorld().Subsystem<OutsideServices>().Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The callbacks capture the world instead of this component, so they do not depend on the
    // component still existing when the SDK calls them.
    World* world = &GetWorld();
    social.Initialize(
        [world] {
            SocialService& sdk = world->Subsystem<OutsideServices>().Social();
            // Checked again because the callback by itself does not prove that initialization
            // succeeded.
            if (sdk.IsInitialized()) {
                sdk.ActivateApp();
            } else {
                Log::Error("FACEBOOK DOES'T FacebookActiveted");
            }
        },
        [world](bool isGameShown) { world->Time().timeScale = isGameShown ? 1.0f : 0.0f; });
}
