#pragma once
#include <string>

#include "app/EnumDefinitions.h"
#include "scene/Entity2D.h"

class Callback;

// An on-screen control prompt: a text, usually with an icon of the control,
// that fades in and out and follows the input mode (controller icons carry
// "_xbone"). Drawn after the post-processing chain. Owns its text texture
// and its fade callback; the icon textures are the resource cache's.
class Instruction : public Entity2D {
public:
    explicit Instruction(int kind);
    ~Instruction() override;

    void Update(float dt) override;

    // Fade in over 1.0 s / out over 0.5 s from wherever the alpha stands.
    void Show();
    void Hide();
    void SetState(EnumDefinitions::InstructionState newState) { state = newState; }
    EnumDefinitions::InstructionState GetState() const { return state; }

    void RefreshIcon(bool force);
    void RefreshText(bool force);

    // How far the prompt reaches left and right of its position, in pixels.
    float GetHalfWidth() const;

    int GetKind() const { return kind; }
    float GetPromptAlpha() const { return promptAlpha; }
    Entity2D* GetTextSprite() const { return text; }
    Entity2D* GetIconSprite() const { return icon; }
    const std::string& GetIconBaseName() const { return iconBaseName; }

private:
    // How far from the text's middle a side icon (kinds 8 and 9) stands.
    float SideIconDistance() const;
    // Logs once per prompt what it could not show.
    void ReportMissing(const std::string& what);

    EnumDefinitions::InstructionState state = EnumDefinitions::INSTRUCTION_CLOSED;
    int kind;
    float promptAlpha = 0.0f;
    Callback* fadeCallback = nullptr;  // owned
    Entity2D* text = nullptr;          // child; its texture owned here
    Entity2D* icon = nullptr;          // child
    std::string iconBaseName;
    bool missingReported = false;
};
