/*
 * Fills the component registry it is handed with a fixed list of engine classes, one Register call
 * per class. The class is passed only as the template argument, so no name or factory is spelled
 * out here and each header is included for its type. The calls run unconditionally and in a row,
 * so what gets registered does not depend on the platform, the options or the kind of run.
 */
#include "platform/app/EngineComponents.h"

#include "platform/animation/AnimationController.h"
#include "platform/app/SavingNotice.h"
#include "platform/animation/UIScreenAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Every component class of src/platform, folder by folder. A new engine component is added
    // here; tests/game/ComponentListTest fails until it is.
    registry.Register<SavingNotice>();
    // The groups follow the folders: animation, audio, physics, render, scene, ui. Keeping a new
    // class in its folder's group makes the list easy to compare with the source tree. No call
    // uses the result of another.
    registry.Register<AnimationController>();
    registry.Register<UIScreenAnimation>();
    registry.Register<AudioSource>();
    registry.Register<BoxCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<CharacterJoint>();
    registry.Register<FixedJoint>();
    registry.Register<HingeJoint>();
    registry.Register<RigidBody>();
    registry.Register<SphereCollider>();
    registry.Register<Camera>();
    registry.Register<DirectionalLight>();
    registry.Register<MeshRenderer>();
    registry.Register<ParticleEmitter>();
    registry.Register<SceneRenderSettings>();
    registry.Register<CanvasGroup>();
    registry.Register<Button>();
    registry.Register<Canvas>();
    registry.Register<Image>();
    registry.Register<RectTransform>();
    registry.Register<Slider>();
    registry.Register<Text>();
}
