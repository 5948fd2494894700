#pragma once
#include <string>
#include <vector>

#include "ui/State.h"
#include "app/TweenOwner.h"

class AmbientLight;
class Callback;
class Entity2D;
class LowPolyWater;
class SceneManager;

// The roll that ends the game: three title cards, then a column of credits
// scrolling up over a dark rippling sea that turns white, a fade to black
// and silence; the first finished roll unlocks revisiting and says so.
// CREDITS_SKIP ends it at once. Owns its scene (every sprite, the light and
// the water), the textures of its texts and its two callbacks.
class CreditsState : public State {
public:
    CreditsState();
    ~CreditsState() override;

    void Update(float dt) override;
    void Draw() override;

    // Ends the roll (a skip, or the end of the final fade); only the first
    // call does anything.
    void Finish();

    int GetPhase() const { return phase; }
    float GetScroll() const { return scrollPosition; }
    float GetMusicLevel() const { return musicLevel; }
    SceneManager* GetScene() const { return scene; }
    LowPolyWater* GetWater() const { return water; }
    Entity2D* GetContainer() const { return container; }
    Entity2D* GetCardSprite(int i) const { return cards[i]; }
    Entity2D* GetCreditsTitle() const { return creditsTitle; }
    Entity2D* GetLegal() const { return legal; }
    Entity2D* GetMakerCredits() const { return makerCredits; }
    Entity2D* GetOverlay() const { return overlay; }
    const std::vector<Entity2D*>& GetRows() const { return rows; }

    // The three name lines of the title cards, in card order.
    static const char* const kNames[3];

private:
    void BuildLabels();
    void StartRoll();
    void AdvanceRoll(float dt);
    void EnterPhase();
    void ReturnToMainMenu();
    void Scroll(float dt);
    Entity2D* AddText(const std::string& text, int size, Entity2D* parent);
    Entity2D* AddImage(const std::string& texture, Entity2D* parent);

    SceneManager* scene = nullptr;  // owned
    AmbientLight* ambientLight = nullptr;
    LowPolyWater* water = nullptr;
    float displacementMagnitude = 32.0f;
    float phaseTimer = 0.0f;
    int phase = -1;
    float scrollPosition = 0.0f;
    float speed = 1.0f;
    float musicLevel = 1.0f;
    Callback* finishCallback = nullptr;  // owned
    Callback* returnCallback = nullptr;  // owned
    std::vector<float> phaseDurations;
    float blankDuration = 0.75f;
    Entity2D* container = nullptr;
    Entity2D* cards[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    Entity2D* creditsTitle = nullptr;
    std::vector<Entity2D*> rows;
    Entity2D* legal = nullptr;
    Entity2D* makerCredits = nullptr;
    Entity2D* overlay = nullptr;
    bool rollFinished = false;
    // Last: no tween of the roll outlives what it writes.
    TweenOwner tweens;
};
