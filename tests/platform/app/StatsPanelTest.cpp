/*
 * Checks a stats panel laid over a world's UI: its text is the last graphic drawn yet lets presses
 * through to the image below, and it stays across a scene change until the panel object goes out
 * of scope. Both tests find the panel through the world and not through the panel object, and call
 * Step() before they look.
 */
#include <gtest/gtest.h>

#include "platform/app/StatsPanel.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/FullScreenImage.h"
#include "support/WorldFixture.h"

namespace {

class StatsPanelTest : public WorldFixture {
protected:
    // A full-screen button-like image of a screen, under where the panel goes.
    Image& ScreenImage() { return FullScreenImage(*world, "Cover"); }

    // Gives the first Text whose object is named "Text", or null when there is none, so null
    // serves as proof that the panel is gone.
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
    // The panel went out of scope at the brace above; its text is looked for only after one more
    // step.
    Step();
    EXPECT_EQ(PanelText(), nullptr);
}

}  // namespace
