#!/usr/bin/env python3
"""Writes the screen templates and their animations.

    python3 tools/screens/make_screens.py [asset folder]

Makes UIPrefabs/<screen>.json and UIAnimations/<screen>.json under the asset folder (assets/ by
default) for a 1080 x 1920 portrait canvas. Every element that a coin animation or the layout
code measures is anchored at its parent's centre, so object positions and screen positions agree.
Pictures come from tools/pictures/make-pictures.
"""

import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")

WHITE = [1, 1, 1, 1]
INK = [0.11, 0.13, 0.30, 1]
SHADOW = [0.05, 0.06, 0.16, 0.55]
GOLD = [1.0, 0.80, 0.18, 1]
SOFT = [0.80, 0.84, 0.95, 1]


def rect(size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform",
            "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
                       "pivot": list(pivot), "sizeDelta": list(size)}}


def node(name, pos=(0, 0), comps=None, children=None, active=True, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos != (0, 0):
        n["position"] = [pos[0], pos[1], 0]
    if scale is not None:
        n["scale"] = scale
    n["components"] = comps or []
    if children:
        flat = []
        for child in children:
            flat.extend(child if isinstance(child, list) else [child])
        n["children"] = flat
    return n


def image(picture=None, color=WHITE, raycast=False, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if picture:
        fields["picture"] = "Pictures/" + picture
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size, color=WHITE, bold=True, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "bold": bold,
                                       "alignment": align, "color": color,
                                       "raycastTarget": False, "wrap": False}}


def label(name, value, size, pos=(0, 0), box=(900, 140), color=WHITE, shadow=True, align="MiddleCenter"):
    """A label; with a drop shadow (a sibling just before it) it reads over the 3D level."""
    face = node(name, pos, [rect(box), text(value, size, color, True, align)])
    if not shadow:
        return face
    offset = max(3, size // 16)
    behind = node(name + "Shadow", (pos[0], pos[1] - offset),
                  [rect(box), text(value, size, SHADOW, True, align), {"type": "UITextShadow"}])
    return [behind, face]


def actions(*calls):
    out = []
    for target, component, operation, *arg in calls:
        a = {"target": target, "component": component, "operation": operation}
        if arg:
            kind, value = arg[0]
            a["argumentType"] = kind
            a["argument"] = str(value)
        out.append(a)
    return out


# A disabled button reads as grey and faded, whatever its own colour.
DISABLED = [0.55, 0.55, 0.6, 1]


def button(name, pos, size, picture, calls, children=None, interactable=True, fade=False):
    """A button; with fade its captions and icons fade with it while it is not interactable."""
    fields = {"interactable": interactable, "onClick": actions(*calls), "disabledColor": DISABLED}
    comps = [rect(size), image(picture, raycast=True), {"type": "Button", "fields": fields}]
    if fade:
        comps.append({"type": "ButtonFade"})
    return node(name, pos, comps, children)


def icon(name, picture, size, pos=(0, 0), color=WHITE):
    return node(name, pos, [rect(size), image(picture, color)])


def full(name, comps, children=None, active=True):
    return node(name, (0, 0), [rect((0, 0), (0, 0), (0.5, 0.5), (1, 1))] + comps, children, active)


def palette(slot):
    return {"type": "UIPaletteColor", "fields": {"Palette": slot}}


def blocker(name, active=False, dim=False):
    """A full-screen image that takes every press; the dimmed kind is coloured by the palette."""
    if dim:
        return full(name, [image(None, [0, 0, 0, 0.45], raycast=True, blocksPresses=True),
                           palette("Black")], active=active)
    return full(name, [image(None, [0, 0, 0, 0], raycast=True, blocksPresses=True)], active=active)


def dim_backdrop():
    """The screen's own image: a dark veil over the level, coloured by the palette."""
    return [image(None, [0.04, 0.05, 0.16, 0.72], raycast=True, blocksPresses=True),
            palette("DarkBlue")]


def coin_pill(name, pos, label_name):
    return node(name, pos, [rect((420, 110)), image("UI/Pill")], [
        icon("CoinIcon", "UI/Coin", (104, 104), (-150, 2)),
        label(label_name, "0", 60, (40, 0), (300, 100)),
    ])


def star_pill(name, pos, label_name):
    return node(name, pos, [rect((280, 110)), image("UI/Pill")], [
        icon("StarIcon", "Store/CharmStar", (92, 92), (-84, 2)),
        label(label_name, "0", 60, (36, 0), (180, 100)),
    ])


def link_notice(pos):
    """What a screen shows for a moment when a link or document cannot be opened: white on a
    dark pill, so it reads over the bright level as well as over a popup's veil."""
    return node("LinkNotice", pos, [rect((860, 100)), image("UI/Pill", [0.10, 0.12, 0.26, 0.95]),
                                    text("The link could not be opened", 40, WHITE)], active=False)


def screen_animation(name):
    return {"type": "UIScreenAnimation", "fields": {"Animation": "UIAnimations/" + name}}


def write(folder, name, data):
    path = os.path.join(ROOT, folder, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


def tween(path, prop, to, duration, frm=None, delay=0.0, ease="Linear"):
    t = {"path": path, "property": prop, "to": to, "duration": duration}
    if frm is not None:
        t["from"] = frm
    if delay:
        t["delay"] = delay
    if ease != "Linear":
        t["ease"] = ease
    return t


def fade_out(extra=()):
    return {"tweens": [tween(".", "opacity", 0, 0.25)] + list(extra)}


# --- main menu -----------------------------------------------------------------------------

def main_menu():
    menu = "."
    return node("UIMainMenu", comps=[
        image(None, [0, 0, 0, 0], raycast=True),
        {"type": "UIMainMenu", "fields": {"LevelText": "Title/LevelText", "CoinText": "TopBar/CoinPill/CoinText",
                                          "GoldText": "TopBar/StarPill/GoldText",
                                          "LinkNotice": "LinkNotice", "BlockImage": "Block"}},
        screen_animation("MainMenu")], children=[
        node("ShadeTop", (0, 12), [rect((0, 540), (0, 1), (0.5, 1), (1, 1)), image("UI/ShadeTop")]),
        node("ShadeBottom", (0, -12), [rect((0, 660), (0, 0), (0.5, 0), (1, 0)), image("UI/ShadeBottom")]),
        node("TopBar", (0, 0), [rect((0, 0), (0, 0), (0.5, 0.5), (1, 1))], [
            coin_pill("CoinPill", (-290, 830), "CoinText"),
            star_pill("StarPill", (140, 830), "GoldText"),
            button("Settings", (420, 830), (150, 150), "UI/RoundBlue",
                   [(menu, "UIMainMenu", "ShootDisable"), (menu, "UIMainMenu", "SettingButton")],
                   [icon("Icon", "UI/IconGear", (84, 84), (0, 6))]),
        ]),
        node("Title", (0, 560), [rect((1000, 180))], [label("LevelText", "LEVEL 1", 130, (0, 0), (1000, 180))]),
        node("TapHint", (0, -330), [rect((900, 130))], [
            label("Caption", "TAP TO PLAY", 84, (0, 0), (900, 130)),
        ]),
        icon("Hand", "UI/Hand", (170, 170), (40, -520)),
        node("BottomBar", (0, 0), [rect((0, 0), (0, 0), (0.5, 0.5), (1, 1))], [
            button("Store", (-360, -790), (170, 170), "UI/RoundPink",
                   [(menu, "UIMainMenu", "StoreButton")],
                   [icon("Icon", "UI/IconBag", (90, 90), (0, 6)),
                    label("Caption", "STORE", 40, (0, -120), (300, 60))]),
            button("Photos", (195, -790), (150, 150), "UI/RoundBlue",
                   [(menu, "UIMainMenu", "SetInstagramButton")],
                   [icon("Icon", "UI/IconPhoto", (80, 80), (0, 6)),
                    label("Caption", "INSTAGRAM", 30, (0, -112), (200, 50))]),
            button("Chat", (420, -790), (150, 150), "UI/RoundBlue",
                   [(menu, "UIMainMenu", "SetTwitterButton")],
                   [icon("Icon", "UI/IconChat", (80, 80), (0, 6)),
                    label("Caption", "TWITTER", 30, (0, -112), (200, 50))]),
        ]),
        # Above "TAP TO PLAY", clear of the hand that moves under it and of the buttons below.
        link_notice((0, -185)),
        blocker("Block", dim=True),
    ])


def main_menu_animation():
    return {
        "intro": {"tweens": [
            tween(".", "opacity", 1, 0.25, 0),
            tween("Title", "scale", 1, 0.45, 0.4, 0.05, "OutBack"),
            tween("TopBar", "position", [0, 0], 0.35, [0, 260], 0.0, "OutCubic"),
            tween("BottomBar", "position", [0, 0], 0.35, [0, -360], 0.1, "OutCubic"),
            tween("TapHint", "opacity", 1, 0.3, 0, 0.3)]},
        "loop": {"tweens": [
            tween("TapHint", "scale", [1.08, 1.08, 1], 0.55, [1, 1, 1], 0, "InOutSine"),
            tween("TapHint", "scale", [1, 1, 1], 0.55, None, 0.55, "InOutSine"),
            tween("Hand", "position", [90, -560], 0.55, [40, -520], 0, "InOutSine"),
            tween("Hand", "position", [40, -520], 0.55, None, 0.55, "InOutSine")]},
        "outro": fade_out([tween("Title", "scale", 0.6, 0.25, None, 0, "InBack")]),
    }


# --- gameplay HUD --------------------------------------------------------------------------

def hud():
    h = "."
    return node("UIGameplay", comps=[
        {"type": "UIGameplay", "fields": {
            "SettingButton": "TopBar/Settings", "LevelText": "TopBar/LevelBadge/LevelText",
            "CoinText": "TopBar/CoinPill/CoinText", "MaxBulletText": "Ammo/MaxText",
            "CurrentBulletText": "Ammo/CurrentText", "OutterLevelProgresImage": "TopBar/Progress/Fill",
            "CoinTransform": "TopBar/CoinPill/CoinIcon", "Duration": 0.35, "Croshair": "Crosshair"}},
        screen_animation("Gameplay")], children=[
        node("ShadeTop", (0, 12), [rect((0, 400), (0, 1), (0.5, 1), (1, 1)), image("UI/ShadeTop")]),
        node("TopBar", (0, 0), [rect((0, 0), (0, 0), (0.5, 0.5), (1, 1))], [
            coin_pill("CoinPill", (-290, 850), "CoinText"),
            button("Settings", (430, 850), (130, 130), "UI/RoundGrey",
                   [(h, "UIGameplay", "ShootDisable"), (h, "UIGameplay", "OpenUIPopUpSettings")],
                   [icon("Icon", "UI/IconGear", (72, 72), (0, 5))]),
            # The level and its progress share the top row with the coins and the settings, so
            # the far end of the level, where the enemies come from and the aim starts, is clear.
            node("LevelBadge", (142, 882), [rect((300, 76))], [
                label("Caption", "LEVEL", 40, (-50, 0), (200, 70), SOFT),
                label("LevelText", "1", 60, (70, 0), (140, 76), GOLD),
            ]),
            node("Progress", (142, 806), [rect((380, 40)), image("UI/BarBack")], [
                node("Fill", (0, 0), [rect((380, 40)), image("UI/BarFill", fillMethod="Horizontal",
                                                             fillOrigin=0, fillAmount=0)]),
            ]),
        ]),
        node("Ammo", (300, -820), [rect((420, 120)), image("UI/Pill")], [
            icon("Bullet", "UI/IconAmmo", (70, 70), (-140, 0)),
            label("CurrentText", "0", 72, (-30, 0), (140, 110), WHITE, True, "MiddleRight"),
            label("Slash", "/", 44, (58, -8), (40, 80), SOFT),
            label("MaxText", "0", 44, (120, -8), (100, 80), SOFT, True, "MiddleLeft"),
        ]),
        icon("Crosshair", "UI/Crosshair", (110, 110), (0, 0)),
    ])


def hud_animation():
    return {
        "intro": {"tweens": [tween(".", "opacity", 1, 0.2, 0),
                             tween("TopBar", "position", [0, 0], 0.3, [0, 240], 0, "OutCubic"),
                             tween("Ammo", "scale", 1, 0.3, 0.5, 0.1, "OutBack")]},
        "outro": fade_out(),
    }


# --- result screens ------------------------------------------------------------------------

def result_panel(ribbon, title_field_text, rows, buttons):
    return node("Panel", (0, 0), [rect((900, 1100)), image("UI/Panel")], [
        node("Ribbon", (0, 520), [rect((880, 220)), image(ribbon)], [
            # Narrower than the ribbon's face, so "LEVEL COMPLETED" keeps clear of its folds.
            label("Title", title_field_text, 60, (0, 16), (640, 120)),
        ]),
    ] + rows + buttons)


def success():
    s = "."
    rows = [
        node("CoinRow", (0, 250), [rect((700, 200))], [
            icon("Glow", "UI/Glow", (360, 360), (-150, 0)),
            icon("CoinIcon", "UI/Coin", (180, 180), (-150, 0)),
            label("Coins", "+0", 110, (170, 0), (420, 160), [0.95, 0.62, 0.05, 1], False, "MiddleLeft"),
        ]),
        node("KeyRow", (-170, 30), [rect((320, 140)), image("UI/Tile", [0.92, 0.94, 1, 1])], [
            icon("KeyIcon", "UI/KeyOn", (110, 110), (-90, 0)),
            label("Keys", "+0", 56, (50, 18), (160, 70), INK, False),
            label("Held", "0/3", 34, (50, -34), (160, 46), [0.42, 0.47, 0.62, 1], False),
        ]),
        node("CollectRow", (170, 30), [rect((320, 140)), image("UI/Tile", [0.92, 0.94, 1, 1])], [
            icon("StarIcon", "Store/CharmStar", (110, 110), (-70, 0)),
            label("Collect", "+0", 64, (60, 0), (160, 100), INK, False),
        ]),
    ]
    claim = button("ClaimButton", (0, -230), (600, 180), "UI/ButtonGreen",
                   [(s, "UILevelSuccess", "ShowAdReward", ("String", "Get2x"))], fade=True, children=[
                       icon("Video", "UI/IconVideo", (96, 96), (-200, 10)),
                       label("Caption", "CLAIM X2", 62, (40, 26), (380, 80)),
                       label("Reward", "+0", 40, (40, -34), (380, 60), [1, 0.95, 0.6, 1]),
                   ])
    claim["components"].append({"type": "UICoinAnimation", "fields": {
        "CoinPrefab": "UIPrefabs/Coin", "CoinsParent": "Coins", "SpawnCoinCount": 12,
        "RewardButtonRectTransform": "Panel/ClaimButton", "FinalTransform": "Panel/CoinRow/CoinIcon",
        "CircleOffset": 170, "FirstLerpSpeed": 7, "FinalLerpSpeed": 6, "TimerCount": 0.6,
        "FinalTimerCount": 1, "RayBlockImage": "CoinBlock", "succses": True,
        "CoinCountText": "Panel/CoinRow/Coins"}})
    no_thanks = button("NoThanks", (0, -440), (500, 110), None,
                       [(s, "UILevelSuccess", "SetNoThanksButton")],
                       [label("Caption", "NO THANKS", 50, (0, 0), (500, 100), [0.45, 0.5, 0.66, 1], False)])
    no_thanks["components"][1]["fields"]["color"] = [1, 1, 1, 0]
    return node("UILevelSuccess", comps=dim_backdrop() + [
        {"type": "UILevelSuccess", "fields": {
            "LevelCompletedText": "Panel/Ribbon/Title", "ClaimRewardsText": "Panel/ClaimButton/Caption",
            "NoThanksText": "Panel/NoThanks/Caption", "ChestKeyCountText": "Panel/KeyRow/Keys",
            "KeysHeldText": "Panel/KeyRow/Held",
            "CoinCountText": "Panel/CoinRow/Coins", "CollectCoinText": "Panel/CollectRow/Collect",
            "RewardedCoinText": "Panel/ClaimButton/Reward", "Get2XButton": "Panel/ClaimButton",
            "RewardCoinAnimation": "Panel/ClaimButton"}},
        screen_animation("Result")], children=[
        result_panel("UI/RibbonGreen", "LEVEL COMPLETED", rows, [claim, no_thanks]),
        node("Coins", comps=[rect((0, 0))]),
        blocker("CoinBlock"),
    ])


def failed():
    f = "."
    rows = [
        node("Heart", (0, 250), [rect((380, 380))], [
            icon("Back", "UI/HeartBack", (360, 360)),
            node("Full", (0, 0), [rect((360, 360)), image("UI/Heart", fillMethod="Vertical",
                                                          fillOrigin=0, fillAmount=1)]),
            label("Counter", "10", 140, (0, 26), (300, 190)),
        ]),
        node("CoinRow", (0, 10), [rect((420, 110))], [
            icon("CoinIcon", "UI/Coin", (96, 96), (-100, 0)),
            label("Coins", "+0", 70, (80, 0), (220, 100), [0.95, 0.62, 0.05, 1], False, "MiddleLeft"),
        ]),
    ]
    # The hint belongs to the offer: when the countdown withdraws the button it goes too.
    skip = button("SkipButton", (0, -250), (600, 180), "UI/ButtonOrange",
                  [(f, "UILevelFailed", "ShowAdReward", ("String", "SkıpLevel"))], fade=True, children=[
                      label("Hint", "Watch a video to skip this level", 40, (0, 135), (760, 70),
                            [0.42, 0.47, 0.62, 1], False),
                      icon("Video", "UI/IconVideo", (96, 96), (-200, 8)),
                      label("Caption", "SKIP LEVEL", 58, (60, 4), (400, 100)),
                  ])
    no_thanks = button("NoThanks", (0, -440), (500, 110), None,
                       [(f, "UILevelFailed", "SetNoThanksButton")],
                       [label("Caption", "NO THANKS", 50, (0, 0), (500, 100), [0.45, 0.5, 0.66, 1], False)])
    no_thanks["components"][1]["fields"]["color"] = [1, 1, 1, 0]
    return node("UILevelFailed", comps=dim_backdrop() + [
        {"type": "UILevelFailed", "fields": {
            "LevelFailedText": "Panel/Ribbon/Title", "ClaimRewardsText": "Panel/SkipButton/Caption",
            "NoThanksText": "Panel/NoThanks/Caption", "HeartCounterText": "Panel/Heart/Counter",
            "RewardedButton": "Panel/SkipButton", "HeartFull": "Panel/Heart/Full",
            "CoinCountText": "Panel/CoinRow/Coins"}},
        screen_animation("Result")], children=[
        result_panel("UI/RibbonRed", "LEVEL FAILED", rows, [skip, no_thanks]),
    ])


def result_animation():
    return {
        "intro": {"tweens": [
            tween(".", "opacity", 1, 0.2, 0),
            tween("Panel", "scale", 1, 0.45, 0.6, 0, "OutBack"),
            tween("Panel/NoThanks", "opacity", 1, 0.3, 0, 0.9)]},
        "loop": {"tweens": [
            tween("Panel/Ribbon", "scale", [1.04, 1.04, 1], 0.6, [1, 1, 1], 0, "InOutSine"),
            tween("Panel/Ribbon", "scale", [1, 1, 1], 0.6, None, 0.6, "InOutSine")]},
        "outro": fade_out([tween("Panel", "scale", 0.85, 0.25, None, 0, "InCubic")]),
    }


# --- chest reward --------------------------------------------------------------------------

def chest_box(i, pos):
    c = "."
    b = node("Box%d" % (i + 1), pos, [
        rect((280, 250)), image(None, [1, 1, 1, 0], raycast=True),
        {"type": "Button", "fields": {"onClick": [], "targetGraphic": "Boxes/Box%d/Holder/Closed" % (i + 1),
                                      "disabledColor": [0.45, 0.45, 0.5, 0.85]}},
        {"type": "UICoinAnimation", "fields": {
            "CoinPrefab": "UIPrefabs/Coin", "CoinsParent": "Coins", "SpawnCoinCount": 6,
            "RewardButtonRectTransform": "Boxes/Box%d" % (i + 1), "FinalTransform": "CoinPill/CoinIcon",
            "CircleOffset": 120, "FirstLerpSpeed": 8, "FinalLerpSpeed": 6, "TimerCount": 0.4,
            "FinalTimerCount": 1, "RayBlockImage": "CoinBlock", "chest": True,
            "CoinCountText": "CoinPill/CoinText"}}], [
        node("Holder", (0, 0), [rect((280, 250))], [
            icon("Closed", "UI/ChestClosed", (270, 234)),
            # Child 2 of the opened content is its amount label.
            node("Opened", (0, 0), [rect((280, 250))], [
                icon("Glow", "UI/Glow", (360, 360), (0, 20)),
                # The amount reads on a dark pill over the box's gold straps; the pill is the
                # opened box's child, so it is drawn between the box and the amount.
                node("Open", (0, 6), [rect((330, 286)), image("UI/ChestOpen")], [
                    node("AmountBack", (0, -98), [rect((210, 84)),
                                                  image("UI/Pill", [0.10, 0.12, 0.26, 0.85])]),
                ]),
                label("Amount", "+0", 64, (0, -92), (300, 90), WHITE, False),
            ], active=False),
        ]),
    ])
    return b


def chest():
    c = "."
    boxes = [chest_box(i, ((i % 3 - 1) * 320, 260 - (i // 3) * 300)) for i in range(9)]
    return node("UIChestReward", comps=[
        image("UI/Backdrop", raycast=True),
        {"type": "UIChestReward", "fields": {
            "CoinCountText": "CoinPill/CoinText", "ItemContentParent": "Boxes",
            "KeyOnSprite": "Pictures/UI/KeyOn", "KeyOffSprite": "Pictures/UI/KeyOff",
            "BlockImage": "Block", "RandomUnlockButton": "RandomUnlock",
            "EndScale": [1.1, 1.1, 1], "ScaleDuration": 0.18,
            "KeyObject": ["Keys/Key1", "Keys/Key2", "Keys/Key3"], "Rewards": [0, 0, 0]}},
        screen_animation("Chest")], children=[
        coin_pill("CoinPill", (-290, 850), "CoinText"),
        button("Back", (430, 850), (130, 130), "UI/RoundGrey", [(c, "UIChestReward", "SetBackButton")],
               [icon("Icon", "UI/IconBack", (72, 72), (0, 5))]),
        node("Ribbon", (0, 660), [rect((880, 220)), image("UI/RibbonGold")], [
            label("Title", "OPEN THE CHESTS", 60, (0, 16), (720, 120)),
        ]),
        node("Keys", (0, 490), [rect((600, 150))], [
            icon("Key%d" % (k + 1), "UI/KeyOn", (150, 150), ((k - 1) * 170, 0)) for k in range(3)
        ]),
        node("Boxes", (0, -80), [rect((1000, 900))], boxes),
        button("RandomUnlock", (0, -760), (600, 180), "UI/ButtonPurple",
               [(c, "UIChestReward", "SetUnlockRandomButton")], fade=True, children=[
                   icon("Dice", "UI/IconDice", (80, 80), (-225, 8)),
                   label("Caption", "OPEN RANDOM", 44, (50, 8), (400, 100)),
               ]),
        node("Coins", comps=[rect((0, 0))]),
        blocker("Block"),
        blocker("CoinBlock"),
    ])


def chest_animation():
    return {
        "intro": {"tweens": [
            tween(".", "opacity", 1, 0.2, 0),
            tween("Boxes", "scale", 1, 0.45, 0.7, 0.05, "OutBack"),
            tween("Keys", "position", [0, 490], 0.4, [0, 700], 0.1, "OutBack")]},
        "loop": {"tweens": [
            tween("RandomUnlock", "scale", [1.05, 1.05, 1], 0.5, [1, 1, 1], 0, "InOutSine"),
            tween("RandomUnlock", "scale", [1, 1, 1], 0.5, None, 0.5, "InOutSine")]},
        "outro": fade_out(),
    }


# --- store ---------------------------------------------------------------------------------

CATALOGUE = [
    ("HATS", ["Cap", "Crown", "TopHat", "Beanie", "Helmet", "PartyHat"],
     ["Cap", "Crown", "Top Hat", "Beanie", "Helmet", "Party Hat"]),
    ("BALLS", ["Ruby", "Emerald", "Sapphire", "Zebra", "Galaxy", "Sunset"],
     ["Ruby", "Emerald", "Sapphire", "Zebra", "Galaxy", "Sunset"]),
    ("CHARMS", ["CharmStar", "CharmDiamond", "CharmHeart", "CharmBolt", "CharmFlame", "CharmMoon"],
     ["Star", "Diamond", "Heart", "Bolt", "Flame", "Moon"]),
]


def store_catalogue():
    categories = []
    for c, (title, pictures, names) in enumerate(CATALOGUE):
        items = []
        for i, (picture, name) in enumerate(zip(pictures, names)):
            first = i == 0  # the first of every category is the player's from the start
            items.append({"ItemInspectorName": name, "ItemName": name, "isSelected": first,
                          "isBuyed": first, "Price": 0, "ItemSprite": "Pictures/Store/" + picture})
        categories.append({"CategoryName": title, "items": items})
    return {"categories": categories}


def store():
    s = "."
    tabs = []
    for i, (title, _, _) in enumerate(CATALOGUE):
        tabs.append(node(title.title(), ((i - 1) * 320, 0), [
            rect((300, 120)), image("UI/Tab", raycast=True), {"type": "Button"},
            {"type": "UIStoreCategoryPrefab", "fields": {"CategoryNameText": "Tabs/%s/Caption" % title.title()}}],
            [label("Caption", title, 48, (0, 6), (280, 90), WHITE)]))
    return node("UIStore", comps=[
        image("UI/Backdrop", raycast=True),
        {"type": "UIStore", "fields": {
            "IncreaseValue": 250, "CoinCountText": "CoinPill/CoinText",
            "UnlockRandomCoinText": "Unlock/Price/Amount", "startValue": 0, "endValue": 5,
            "BlockImage": "Block", "UnlockButton": "Unlock", "UnlockButtonText": "Unlock/Caption",
            "UnlockPrice": "Unlock/Price",
            "storesSave": store_catalogue(), "UIStoreItemPrefab": "UIPrefabs/UIStoreItem",
            "UIStoreItemsName": "UIStoreItems", "ItemParent": "Items", "CategoryParent": "Tabs",
            "time": 3, "TileColumns": 3, "TileSpacing": [310, 320]}},
        screen_animation("Store")], children=[
        node("ShadeTop", (0, 12), [rect((0, 440), (0, 1), (0.5, 1), (1, 1)), image("UI/ShadeTop")]),
        coin_pill("CoinPill", (-290, 850), "CoinText"),
        button("Back", (430, 850), (130, 130), "UI/RoundGrey", [(s, "UIStore", "SetBackButton")],
               [icon("Icon", "UI/IconBack", (72, 72), (0, 5))]),
        label("Title", "STORE", 110, (0, 680), (800, 150)),
        node("Tabs", (0, 500), [rect((1000, 130))], tabs),
        node("Shelf", (0, 50), [rect((1000, 720)), image("UI/Tile", [1, 1, 1, 0.12])]),
        node("Items", (0, 50), [rect((960, 700))]),
        button("Unlock", (0, -560), (620, 190), "UI/ButtonGreen",
               [(s, "UIStore", "SetUnlockRandomButton")], fade=True, children=[
                   label("Caption", "Unlock Random", 60, (0, 30), (560, 80)),
                   node("Price", (0, -36), [rect((300, 70))], [
                       icon("Coin", "UI/Coin", (62, 62), (-75, 0)),
                       label("Amount", "0", 48, (50, 0), (170, 66), [1, 0.96, 0.7, 1], True, "MiddleLeft"),
                   ]),
               ]),
        label("Hint", "Unlock a random item of this shelf", 40, (0, -720), (900, 70), SOFT, False),
        blocker("Block"),
    ])


def store_item():
    return node("UIStoreItem", comps=[
        rect((260, 260)), image("UI/Tile", raycast=True), {"type": "Button"},
        {"type": "UIStoreItemPrefab", "fields": {
            "Outline": "Outline", "ItemSprite": "Picture", "ItemNameText": "Name", "LockBG": "Lock"}}],
        children=[
            # The name sits clear of the outline drawn round a picked or buyable item.
            icon("Picture", None, (170, 170), (0, 26)),
            label("Name", "", 30, (0, -88), (228, 44), INK, False),
            node("Lock", (0, 0), [rect((260, 260)), image("UI/TileLock")], [
                icon("Icon", "UI/IconLock", (96, 96), (0, 10))]),
            icon("Outline", "UI/TileOutline", (270, 270), (0, 0)),
        ])


def store_animation():
    return {
        "intro": {"tweens": [tween(".", "opacity", 1, 0.2, 0),
                             tween("Items", "scale", 1, 0.35, 0.8, 0.05, "OutBack"),
                             tween("Unlock", "position", [0, -560], 0.35, [0, -900], 0.1, "OutCubic")]},
        "outro": fade_out(),
    }


# --- settings popup ------------------------------------------------------------------------

def settings():
    p = "."

    def switch(name, pos, picture, caption, operation):
        return button(name, pos, (250, 280), "UI/Tile", [(p, "UIPopupSettings", operation)], [
            icon("Icon", picture, (110, 110), (0, 50)),
            label("Caption", caption, 28, (0, -32), (220, 50)),
            node("State", (0, -92), [rect((120, 56)), image("UI/Pill", [0.10, 0.12, 0.26, 0.85])], [
                label("Mark", "ON", 32, (0, 0), (120, 52), WHITE, False)]),
        ])

    def link(name, pos, caption, operation):
        b = button(name, pos, (640, 90), None, [(p, "UIPopupSettings", operation)],
                   [label("Caption", caption, 44, (0, 0), (640, 80), [0.16, 0.42, 0.92, 1], False)])
        b["components"][1]["fields"]["color"] = [1, 1, 1, 0]
        return b

    return node("UIPopupSettings", comps=dim_backdrop() + [
        {"type": "UIPopupSettings", "fields": {
            "SoundButtonImage": "Panel/Sound", "MusicButtonImage": "Panel/Music",
            "VibrateButtonImage": "Panel/Vibrate",
            "SoundStateText": "Panel/Sound/State/Mark", "MusicStateText": "Panel/Music/State/Mark",
            "VibrateStateText": "Panel/Vibrate/State/Mark", "LinkNotice": "LinkNotice",
            "ActiveColor": [0.30, 0.82, 0.38, 1], "DeActiveColor": [0.62, 0.65, 0.74, 1]}},
        screen_animation("Popup")], children=[
        node("Panel", (0, 0), [rect((900, 1100)), image("UI/Panel")], [
            node("Ribbon", (0, 520), [rect((880, 220)), image("UI/RibbonGold")], [
                label("Title", "SETTINGS", 66, (0, 16), (700, 120))]),
            switch("Sound", (-270, 210), "UI/IconSound", "SOUNDS", "SetSoundButton"),
            switch("Music", (0, 210), "UI/IconMusic", "MUSIC", "SetMusicButton"),
            switch("Vibrate", (270, 210), "UI/IconVibrate", "VIBRATION", "SetVibrateButton"),
            link("Privacy", (0, -40), "Privacy Policy", "PrivacyButton"),
            link("UserAgreement", (0, -140), "User Agreement", "UserAgreementButton"),
            link("License", (0, -240), "License Agreement", "LicenseAgreementButton"),
            button("Okay", (0, -420), (560, 170), "UI/ButtonGreen", [(p, "UIPopupSettings", "SetOkayButton")],
                   [label("Caption", "OKAY", 64, (0, 8), (500, 100))]),
        ]),
        link_notice((0, -650)),
    ])


# --- pause popup ---------------------------------------------------------------------------

def pause():
    p = "."

    def choice(name, pos, picture, caption, operation):
        return button(name, pos, (620, 170), picture, [(p, "UIPopupPause", operation)],
                      [label("Caption", caption, 60, (0, 8), (560, 100))])

    return node("UIPopupPause", comps=dim_backdrop() + [
        {"type": "UIPopupPause", "fields": {}},
        screen_animation("Popup")], children=[
        node("Panel", (0, 0), [rect((900, 900)), image("UI/Panel")], [
            node("Ribbon", (0, 420), [rect((880, 220)), image("UI/RibbonGold")], [
                label("Title", "PAUSED", 66, (0, 16), (700, 120))]),
            choice("Resume", (0, 130), "UI/ButtonGreen", "RESUME", "Resume"),
            choice("Settings", (0, -70), "UI/ButtonBlue", "SETTINGS", "OpenSettings"),
            choice("Menu", (0, -270), "UI/ButtonOrange", "MENU", "BackToMenu"),
        ]),
    ])


def popup_animation():
    return {
        "intro": {"tweens": [tween(".", "opacity", 1, 0.15, 0),
                             tween("Panel", "scale", 1, 0.35, 0.7, 0, "OutBack")]},
        "outro": {"tweens": [tween(".", "opacity", 0, 0.2),
                             tween("Panel", "scale", 0.8, 0.2, None, 0, "InCubic")]},
    }


def coin():
    return node("Coin", comps=[rect((84, 84)), image("UI/Coin")])


def main():
    write("UIPrefabs", "UIMainMenu", main_menu())
    write("UIPrefabs", "UIGameplay", hud())
    write("UIPrefabs", "UILevelSuccess", success())
    write("UIPrefabs", "UILevelFailed", failed())
    write("UIPrefabs", "UIChestReward", chest())
    write("UIPrefabs", "UIStore", store())
    write("UIPrefabs", "UIStoreItem", store_item())
    write("UIPrefabs", "UIPopupSettings", settings())
    write("UIPrefabs", "UIPopupPause", pause())
    write("UIPrefabs", "Coin", coin())
    write("UIAnimations", "MainMenu", main_menu_animation())
    write("UIAnimations", "Gameplay", hud_animation())
    write("UIAnimations", "Result", result_animation())
    write("UIAnimations", "Chest", chest_animation())
    write("UIAnimations", "Store", store_animation())
    write("UIAnimations", "Popup", popup_animation())
    print("make_screens: templates written under", os.path.abspath(ROOT))


if __name__ == "__main__":
    main()
