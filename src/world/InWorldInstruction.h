#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "app/EnumDefinitions.h"
#include "scene/Entity3D.h"

class Callback;
class ModelData;

// A prompt panel placed in a 3D scene: an icon of the control (its "_xbone"
// picture while a controller is in use) standing on the anchor point and a
// line of localized text hanging below it, both drawn through the wavering
// "Displace" shader and faded together by one openness value.
//
// The play states create one per situation, add it to their scene's 3D
// roots, place it and open, close or toggle it. A close with removal only
// takes it out of the scene: the creating state keeps its pointer and
// deletes it; one still in the scene dies with the scene.
//
// Owns its two children, the text's texture, the quad they share and both
// callbacks; the icon textures are the resource cache's.
class InWorldInstruction : public Entity3D {
public:
    explicit InWorldInstruction(int kind);
    ~InWorldInstruction() override;

    void Update(float dt) override;
    void SetShaderUniforms(Shader* shader) override;
    // Notes which child draws, for the displacement's measure.
    void DrawChildren(char pass, Entity* exclude) override;

    // Fades in over 2.0 s; instant: only the state jumps, the openness stays.
    void Open(bool instant);
    // Fades out over 0.5 s; with remove, leaves the scene 0.5 s later (at
    // once when instant), whatever it does meanwhile.
    void Close(bool remove, bool instant);
    // Closes an opening or open panel, opens any other.
    void Toggle(bool remove, bool instant);
    void SetState(EnumDefinitions::InstructionState newState) { state = newState; }
    EnumDefinitions::InstructionState GetState() const { return state; }

    void RefreshIcon();
    void RefreshText();
    // Faces the scene's camera through the entity's own rotation matrix.
    void TurnToCamera();

    // The unit quad in the x-y plane, u = 1 - x, v = y; the caller owns it.
    static ModelData* BuildQuad();

    int GetKind() const { return kind; }
    float GetOpenness() const { return openness; }
    const std::string& GetIconName() const { return iconName; }
    const std::string& GetTextKey() const { return textKey; }
    Entity3D* GetIconChild() const { return iconChild; }
    Entity3D* GetTextChild() const { return textChild; }
    glm::vec2 GetOffset() const { return offset; }

    bool turnToCamera = false;  // set by the owner

private:
    // Logs the first thing a prompt cannot show; the rest would repeat it.
    void Report(const std::string& problem);
    // A new text texture for the child, or none (logged) when the text
    // cannot be rendered.
    void SetText(const std::string& text);

    EnumDefinitions::InstructionState state = EnumDefinitions::INSTRUCTION_CLOSED;
    int kind;
    float openness = 0.0f;
    int lastInputMode = 3;  // no mode: the first refresh always runs
    std::string iconName;
    std::string textKey;
    Entity3D* iconChild = nullptr;  // child
    Entity3D* textChild = nullptr;  // child; its texture owned here
    glm::vec2 offset{0.0f};
    Callback* stateCallback = nullptr;    // owned
    Callback* removalCallback = nullptr;  // owned
    bool reported = false;
    const Entity* drawing = nullptr;  // the child drawing now, if any
};
