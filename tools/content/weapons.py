"""The six weapons, each a model of primitives with idle, shoot and reload clips, and the two
projectiles they fire."""

from common import (LAYER_DEBRIS, LAYER_DEFAULT, LAYER_ENEMY, LAYER_IGNORE_RAYCAST,
                    LAYER_PROJECTILE, comp, material, node, r, rigidbody, rotate_y, shape,
                    sphere_collider, write_json)

# How every model is turned inside its weapon, so that the player sees its side (degrees).
POSE = (0, -22, -4)

# The crosshair ray sees the ground and props, enemies and loose pieces.
CROSSHAIR_LAYERS = (1 << LAYER_DEFAULT) | (1 << LAYER_ENEMY) | (1 << LAYER_DEBRIS)


def track(path, prop, keys, step=False):
    def value(v):
        return bool(v[0]) if prop == "active" else r(list(v))
    t = {"path": path, "property": prop, "keys": [{"time": r(k[0]), "value": value(k[1])}
                                                  for k in keys]}
    if step:
        t["interpolation"] = "step"
    return t


def clip(path, length, loop, tracks, events=None):
    data = {"length": r(length), "loop": loop, "tracks": tracks}
    if events:
        data["events"] = [{"time": r(t), "operation": op} for t, op in events]
    write_json(path, data)
    return path


def recoil(length, kick, lift, extra=()):
    """The model jerks back and up, then settles."""
    return [track("Model", "position", [(0, (0, 0, 0)), (length * 0.15, (0, 0, -kick)),
                                        (length, (0, 0, 0))]),
            track("Model", "rotation", [(0, (0, 0, 0)), (length * 0.15, (-lift, 0, 0)),
                                        (length, (0, 0, 0))])] + list(extra)


def reload_tracks(length, extra=()):
    """The model dips down and rolls aside while the magazine is refilled."""
    return [track("Model", "position", [(0, (0, 0, 0)), (length * 0.3, (0, -0.12, -0.05)),
                                        (length * 0.75, (0, -0.12, -0.05)), (length, (0, 0, 0))]),
            track("Model", "rotation", [(0, (0, 0, 0)), (length * 0.3, (30, 0, -25)),
                                        (length * 0.75, (30, 0, -25)), (length, (0, 0, 0))])
            ] + list(extra)


def idle_tracks():
    return [track("Model", "position", [(0, (0, 0, 0)), (1.0, (0, 0.012, 0)), (2.0, (0, 0, 0))])]


def controller(name, clips):
    path = "Animations/Weapons/" + name + "Controller"
    write_json(path, {
        "parameters": [{"name": "Speed", "type": "float", "default": 1},
                       {"name": "Shoot", "type": "bool", "default": False},
                       {"name": "Reload", "type": "bool", "default": False}],
        "states": [{"name": "Idle", "clip": clips["idle"]},
                   {"name": "Shoot", "clip": clips["shoot"], "speedParameter": "Speed"},
                   {"name": "Reload", "clip": clips["reload"]}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot", "is": "true"}]},
            {"from": "Idle", "to": "Reload", "conditions": [{"parameter": "Reload", "is": "true"}]},
            {"from": "Shoot", "to": "Reload", "conditions": [
                {"parameter": "Shoot", "is": "false"}, {"parameter": "Reload", "is": "true"}]},
            {"from": "Shoot", "to": "Idle", "conditions": [{"parameter": "Shoot", "is": "false"}]},
            {"from": "Reload", "to": "Idle", "conditions": [
                {"parameter": "Reload", "is": "false"}]},
        ],
    })
    return path


def weapon(name, weapon_type, component, model, muzzles, projectile, magazine, force,
           shoot_length, reload_length, shoot_extra=(), reload_extra=(), events=None,
           start=(0.06, -0.2, 0.75)):
    anim = "Animations/Weapons/" + name
    shoot_events = events or [(shoot_length, "SetAnimatorTriggerShoot")]
    clips = {
        "idle": clip(anim + "Idle", 2.0, True, idle_tracks()),
        "shoot": clip(anim + "Shoot", shoot_length, False,
                      recoil(shoot_length, 0.06, 6, shoot_extra), shoot_events),
        "reload": clip(anim + "Reload", reload_length, False, reload_tracks(reload_length,
                                                                          reload_extra),
                       [(reload_length * 0.9, "SetAnimatorTriggerReload")]),
    }
    # The muzzles sit where the turned model's barrels end, and point straight ahead.
    muzzle_nodes = [node("Muzzle%d" % i if len(muzzles) > 1 else "Muzzle",
                         rotate_y(position, POSE[1]), rotation)
                    for i, (position, rotation) in enumerate(muzzles)]
    muzzle_paths = [m["name"] for m in muzzle_nodes]
    # The models are built a little larger than life and shown at a little over half size,
    # turned slightly so that the player sees their side.
    template = node(name, scale=(0.5, 0.5, 0.5), components=[
        comp(component, ResourcesName=name, weaponType=weapon_type, FireRayPoint=muzzle_paths,
             ActualFireRayPoint=muzzle_paths[len(muzzle_paths) // 2], Bullet=projectile,
             FireAnimationSpeed=1.0, BulletForce=force, MagazineCapacity=magazine,
             AimHitIgnoreLayerMask=CROSSHAIR_LAYERS, animator=".", ShootAnimationName="Shoot",
             ReloadAnimationName="Reload", IdleAnimationName="Idle", StartPos=list(start)),
        comp("AnimationController", Controller=controller(name, clips)),
    ], children=[node("Model", children=[node("Pose", rotation=POSE, children=model)])]
        + muzzle_nodes)
    write_json("Weapons/" + name, template)


def mat(name, colour, **extra):
    return material("Weapons/Materials/" + name, colour, **extra)


def projectiles():
    glow = mat("Bolt", (1.0, 0.85, 0.35), emission=[1.2, 0.9, 0.3])
    pellet = mat("Pellet", (1.0, 0.5, 0.25), emission=[1.3, 0.5, 0.2])
    body = [rigidbody(1.0, gravity=False, continuous=True, angular_drag=0.0),
            sphere_collider(0.09)]
    write_json("Projectiles/Bullet", node("Bullet", layer=LAYER_PROJECTILE, components=[
        comp("Bullet", bulletType="Normal")] + body, children=[
        shape("Mesh", "Capsule", glow, (0, 0, 0), (0.09, 0.09, 0.09), (90, 0, 0), False)]))
    # The toaster's shot is the slice itself: it leaves the slot as the slices in the model hide.
    toast = mat("ToastSlice", (0.86, 0.58, 0.28), emission=[0.15, 0.09, 0.03])
    crust = mat("ToastCrust", (0.55, 0.32, 0.12))
    write_json("Projectiles/Toast", node("Toast", layer=LAYER_PROJECTILE, components=[
        comp("Bullet", bulletType="Normal")] + body, children=[
        shape("Slice", "Box", toast, (0, 0, 0), (0.03, 0.26, 0.3), None, False),
        shape("Crust", "Box", crust, (0, 0.135, 0), (0.035, 0.02, 0.31), None, False)]))
    write_json("Projectiles/Shotgun", node("Shotgun", layer=LAYER_PROJECTILE, components=[
        comp("Bullet", bulletType="Shotgun", ForceValue=18.0, enemyZoneCollider="Zone")] + body,
        children=[
            shape("Mesh", "Sphere", pellet, (0, 0, 0), (0.1, 0.1, 0.1), None, False),
            # The spread zone moves with the pellet and gathers the enemies it sweeps over.
            node("Zone", layer=LAYER_IGNORE_RAYCAST, components=[
                rigidbody(0.1, kinematic=True, gravity=False),
                sphere_collider(1.3, trigger=True),
                comp("EnemyZoneCollider", bullet="."),
            ]),
        ]))


def generate():
    projectiles()
    yellow = mat("DrillYellow", (0.98, 0.76, 0.1))
    black = mat("Black", (0.1, 0.1, 0.11))
    steel = mat("Steel", (0.75, 0.77, 0.8))
    dark_steel = mat("DarkSteel", (0.35, 0.36, 0.4))
    red = mat("Red", (0.85, 0.15, 0.12))
    chrome = mat("Chrome", (0.86, 0.88, 0.92), emission=[0.08, 0.08, 0.1])
    bread = mat("Toast", (0.85, 0.6, 0.3))
    white = mat("White", (0.95, 0.95, 0.95))
    blue = mat("Blue", (0.15, 0.4, 0.85))
    wood = mat("Wood", (0.55, 0.34, 0.18))
    green = mat("Green", (0.2, 0.65, 0.3))
    glove = mat("Glove", (0.85, 0.1, 0.1))
    flash = mat("Flash", (1, 1, 1), kind="Unlit", emission=[2, 2, 2])
    flash_lens = mat("FlashLens", (0.72, 0.74, 0.78), emission=[0.05, 0.05, 0.06])
    flash_glow = mat("FlashGlow", (1, 0.98, 0.9), kind="Unlit", emission=[3, 3, 2.6], opacity=0.7)

    bolt = "Projectiles/Bullet"
    shot = "Projectiles/Shotgun"

    # Drill: the bit spins with every bolt.
    weapon("Drill", "Drill", "Drill", [
        shape("Housing", "Cylinder", yellow, (0, 0.01, -0.02), (0.12, 0.13, 0.12), (90, 0, 0)),
        shape("Cap", "Sphere", black, (0, 0.01, -0.15), (0.11, 0.11, 0.06)),
        shape("Stripe", "Cylinder", black, (0, 0.01, 0.06), (0.125, 0.01, 0.125), (90, 0, 0)),
        shape("Grip", "Box", black, (0, -0.12, -0.08), (0.07, 0.16, 0.08), (15, 0, 0)),
        shape("Battery", "Box", black, (0, -0.22, -0.1), (0.12, 0.06, 0.16)),
        shape("Chuck", "Cylinder", dark_steel, (0, 0.01, 0.14), (0.07, 0.04, 0.07), (90, 0, 0)),
        node("Bit", (0, 0.01, 0.17), children=[
            shape("Shank", "Cylinder", steel, (0, 0, 0.07), (0.025, 0.07, 0.025), (90, 0, 0)),
            shape("Tip", "Cone", steel, (0, 0, 0.16), (0.03, 0.05, 0.03), (90, 0, 0)),
        ]),
        shape("Trigger", "Box", red, (0, -0.06, -0.02), (0.03, 0.05, 0.03)),
    ], [((0, 0.01, 0.36), (0, 0, 0))], bolt, 14, 55.0, 0.2, 1.1,
        shoot_extra=[track("Model/Pose/Bit", "rotation", [(0, (0, 0, 0)), (0.2, (0, 0, 720))])])

    # Toaster: two slices leave when the lever snaps, half-way through the shot.
    toast_shot = "Projectiles/Toast"
    weapon("Toster", "Toster", "Toster", [
        shape("Body", "Box", chrome, (0, 0, 0), (0.22, 0.16, 0.3)),
        shape("SlotL", "Box", black, (-0.05, 0.081, 0), (0.03, 0.005, 0.22)),
        shape("SlotR", "Box", black, (0.05, 0.081, 0), (0.03, 0.005, 0.22)),
        shape("Lever", "Box", black, (0.115, 0.02, 0.08), (0.02, 0.02, 0.05)),
        shape("Base", "Box", dark_steel, (0, -0.085, 0), (0.24, 0.02, 0.32)),
        node("Toast", (0, 0.02, 0), children=[
            shape("SliceL", "Box", bread, (-0.05, 0, 0), (0.02, 0.12, 0.18)),
            shape("SliceR", "Box", bread, (0.05, 0, 0), (0.02, 0.12, 0.18)),
        ]),
    ], [((-0.05, 0.04, 0.2), (0, -1, 0)), ((0.05, 0.04, 0.2), (0, 1, 0))], toast_shot, 5, 50.0,
        0.5, 1.2,
        shoot_extra=[track("Model/Pose/Toast", "position", [(0, (0, 0.02, 0)), (0.2, (0, -0.02, 0)),
                                                      (0.24, (0, 0.09, 0)), (0.5, (0, 0.02, 0))]),
                     track("Model/Pose/Toast", "active", [(0, (1, 0, 0)), (0.24, (0, 0, 0)),
                                                    (0.45, (1, 0, 0))], step=True)],
        events=[(0.24, "ShootToster"), (0.5, "SetAnimatorTriggerShoot")],
        start=(0.06, -0.21, 0.8))

    # Silicone gun: the plunger rod creeps forward with every squeeze.
    weapon("SiliconeGun", "SiliconeGun", "SiliconeGun", [
        shape("Frame", "Box", blue, (0, -0.02, -0.02), (0.05, 0.03, 0.36)),
        shape("Tube", "Cylinder", white, (0, 0.04, 0.02), (0.09, 0.14, 0.09), (90, 0, 0)),
        shape("Nozzle", "Cone", white, (0, 0.04, 0.22), (0.035, 0.12, 0.035), (90, 0, 0)),
        shape("Grip", "Box", blue, (0, -0.11, -0.14), (0.045, 0.16, 0.06), (12, 0, 0)),
        shape("Lever", "Box", dark_steel, (0, -0.09, -0.09), (0.035, 0.14, 0.025), (20, 0, 0)),
        node("Plunger", (0, 0.04, -0.2), children=[
            shape("Rod", "Cylinder", steel, (0, 0, 0), (0.015, 0.1, 0.015), (90, 0, 0)),
            shape("Ring", "Cylinder", steel, (0, 0, -0.1), (0.05, 0.005, 0.05), (90, 0, 0)),
        ]),
    ], [((0, 0.04, 0.3), (0, 0, 0))], bolt, 10, 50.0, 0.28, 1.2,
        shoot_extra=[track("Model/Pose/Plunger", "position", [(0, (0, 0.04, -0.2)),
                                                        (0.08, (0, 0.04, -0.17)),
                                                        (0.28, (0, 0.04, -0.2))])])

    # Puncher: a boxing glove on a piston.
    weapon("Puncher", "Puncher", "Puncher", [
        shape("Housing", "Box", green, (0, 0, -0.05), (0.14, 0.14, 0.24)),
        shape("Grip", "Box", black, (0, -0.13, -0.1), (0.06, 0.14, 0.07), (10, 0, 0)),
        node("Piston", (0, 0, 0.08), children=[
            shape("Rod", "Cylinder", steel, (0, 0, 0.04), (0.035, 0.05, 0.035), (90, 0, 0)),
            shape("Glove", "Sphere", glove, (0, 0, 0.12), (0.13, 0.12, 0.13)),
        ]),
    ], [((0, 0, 0.28), (0, 0, 0))], bolt, 8, 60.0, 0.35, 1.0,
        shoot_extra=[track("Model/Pose/Piston", "position", [(0, (0, 0, 0.08)), (0.06, (0, 0, 0.2)),
                                                       (0.35, (0, 0, 0.08))])])

    # Pump gun: three barrels, one shotgun pellet from each, and the pump racks after a shot.
    spread = 3.5
    weapon("Pompa", "Pompa", "Pompa", [
        shape("Receiver", "Box", dark_steel, (0, 0, -0.05), (0.08, 0.1, 0.24)),
        shape("BarrelL", "Cylinder", steel, (-0.03, 0.03, 0.2), (0.028, 0.16, 0.028), (90, 0, 0)),
        shape("BarrelC", "Cylinder", steel, (0, 0.055, 0.2), (0.028, 0.16, 0.028), (90, 0, 0)),
        shape("BarrelR", "Cylinder", steel, (0.03, 0.03, 0.2), (0.028, 0.16, 0.028), (90, 0, 0)),
        shape("Stock", "Box", wood, (0, -0.04, -0.27), (0.06, 0.1, 0.22), (-8, 0, 0)),
        node("Pump", (0, -0.02, 0.16), children=[
            shape("Grip", "Box", wood, (0, 0, 0), (0.08, 0.06, 0.14)),
        ]),
    ], [((-0.03, 0.03, 0.37), (0, -spread, 0)), ((0, 0.055, 0.37), (-1.5, 0, 0)),
        ((0.03, 0.03, 0.37), (0, spread, 0))], shot, 6, 45.0, 0.55, 1.4,
        shoot_extra=[track("Model/Pose/Pump", "position", [(0, (0, -0.02, 0.16)),
                                                     (0.25, (0, -0.02, 0.16)),
                                                     (0.38, (0, -0.02, 0.08)),
                                                     (0.52, (0, -0.02, 0.16))])])

    # Camera: the flash fires a bright bolt. At rest its window is a dim lens; the flash itself,
    # a bright window and a glow around the front that shows past the camera's body, lights only
    # for the moment of the shot.
    weapon("CameraWeapon", "CameraGun", "CameraWeapon", [
        shape("Body", "Box", black, (0, 0, 0), (0.24, 0.14, 0.08)),
        shape("Lens", "Cylinder", dark_steel, (0, -0.005, 0.07), (0.09, 0.04, 0.09), (90, 0, 0)),
        shape("Glass", "Cylinder", blue, (0, -0.005, 0.11), (0.07, 0.003, 0.07), (90, 0, 0)),
        shape("FlashHousing", "Box", dark_steel, (0.07, 0.09, 0), (0.07, 0.04, 0.05)),
        shape("FlashLens", "Box", flash_lens, (0.07, 0.09, 0.026), (0.06, 0.03, 0.005)),
        node("Flash", active=False, children=[
            shape("Window", "Box", flash, (0.07, 0.09, 0.028), (0.06, 0.03, 0.005), shadows=False),
            shape("Glow", "Sphere", flash_glow, (0.07, 0.09, 0.06), (0.16, 0.12, 0.08),
                  shadows=False),
        ]),
        shape("Button", "Cylinder", red, (-0.08, 0.075, 0), (0.03, 0.01, 0.03)),
    ], [((0, -0.005, 0.14), (0, 0, 0))], bolt, 10, 60.0, 0.4, 1.1,
        shoot_extra=[track("Model/Pose/Flash", "active", [(0, (1, 0, 0)), (0.06, (0, 0, 0))],
                           step=True)])
