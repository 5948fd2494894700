#pragma once
#include <string>
#include <vector>

#include "ui/State.h"

class Callback;
class Entity2D;
class SceneManager;

// The loading screen: fades the music out, shows a spinner in the
// bottom-right corner over a dark, distorted picture, requests its section
// on the resource worker once it is running, and then runs onLoaded's
// function. Owns its scene; onLoaded stays its creator's.
class LoadingState : public State {
public:
    LoadingState(const std::string& section, Callback* onLoaded);
    ~LoadingState() override;

    void Update(float dt) override;
    void Draw() override;

    void StartLoading();
    void OnLoaded();

    const std::string& GetSection() const { return section; }
    Callback* GetOnLoaded() const { return onLoaded; }
    bool IsLoadingStarted() const { return loadingStarted; }
    SceneManager* GetScene() const { return scene; }
    const std::vector<Entity2D*>& GetSpinner() const { return spinner; }
    Entity2D* GetBackground() const { return background; }
    float GetSpinnerCentreX() const { return spinnerCentreX; }
    float GetSpinnerCentreY() const { return spinnerCentreY; }

private:
    SceneManager* scene = nullptr;  // owned
    std::vector<Entity2D*> spinner;  // owned by the scene
    Entity2D* background = nullptr;  // owned by the scene
    bool loadingStarted = false;
    std::string section;
    Callback* onLoaded;  // not owned
    float spinnerCentreX = 0.0f;
    float spinnerCentreY = 0.0f;
    float spinTime = 0.0f;
    float pulsePhase = 0.0f;
    float displacementOffset = 0.0155f;
    // Given to the resource manager, which runs and deletes it; null once
    // it has run.
    Callback* loadHolder = nullptr;
};
