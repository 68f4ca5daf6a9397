#pragma once

#include <functional>

// The social SDK: started once, it records app activations and may cover the game with screens
// of its own, telling the game when it does.
class SocialService {
public:
    virtual ~SocialService() = default;

    virtual bool IsInitialized() const = 0;
    // onComplete is called once, when initialisation has ended (IsInitialized tells how);
    // onVisibility whenever the SDK hides (false) or shows again (true) the game.
    virtual void Initialize(std::function<void()> onComplete,
                            std::function<void(bool isGameShown)> onVisibility) = 0;
    // Records one activation of the app.
    virtual void ActivateApp() = 0;
};
