// The widgets without a window: the button's hook order and hit circle, the
// checkbox, the slider's drag and the label's text, shadow and click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Callback.h"
#include "render/Texture2D.h"
#include "ui/UICheckbox.h"
#include "ui/UILabel.h"
#include "ui/UISlider.h"
#include "ui/UiTestSupport.h"

namespace {

using ui_test::UiTest;
using Journal = std::vector<std::string>;

// The journal belongs to the test and only a reference is kept, so it must outlive the button.
// OnPress also passes on to the base class, because the click test expects a callback set with
// SetOnPress to run as well as the journal entry; the two hover hooks replace the base versions
// outright.
class HookButton : public UIButton {
public:
    explicit HookButton(Journal& journal) : journal(journal) {}
    void OnHover() override { journal.push_back("hover"); }
    void OnUnhover() override { journal.push_back("unhover"); }
    void OnPress() override {
        journal.push_back("press");
        UIButton::OnPress();
    }
    Journal& journal;
};

using UIButtonTest = UiTest;

TEST_F(UIButtonTest, StateChangesCallTheHooksOfWhatIsLeftAndEntered) {
    struct Case {
        int from, to;
        Journal hooks;
    };
    // Only leaving HOVERED and entering HOVERED or PRESSED have a hook, and the hook for leaving
    // runs first: HOVERED to PRESSED gives "unhover", then "press". Leaving PRESSED is silent, as
    // is entering IDLE or DISABLED, and setting the state it already has does nothing. The bare 7
    // still runs the hook of the state left and is stored as given.
    const Case cases[] = {
        {UIButton::IDLE, UIButton::HOVERED, {"hover"}},
        {UIButton::HOVERED, UIButton::IDLE, {"unhover"}},
        {UIButton::HOVERED, UIButton::PRESSED, {"unhover", "press"}},
        {UIButton::PRESSED, UIButton::HOVERED, {"hover"}},
        {UIButton::PRESSED, UIButton::PRESSED, {}},
        {UIButton::IDLE, UIButton::DISABLED, {}},
        {UIButton::DISABLED, UIButton::PRESSED, {"press"}},
        {UIButton::HOVERED, 7, {"unhover"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        HookButton button(journal);
        // Writing the field directly puts the button in its starting state without running a hook,
        // so the journal holds just what SetButtonState causes.
        button.buttonState = c.from;
        button.SetButtonState(c.to);
        EXPECT_EQ(journal, c.hooks) << c.from << " -> " << c.to;
        EXPECT_EQ(button.GetButtonState(), c.to);
    }
}

TEST_F(UIButtonTest, AClickUnhoversAndPressesThenHoversAgainInTheNextFrame) {
    Journal journal;
    HookButton button(journal);
    int presses = 0;
    button.SetOnPress(new Callback([&] { ++presses; }));
    EXPECT_EQ(button.GetButtonState(), UIButton::IDLE);
    // Positions count from the middle of the window, which the fixture sets to 1280 by 720, so a
    // button at (0, 0) has its centre at (640, 360).
    MouseAt(640, 360);
    button.Update(0.016f);
    button.Update(0.016f);  // still over: no second hover
    // The fresh press takes HOVERED to PRESSED, adding "unhover" and "press". In the held frame
    // the press is no longer fresh and the mouse is still over, so the state goes back to HOVERED
    // with a second "hover". That makes four entries and one callback.
    ButtonDownThisFrame();
    button.Update(0.016f);
    ButtonHeld();
    button.Update(0.016f);
    EXPECT_EQ(journal, (Journal{"hover", "unhover", "press", "hover"}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(CursorRequest, CURSOR_HAND);
    MouseAt(0, 0);
    button.Update(0.016f);
    EXPECT_EQ(journal.back(), "unhover");
    EXPECT_EQ(button.GetButtonState(), UIButton::IDLE);
}

TEST_F(UIButtonTest, TheHitCircleIsAtTheButtonsOwnPositionRimIncluded) {
    struct Case {
        const char* what;
        float radius, scale;
        glm::vec2 position, mouse;
        bool over;
    };
    // The radius is multiplied by hitScale, and a distance equal to the result still counts as
    // over. In the scaled rows the centre is (640 + 100, 360 - 50) = (740, 310) and the reach is
    // 197 * 0.5 = 98.5, so 98.5 below the centre hits and 99 misses.
    const Case cases[] = {
        {"centre", 32, 1, {0, 0}, {640, 360}, true},
        {"on the rim", 32, 1, {0, 0}, {672, 360}, true},
        {"just outside", 32, 1, {0, 0}, {672.01f, 360}, false},
        {"scaled rim", 197, 0.5f, {100, -50}, {740, 310 + 98.5f}, true},
        {"scaled, outside", 197, 0.5f, {100, -50}, {740, 310 + 99}, false},
    };
    for (const Case& c : cases) {
        UIButton button;
        button.hitRadius = c.radius;
        button.hitScale = c.scale;
        button.position = c.position;
        MouseAt(c.mouse.x, c.mouse.y);
        EXPECT_EQ(button.IsMouseOver(), c.over) << c.what;
    }
    // A parent's place does not move the circle.
    Entity2D parent;
    // If the parent's offset were added, the circle would sit around (940, 660) and the mouse at
    // (640, 360) would miss it.
    parent.position = {300, 300};
    auto* child = new UIButton();
    parent.AddChild(child);
    MouseAt(640, 360);
    EXPECT_TRUE(child->IsMouseOver());
}

TEST_F(UIButtonTest, ADisabledButtonOrAControllerLeavesTheStateAlone) {
    Journal journal;
    HookButton button(journal);
    MouseAt(640, 360);
    // The mouse is over the button with a fresh press, which an enabled button would answer with a
    // state change and a hand cursor. Both staying as they were is therefore due to
    // SetEnabled(false) alone.
    ButtonDownThisFrame();
    button.SetEnabled(false);
    button.Update(0.016f);
    EXPECT_EQ(button.GetButtonState(), UIButton::IDLE);
    EXPECT_EQ(CursorRequest, CURSOR_ARROW);

    // Enabled again with the press still set, so now input mode 2 is the one thing holding the
    // button back. The empty journal covers this part and the disabled part together.
    button.SetEnabled(true);
    SwitchMode(2);
    button.Update(0.016f);
    EXPECT_EQ(button.GetButtonState(), UIButton::IDLE);
    EXPECT_TRUE(journal.empty());
    // The controller's selection pressed it; the mouse does not undo that.
    button.SetButtonState(UIButton::PRESSED);
    MouseAt(0, 0);
    button.Update(0.016f);
    EXPECT_EQ(button.GetButtonState(), UIButton::PRESSED);
    // Setting PRESSED again adds no entry. Had the update above moved the state away, this call
    // would have entered PRESSED anew and the journal would hold a second "press".
    button.SetButtonState(UIButton::PRESSED);
    EXPECT_EQ(journal, (Journal{"press"}));
}

TEST_F(UIButtonTest, CollapseShrinksToNothingAndKeepsTheButton) {
    UIButton button;
    button.scale = {0.4f, 0.4f};
    // Collapse only starts a tween; the scale moves when the Tweener's clock does. The two steps
    // add up to 0.3 seconds, by which time the scale has landed on exactly zero.
    button.Collapse();
    AdvanceTweens(0.1f);
    EXPECT_NE(button.scale.x, 0.0f);  // under way (the curve overshoots)
    AdvanceTweens(0.2f);
    EXPECT_EQ(button.scale, glm::vec2(0.0f));
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_FALSE(button.markedForRemoval);
}

TEST_F(UIButtonTest, ACheckboxTogglesOncePerPressAndReportsItForOneFrame) {
    UICheckbox box;
    ASSERT_NE(box.dotSprite, nullptr);
    EXPECT_FALSE(box.dotSprite->visible);
    MouseAt(640 + 24, 360);  // its 24-pixel rim
    // The press comes with no hover frame before it: the first update takes the box from idle
    // straight to toggled.
    ButtonDownThisFrame();
    box.Update(0.016f);
    EXPECT_TRUE(box.checked);
    EXPECT_TRUE(box.WasPressed());
    EXPECT_TRUE(box.dotSprite->visible);
    // WasPressed holds only until the next Update, so a dialog has to read it in the same frame.
    // The held button neither toggles the box again nor renews the report.
    ButtonHeld();
    box.Update(0.016f);
    EXPECT_TRUE(box.checked);
    EXPECT_FALSE(box.WasPressed());
    ButtonUp();
    box.Update(0.016f);
    ButtonDownThisFrame();
    box.Update(0.016f);
    EXPECT_FALSE(box.checked);
    EXPECT_FALSE(box.dotSprite->visible);
    box.scale = {1, 1};
    // Unlike a plain button, a checkbox keeps its full scale through Collapse, even a whole second
    // later.
    box.Collapse();
    AdvanceTweens(1.0f);
    EXPECT_EQ(box.scale, glm::vec2(1.0f));
}

using UISliderTest = UiTest;

TEST_F(UISliderTest, ADragStartsOnlyOnAFreshPressInsideAndClampsTheValue) {
    // The rail runs from x 640 to 840 in window pixels, at y 360.
    struct Step {
        const char* what;
        float mouseX, mouseY;
        int button;  // 0 up, 1 went down this frame, 2 held
        bool dragging;
        float value;
        bool changed, released;
    };
    // The value is (mouseX - 640) / 200 held within 0 to 1: 740 gives 0.5 and 690 gives 0.25. A
    // press at 632.5 starts a drag but clamps to the 0 already there, so changed stays false; the
    // same goes for moving from 2000 to 2100. Once dragging, y no longer matters, and released is
    // true for one frame only.
    const Step steps[] = {
        {"press above the box", 700, 360 - 16, 1, false, 0.0f, false, false},
        {"held, moved onto the rail", 700, 360, 2, false, 0.0f, false, false},
        {"let go", 700, 360, 0, false, 0.0f, false, false},
        {"press in the left margin", 640 - 7.5f, 360 + 15, 1, true, 0.0f, false, false},
        {"to the middle", 740, 500, 2, true, 0.5f, true, false},
        {"same place", 740, 500, 2, true, 0.5f, false, false},
        {"past the right end", 2000, 0, 2, true, 1.0f, true, false},
        {"further past it", 2100, 0, 2, true, 1.0f, false, false},
        {"back inside", 690, 0, 2, true, 0.25f, true, false},
        {"released", 690, 0, 0, false, 0.25f, false, true},
        {"a frame later", 690, 0, 0, false, 0.25f, false, false},
        {"press just right of the margin", 840 + 8, 360, 1, false, 0.25f, false, false},
    };
    // One slider goes through all the steps, so each row starts from the state the row before it
    // left; reordering rows changes what they should expect.
    UISlider slider(200.0f);
    for (const Step& s : steps) {
        MouseAt(s.mouseX, s.mouseY);
        if (s.button == 0) ButtonUp();
        if (s.button == 1) ButtonDownThisFrame();
        if (s.button == 2) ButtonHeld();
        slider.Update(0.016f);
        EXPECT_EQ(slider.dragging, s.dragging) << s.what;
        EXPECT_FLOAT_EQ(slider.value, s.value) << s.what;
        EXPECT_EQ(slider.changed, s.changed) << s.what;
        EXPECT_EQ(slider.released, s.released) << s.what;
        EXPECT_FLOAT_EQ(slider.barSprite->position.x, s.value * 200.0f) << s.what;
    }
}

class UILabelTest : public UiTest {
protected:
    // The caller owns the label and deletes it at the end of its test.
    static UILabel* Label(const std::string& text, bool centred = false) {
        return new UILabel(text, "PoetsenOne", 24, Color(1, 1, 1, 1), centred, -1);
    }
};

TEST_F(UILabelTest, TheTextIsRenderedOnlyWhenItChanges) {
    UILabel* label = Label("Hello", true);
    Texture2D* first = label->GetTextTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(label->material.diffuseTexture, first);
    EXPECT_EQ(label->origin, glm::vec2(first->width / 2.0f, first->height / 2.0f));
    // The counter is static and shared by all labels, so the test compares differences and not
    // absolute numbers.
    const long before = UILabel::RenderCount();
    label->SetText("Hello");
    for (int i = 0; i < 3; ++i) label->Update(0.016f);
    EXPECT_EQ(UILabel::RenderCount(), before);
    label->SetText("Hello again");
    EXPECT_EQ(UILabel::RenderCount(), before + 1);
    EXPECT_GT(label->GetTextTexture()->width, 0);
    delete label;
}

// A text that renders to nothing used to leave the material on the freed
// texture, and the shadow showing the old text.
TEST_F(UILabelTest, ATextThatRendersToNothingLeavesNothingBehind) {
    UILabel* label = Label("Shown");
    label->SetShadow(true);
    ASSERT_NE(label->GetShadow(), nullptr);
    label->SetText("");
    EXPECT_EQ(label->GetTextTexture(), nullptr);
    EXPECT_EQ(label->material.diffuseTexture, nullptr);
    EXPECT_EQ(label->GetShadow(), nullptr);
    // The shadow is a child entity and is removed from the list, not merely hidden. The label
    // remembers that a shadow was asked for, which is why the next text brings it back without
    // another SetShadow call.
    EXPECT_TRUE(label->children.empty());
    EXPECT_FALSE(label->IsMouseOver());
    label->Update(0.016f);
    // The shadow comes back with the next text.
    label->SetText("Back");
    ASSERT_NE(label->GetShadow(), nullptr);
    EXPECT_NE(label->GetShadow()->material.diffuseTexture, nullptr);
    delete label;

    // An unknown font leaves the label without a texture, and a shadow has nothing to show then,
    // so asking for one yields null.
    UILabel* noFont = new UILabel("text", "NoSuchFont", 24, Color(1, 1, 1, 1), true, -1);
    EXPECT_EQ(noFont->material.diffuseTexture, nullptr);
    noFont->SetShadow(true);
    EXPECT_EQ(noFont->GetShadow(), nullptr);
    delete noFont;
}

TEST_F(UILabelTest, TheShadowLiesDownRightUnscaledAndFollowsTheText) {
    UILabel* label = Label("Shadow");
    // The shadow's scale is the inverse of the label's: 2 * 0.5 and 4 * 0.25 both make 1. Its
    // offset of 2.83 on each axis is a distance of about 4 at 45 degrees.
    label->scale = {2.0f, 4.0f};
    label->SetOrigin(3, 5);
    label->SetShadow(true);
    Entity2D* shadow = label->GetShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->position.x, 2.83f, 0.01f);
    EXPECT_NEAR(shadow->position.y, 2.83f, 0.01f);
    EXPECT_EQ(shadow->scale, glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(shadow->origin, glm::vec2(3, 5));
    label->SetOrigin(7, 9);
    EXPECT_EQ(shadow->origin, glm::vec2(7, 9));
    label->SetShadow(true);
    EXPECT_EQ(label->GetShadow(), shadow);
    label->material.alpha = 0.5f;
    // The shadow's alpha is brought up to date in Update, at three quarters of the label's: 0.5 *
    // 0.75 = 0.375.
    label->Update(0.016f);
    EXPECT_FLOAT_EQ(shadow->material.alpha, 0.375f);

    // The width is copied before the text changes, and the shadow is fetched again afterwards,
    // because a new text may replace both the texture and the shadow. One child at the end shows
    // that no old shadow is left beside the new one.
    const int oldWidth = shadow->material.diffuseTexture->width;
    label->SetText("A much longer shadow");
    ASSERT_NE(label->GetShadow(), nullptr);
    EXPECT_GT(label->GetShadow()->material.diffuseTexture->width, oldWidth);
    EXPECT_EQ(label->children.size(), 1u);
    delete label;
}

TEST_F(UILabelTest, AClickInsideTheTextRectangleRunsTheCallbackInAnyMode) {
    UILabel* label = Label("Click me");
    Texture2D* t = label->GetTextTexture();
    ASSERT_NE(t, nullptr);
    label->position = {100, 50};
    label->SetOrigin(10, 5);
    label->clickable = true;
    int clicks = 0;
    label->SetOnClick(new Callback([&] { ++clicks; }));
    // The rectangle starts at the window's middle plus the position minus the origin, here (730,
    // 405), and is as large as the text texture.
    const float left = 640 + 100 - 10, top = 360 + 50 - 5;
    struct Case {
        const char* what;
        float x, y;
        bool over;
    };
    // All four edges lie outside: the comparison is strict, unlike the button's circle, whose rim
    // counts as inside. Half a pixel in from the far corner is over again.
    const Case cases[] = {
        {"inside", left + 1, top + 1, true},
        {"left edge", left, top + 1, false},
        {"top edge", left + 1, top, false},
        {"right edge", left + t->width, top + 1, false},
        {"bottom edge", left + 1, top + t->height, false},
        {"last pixel", left + t->width - 0.5f, top + t->height - 0.5f, true},
    };
    for (const Case& c : cases) {
        MouseAt(c.x, c.y);
        EXPECT_EQ(label->IsMouseOver(), c.over) << c.what;
    }
    // In mode 2 a UIButton ignores the mouse, but a label still takes the click. Holding the
    // button adds no second click, and neither does a fresh press once clickable is off.
    SwitchMode(2);
    MouseAt(left + 1, top + 1);
    ButtonDownThisFrame();
    label->Update(0.016f);
    EXPECT_EQ(clicks, 1);
    ButtonHeld();
    label->Update(0.016f);
    EXPECT_EQ(clicks, 1);
    label->clickable = false;
    ButtonDownThisFrame();
    label->Update(0.016f);
    EXPECT_EQ(clicks, 1);
    delete label;
}

}  // namespace
