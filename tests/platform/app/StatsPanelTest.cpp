#include <gtest/gtest.h>

#include "platform/app/StatsPanel.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/WorldFixture.h"

namespace {

class StatsPanelTest : public WorldFixture {
protected:
    // A full-screen button-like image of a screen, under where the panel goes.
    Image& ScreenImage() {
        SceneObject& screen = Create("Screen");
        screen.AddComponent<Canvas>();
        SceneObject& cover = Create("Cover", &screen);
        auto& rect = cover.AddComponent<RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
        return cover.AddComponent<Image>();
    }

    Text* PanelText() const {
        for (Text* text : world->FindComponents<Text>()) {
            if (text->Object().Name() == "Text") {
                return text;
            }
        }
        return nullptr;
    }
};

TEST_F(StatsPanelTest, ItShowsItsTextOnTopWithoutTakingPresses) {
    Image& under = ScreenImage();
    StatsPanel panel(*world);
    panel.SetText("frame 16.6 ms");
    Step();
    ASSERT_NE(PanelText(), nullptr);
    EXPECT_EQ(PanelText()->GetText(), "frame 16.6 ms");
    // Top left, inside the panel's box: drawn last, yet the press still reaches the screen.
    const glm::vec2 insidePanel{100.0f, 1800.0f};
    const std::vector<UiSystem::DrawEntry> drawn = UiSystem::DrawList(*world);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().graphic, PanelText()) << "the panel draws over the screen";
    EXPECT_TRUE(drawn.back().rect.Contains(insidePanel));
    EXPECT_EQ(UiSystem::TopmostAt(*world, insidePanel), &under);
}

TEST_F(StatsPanelTest, ItOutlivesSceneChangesAndLeavesWhenHidden) {
    {
        StatsPanel panel(*world);
        world->DestroyNonSurvivingRoots();
        Step();
        EXPECT_NE(PanelText(), nullptr) << "a new scene keeps the panel";
    }
    Step();
    EXPECT_EQ(PanelText(), nullptr);
}

}  // namespace
