/*
 * Loads the game's real screen templates and checks that their content matches what the code
 * expects of them. One test walks through all eight screens, looking at load errors, the screen's
 * component, its animations, button wiring and picture files. The others look closer at the store,
 * the chest and the failure screen. Templates are instantiated straight into the world with no
 * screen manager involved, so a failure here points at a template, its resources or its component.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/animation/UIScreenAnimation.h"
#include "platform/base/Log.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/UIChestReward.h"
#include "store/UIStore.h"
#include "ui/ScreenFixture.h"
#include "ui/UICoinAnimation.h"
#include "ui/UIGameplay.h"
#include "ui/UILevelFailed.h"
#include "ui/UILevelSuccess.h"
#include "ui/UIMainMenu.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupSettings.h"

namespace {

// The game's own screen templates, as the screen manager's list names them.
class ScreenTemplatesTest : public ManagerFixture {
protected:
    // Every click of every button leads to an operation that exists.
    static void ExpectWired(const SceneObject& screen, const std::string& name) {
        // Passing true takes in inactive buttons too, so a button that appears only later in the
        // screen's life is checked as well.
        for (Button* button : screen.GetComponentsInChildren<Button>(true)) {
            for (const UiAction& action : button->onClick) {
                SCOPED_TRACE(name + ": " + button->Object().Name() + " calls " + action.component +
                             "." + action.operation);
                SceneObject* target = action.target.Get();
                // A failed ASSERT returns from this helper only: the screen's remaining buttons go
                // unchecked, while the calling test carries on with its pictures.
                ASSERT_NE(target, nullptr);
                Component* component = nullptr;
                // The component is looked up by type name on the target object itself, not on its
                // children. If several match, the last one is kept.
                for (const auto& candidate : target->Components()) {
                    if (candidate->TypeName() == action.component) {
                        component = candidate.get();
                    }
                }
                ASSERT_NE(component, nullptr);
                EXPECT_TRUE(component->HasOperation(action.operation));
            }
        }
    }
    static void ExpectPicturesExist(const SceneObject& screen, const std::string& name) {
        for (Image* image : screen.GetComponentsInChildren<Image>(true)) {
            // An image with no picture set passes; only a path that is set has to lead to a file.
            if (image->picture.IsSet()) {
                EXPECT_TRUE(ResourceLoader::Exists(image->picture.path, ".png"))
                    << name << ": " << image->Object().Name() << " shows " << image->picture.path;
            }
        }
    }
};

TEST_F(ScreenTemplatesTest, EveryScreenLoadsWithItsComponentAnimationsAndWiring) {
    struct Case {
        const char* name;
        // A function pointer per row lets one table check eight component types, as GetComponent
        // needs its type at compile time. The lambdas must therefore stay free of captures.
        bool (*hasScreen)(const SceneObject&);
    };
    const Case cases[] = {
        {"UIMainMenu",
         [](const SceneObject& o) { return o.GetComponent<UIMainMenu>() != nullptr; }},
        {"UIGameplay",
         [](const SceneObject& o) { return o.GetComponent<UIGameplay>() != nullptr; }},
        {"UILevelSuccess",
         [](const SceneObject& o) { return o.GetComponent<UILevelSuccess>() != nullptr; }},
        {"UILevelFailed",
         [](const SceneObject& o) { return o.GetComponent<UILevelFailed>() != nullptr; }},
        {"UIChestReward",
         [](const SceneObject& o) { return o.GetComponent<UIChestReward>() != nullptr; }},
        {"UIStore", [](const SceneObject& o) { return o.GetComponent<UIStore>() != nullptr; }},
        {"UIPopupSettings",
         [](const SceneObject& o) { return o.GetComponent<UIPopupSettings>() != nullptr; }},
        {"UIPopupPause",
         [](const SceneObject& o) { return o.GetComponent<UIPopupPause>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capture starts before the template is loaded, so errors logged during loading land in
        // it. A new one for each case keeps one screen's errors from being blamed on the next.
        Log::Capture log;
        SceneObject* screen = InstantiateTemplate(*world, std::string("UIPrefabs/") + c.name);
        ASSERT_NE(screen, nullptr);
        for (const Log::Line& line : log.Lines()) {
            EXPECT_NE(line.level, Log::Level::Error) << line.text;
        }
        EXPECT_TRUE(c.hasScreen(*screen));
        auto* animation = screen->GetComponent<UIScreenAnimation>();
        ASSERT_NE(animation, nullptr);
        // Length matters as well as presence: a switch that waits for the outro would have nothing
        // to wait for if it lasted zero seconds.
        EXPECT_GT(animation->Duration(UIScreenAnimation::Kind::Intro), 0.0f);
        EXPECT_GT(animation->Duration(UIScreenAnimation::Kind::Outro), 0.0f);
        ExpectWired(*screen, c.name);
        ExpectPicturesExist(*screen, c.name);
        // The screen is removed and a frame run before the next template loads, so the cases do
        // not pile up in one world.
        world->Destroy(screen);
        Step();
    }
}

TEST_F(ScreenTemplatesTest, TheStoreOffersThreeShelvesOfSixItemsEachWithAPictureOfItsOwn) {
    SceneObject* screen = InstantiateTemplate(*world, "UIPrefabs/UIStore");
    ASSERT_NE(screen, nullptr);
    const UIStore& store = *screen->GetComponent<UIStore>();
    ASSERT_GE(store.storesSave.categories.size(), 3u);
    EXPECT_EQ(store.CategoryParent->Children().size(), store.storesSave.categories.size());
    std::set<std::string> pictures;
    for (const UIStore::Category& category : store.storesSave.categories) {
        EXPECT_GE(category.items.size(), 6u) << category.CategoryName;
        for (const UIStore::Items& item : category.items) {
            EXPECT_TRUE(ResourceLoader::Exists(item.ItemSprite.path, ".png")) << item.ItemName;
            pictures.insert(item.ItemSprite.path);
        }
    }
    // The set drops repeated paths, so 3 shelves of 6 items reach 18 only if no two share a
    // picture. The count is exact while the checks above are minimums: a seventh item with its own
    // picture on each shelf would make 21 and needs this number changed.
    EXPECT_EQ(pictures.size(), 18u);
    EXPECT_TRUE(InstantiateTemplate(*world, "UIPrefabs/UIStoreItem") != nullptr);
}

TEST_F(ScreenTemplatesTest, TheChestHasAtLeastSixBoxesAndThreeKeys) {
    SceneObject* screen = InstantiateTemplate(*world, "UIPrefabs/UIChestReward");
    ASSERT_NE(screen, nullptr);
    const UIChestReward& chest = *screen->GetComponent<UIChestReward>();
    EXPECT_GE(chest.ItemContentParent->Children().size(), 6u);
    EXPECT_EQ(chest.KeyObject.size(), 3u);
    // The at() calls throw when a box has too few children, which fails the test instead of
    // reading past the list.
    for (SceneObject* box : chest.ItemContentParent->Children()) {
        // A box: child 0 holds the closed picture and the opened content, whose child 2 is the
        // amount label.
        SceneObject* opened = box->Children().at(0)->Children().at(1);
        EXPECT_NE(opened->Children().at(2)->GetComponent<Text>(), nullptr) << box->Name();
        EXPECT_TRUE(box->GetComponent<UICoinAnimation>()->chest);
    }
}

}  // namespace

namespace {

TEST_F(ScreenTemplatesTest, WhenTheFailureCountdownEndsNoWordOfTheOfferIsLeft) {
    SceneObject* screen = InstantiateTemplate(*world, "UIPrefabs/UILevelFailed");
    ASSERT_NE(screen, nullptr);
    auto* failed = screen->GetComponent<UILevelFailed>();
    ASSERT_NE(failed, nullptr);
    // The extra 0.3 seconds carry the clock past the end of the countdown. The assertion that
    // follows confirms the end was reached, since labels read earlier could rightly still show the
    // offer.
    Advance(UILevelFailed::kCountdownSeconds + 0.3f);
    ASSERT_TRUE(failed->RebuildStarted());
    for (Text* label : screen->GetComponentsInChildren<Text>()) {
        // The search is case-sensitive and matches "video" anywhere in a label, so part of a
        // sentence counts too.
        EXPECT_EQ(label->GetText().find("video"), std::string::npos)
            << label->Object().Name() << " still shows " << label->GetText();
    }
}

}  // namespace
