#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

class SceneObject;
class Text;
class World;

// A small line at the top of the screen while progress cannot be saved (the save is locked by
// another program, or the disk is full or read-only), so that a player does not lose a session
// without knowing. It disappears once saving works again.
class SavingNotice : public Component {
public:
    STAGESTRIKE_COMPONENT(SavingNotice)

    // Builds the notice's own canvas, above every screen.
    static SavingNotice& Create(World& world);

    bool Showing() const;

protected:
    void FrameTick() override;

private:
    ObjectRef<SceneObject> line;
    ObjectRef<Text> label;
};
