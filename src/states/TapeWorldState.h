#pragma once
#include <memory>
#include <string>

#include "ui/State.h"
#include "render/Color.h"

class SceneManager;

// Stand-in viewer of a tape world until the real play state comes: it loads
// the world's file into its scene (objects, emitters, lights), clears to the
// file's background colour and looks from the camera's position to its look
// point. Owns its scene, which owns everything loaded into it.
class TapeWorldState : public State {
public:
    explicit TapeWorldState(const std::string& tapeName);
    ~TapeWorldState() override;

    void Update(float dt) override;
    void Draw() override;

    SceneManager* GetScene() const { return scene.get(); }

private:
    void LoadTapeWorld();

    std::string tapeName;
    std::unique_ptr<SceneManager> scene;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
};
