#pragma once

#include "platform/scene/Component.h"

// Starts the social SDK and reports each launch to it as an app activation. While the SDK's own
// screens cover the game, the game stands still (time scale 0).
class FacebookManager : public Component {
public:
    STAGESTRIKE_COMPONENT(FacebookManager)

    static ObjectRef<FacebookManager> Instance;

protected:
    void OnCreated() override;

private:
    void FacebookActiveted();
};
