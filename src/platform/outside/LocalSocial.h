#pragma once

#include <functional>
#include <memory>

#include "platform/scene/World.h"
#include "platform/outside/AnalyticsFile.h"
#include "platform/outside/SocialService.h"

// The social SDK of this machine. Initialisation completes at the start of the next frame; an
// activation is recorded as an "app_activation" line of the analytics file. It has no screens of
// its own to cover the game with, so the game is hidden and shown again only through
// SetGameShown, where such a screen would report.
class LocalSocial final : public SocialService {
public:
    LocalSocial(World& world, std::shared_ptr<AnalyticsFile> file);

    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> onComplete,
                    std::function<void(bool isGameShown)> onVisibility) override;
    void ActivateApp() override;

    void SetGameShown(bool shown);

private:
    World& world;
    std::shared_ptr<AnalyticsFile> file;
    bool initialized = false;
    bool initializing = false;
    std::function<void(bool)> visibility;
    // Set while this object lives; the pending completion checks it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
