#pragma once
#include <string>

#include "scene/Entity3D.h"

class Callback;

// A gear that turns about its own z axis, smoothly at speed radians a
// second, or notched: one step of notchSize every 1 / speed seconds with an
// overshooting ease and an optional notch sound.
class Cog : public Entity3D {
public:
    // An empty model name means "gearLarge".
    Cog(bool notched, std::string model, float speed, float notchSize);
    ~Cog() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    void EndStep() { stepping = false; }
    static void PlayNotchSound();

    bool stepping = false;
    bool notched;
    float notchSize;
    bool useNotchSound = false;
    float speed;
    Callback* endStepCallback = nullptr;     // the tween owner's
    Callback* notchSoundCallback = nullptr;  // made here, run without the cog

protected:
    // The material keys as the shared writer gives them, then the turn.
    void WriteMaterialAndTurn(JsonWriter& writer);
};
