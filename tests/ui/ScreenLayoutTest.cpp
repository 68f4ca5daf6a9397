#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/ManagerFixture.h"
#include "platform/resources/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UITextShadow.h"

namespace {

// What a player sees of one widget: the box it inks on the 1080 x 1920 screen.
struct Drawn {
    std::string path;
    const SceneObject* object = nullptr;
    glm::vec2 lo{0.0f};
    glm::vec2 hi{0.0f};
    float fontSize = 0.0f;  // 0 for a picture
    glm::vec2 boxLo{0.0f};  // a label's own rectangle, which its letters should keep within
    glm::vec2 boxHi{0.0f};
};

std::string PathOf(const SceneObject& object, const SceneObject& screen) {
    std::string path = object.Name();
    for (const SceneObject* up = object.Parent(); up != nullptr && up != &screen;
         up = up->Parent()) {
        path = up->Name() + "/" + path;
    }
    return path;
}

bool IsWithin(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* up = &object; up != nullptr; up = up->Parent()) {
        if (up == &ancestor) {
            return true;
        }
    }
    return false;
}

void Span(const UiRect& rect, glm::vec2 localLo, glm::vec2 localHi, glm::vec2& lo, glm::vec2& hi) {
    const glm::vec2 a = rect.ToScreen(localLo);
    const glm::vec2 b = rect.ToScreen(localHi);
    const glm::vec2 c = rect.ToScreen({localLo.x, localHi.y});
    const glm::vec2 d = rect.ToScreen({localHi.x, localLo.y});
    lo = glm::min(glm::min(a, b), glm::min(c, d));
    hi = glm::max(glm::max(a, b), glm::max(c, d));
}

// Every widget of the screen that shows: pictures and labels of a size of their own (a backdrop
// stretched over its parent is a background, which anything may cover), seen at all, and
// labels measured by their letters rather than their box. Drop shadows go with their label.
std::vector<Drawn> DrawnWidgets(const SceneObject& screen) {
    std::vector<Drawn> drawn;
    for (Graphic* graphic : screen.GetComponentsInChildren<Graphic>()) {
        const SceneObject& object = graphic->Object();
        const auto* transform = object.GetComponent<RectTransform>();
        if (transform == nullptr || transform->anchorMin != transform->anchorMax ||
            graphic->DrawColor().w < 0.05f || object.GetComponent<UITextShadow>() != nullptr) {
            continue;
        }
        UiRect rect;
        if (!UiLayout::Compute(object, rect)) {
            continue;
        }
        Drawn widget{PathOf(object, screen), &object};
        if (auto* text = dynamic_cast<Text*>(graphic)) {
            const std::vector<Text::PlacedGlyph> glyphs = text->Layout(rect.min, rect.size);
            if (glyphs.empty()) {
                continue;
            }
            // Each letter's quad carries an eighth of an em of distance field around its ink.
            const glm::vec2 margin{text->fontSize / 8.0f};
            glm::vec2 lo = glyphs.front().lo + margin, hi = glyphs.front().hi - margin;
            for (const Text::PlacedGlyph& glyph : glyphs) {
                lo = glm::min(lo, glyph.lo + margin);
                hi = glm::max(hi, glyph.hi - margin);
            }
            Span(rect, lo, hi, widget.lo, widget.hi);
            Span(rect, rect.min, rect.min + rect.size, widget.boxLo, widget.boxHi);
            widget.fontSize = text->fontSize;
        } else {
            Span(rect, rect.min, rect.min + rect.size, widget.lo, widget.hi);
        }
        drawn.push_back(widget);
    }
    return drawn;
}

// How far two boxes cover each other: the smaller of the overlap's width and height, in pixels
// (negative when they are apart by that much).
float Overlap(const Drawn& a, const Drawn& b) {
    const glm::vec2 over = glm::min(a.hi, b.hi) - glm::max(a.lo, b.lo);
    return std::min(over.x, over.y);
}

std::string Joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

class ScreenLayoutTest : public ManagerFixture {
protected:
    SceneObject* Show(const std::string& name) {
        SceneObject& root = Create("Canvas");
        root.AddComponent<Canvas>();
        SceneObject* screen = InstantiateTemplate(*world, "UIPrefabs/" + name, &root);
        if (screen != nullptr) {
            Step();
        }
        return screen;
    }
};

// A notice that a link could not be opened is read at once: nothing else on its screen is drawn
// across it, wherever the screen's animations move their pieces meanwhile.
TEST_F(ScreenLayoutTest, TheLinkNoticeIsClearOfEverythingElseOnItsScreen) {
    for (const char* name : {"UIMainMenu", "UIPopupSettings"}) {
        SCOPED_TRACE(name);
        SceneObject* screen = Show(name);
        ASSERT_NE(screen, nullptr);
        SceneObject* notice = screen->Find("LinkNotice");
        ASSERT_NE(notice, nullptr);
        notice->SetActive(true);
        std::set<std::string> crossing;
        for (float seconds = 0.0f; seconds < 3.0f; seconds += 0.05f) {
            const std::vector<Drawn> drawn = DrawnWidgets(*screen);
            const auto box = std::find_if(drawn.begin(), drawn.end(),
                                          [&](const Drawn& d) { return d.object == notice; });
            ASSERT_NE(box, drawn.end());
            for (const Drawn& other : drawn) {
                if (!IsWithin(*other.object, *notice) && Overlap(*box, other) >= 1.0f) {
                    crossing.insert(other.path);
                }
            }
            Advance(0.05f);
        }
        EXPECT_TRUE(crossing.empty()) << "drawn across the notice: " << Joined(crossing);
    }
}

const char* const kScreens[] = {"UIMainMenu",    "UIGameplay", "UILevelSuccess",  "UILevelFailed",
                                "UIChestReward", "UIStore",    "UIPopupSettings", "UIPopupPause"};

// A label that runs out of its rectangle runs over the ribbon, tile or button edge it was
// measured for: every label's letters keep within its own rectangle.
TEST_F(ScreenLayoutTest, EveryLabelFitsItsRectangle) {
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        SceneObject* screen = Show(name);
        ASSERT_NE(screen, nullptr);
        Advance(1.5f);
        for (const Drawn& label : DrawnWidgets(*screen)) {
            if (label.fontSize == 0.0f) {
                continue;
            }
            const glm::vec2 outside = glm::max(label.boxLo - label.lo, label.hi - label.boxHi);
            EXPECT_LE(std::max(outside.x, outside.y), 1.0f)
                << label.path << " reaches " << outside.x << " x " << outside.y
                << " px out of its rectangle";
        }
    }
}

// During play the level is seen between the HUD's top row and its bottom corner: the far end,
// where the enemies come from and where the aim rests when a level starts, lies just under the
// top row. Nothing of the HUD but the crosshair is drawn below the top 200 pixels or above the
// bottom 240.
TEST_F(ScreenLayoutTest, TheHudLeavesTheViewOfTheLevelClear) {
    SceneObject* screen = Show("UIGameplay");
    ASSERT_NE(screen, nullptr);
    Advance(1.0f);
    for (const Drawn& widget : DrawnWidgets(*screen)) {
        if (widget.object->Name() == "Crosshair") {
            continue;
        }
        // Screen space counts up from the bottom.
        const bool inTopRow = widget.lo.y >= 1920.0f - 200.0f;
        const bool inBottomRow = widget.hi.y <= 240.0f;
        EXPECT_TRUE(inTopRow || inBottomRow)
            << widget.path << " covers " << 1920.0f - widget.hi.y << " to " << 1920.0f - widget.lo.y
            << " px from the top";
    }
}

// Two captions read as two: the labels of different widgets that share a line stay a letter's
// height apart (a word space is a third of one), and labels stacked one above the other a third
// of it, once the screen has come in. The pieces of one widget (a count and its slash, a caption
// and its price) are set together on purpose.
TEST_F(ScreenLayoutTest, LabelsOfDifferentWidgetsStandApart) {
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        SceneObject* screen = Show(name);
        ASSERT_NE(screen, nullptr);
        Advance(1.5f);
        std::vector<Drawn> labels = DrawnWidgets(*screen);
        std::erase_if(labels, [](const Drawn& d) { return d.fontSize == 0.0f; });
        for (size_t i = 0; i < labels.size(); ++i) {
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const Drawn& a = labels[i];
                const Drawn& b = labels[j];
                if (IsWithin(*b.object, *a.object->Parent()) ||
                    IsWithin(*a.object, *b.object->Parent())) {
                    continue;
                }
                const glm::vec2 over = glm::min(a.hi, b.hi) - glm::max(a.lo, b.lo);
                const float letter = std::min(a.fontSize, b.fontSize);
                if (over.y > 0.0f) {
                    EXPECT_LE(over.x, -letter) << a.path << " runs into " << b.path;
                } else if (over.x > 0.0f) {
                    EXPECT_LE(over.y, -letter / 3.0f) << a.path << " sits on " << b.path;
                }
            }
        }
    }
}

}  // namespace
