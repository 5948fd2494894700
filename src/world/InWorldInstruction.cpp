/*
 * Builds a prompt panel from an icon quad and a text quad, fades both by one openness value and
 * draws them with a shifting displacement. The constructor looks its kind up in a table, creates
 * the children and fills them through the same refresh methods that Update calls again. Open and
 * Close change the state at once and leave the fade to a tween, whose callback sets the final
 * state. While drawing, DrawChildren records the current child so that SetShaderUniforms can
 * measure the effect against that child's picture.
 */
#include "world/InWorldInstruction.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "app/Callback.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "render/Color.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"

namespace {

constexpr const char* kFont = "PoetsenOne";
constexpr int kTextSize = 36;
constexpr const char* kDisplaceTexture = "displace";

// One row for each prompt kind. The scale works on children sized in pixels, so at 0.025 a picture
// 200 pixels wide becomes 5 units wide.
struct Kind {
    int number;
    const char* icon;
    const char* text;
    float scale;
    bool overlay;
};

// The factory's prompt is seen from the far side: its scale mirrors it.
const Kind kKinds[] = {
    {1, "exit_tape_icon", "EXITTAPE_INSTRUCTION", 0.025f, false},
    {2, "tape_collection_icon", "TAPECOLLECTION_INSTRUCTION", 0.025f, false},
    {3, "factory_icon", "FACTORY_INSTRUCTION", -0.5f, false},
    {5, "inventory_icon", "INVENTORY_INSTRUCTION", 0.025f, false},
    {6, "between_icon", "BETWEEN_INSTRUCTION", 0.01f, true},
    {7, "map_open_icon", "MAP_OPEN", 0.025f, true},
};

// Null for a number without a row, such as 4. The constructor then logs it and leaves the icon
// name and text key empty, which also stops both refresh methods.
const Kind* FindKind(int number) {
    for (const Kind& k : kKinds)
        if (k.number == number) return &k;
    return nullptr;
}

bool ControllerMode(int mode) { return mode == 2; }

// Scales a 32-bit value by 1 / 2^32. The cast to float rounds, so the largest values come out as
// exactly 1.
float Unit() { return static_cast<float>(RandomUInt32()) * (1.0f / 4294967296.0f); }

}  // namespace

ModelData* InWorldInstruction::BuildQuad() {
    ObjMesh quad;
    // Two triangles whose shared corners are repeated, so the index list just counts up. Positions
    // and texture pairs must stay in the same vertex order: the first vertex, (0, 0), has the pair
    // (1, 0).
    quad.positions = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    quad.texcoords = {1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1};
    quad.indices = {0, 1, 2, 3, 4, 5};
    auto* model = new ModelData();
    model->name = "inWorldInstructionQuad";
    model->mesh = new MeshData();
    model->mesh->SetFromShape(quad);
    return model;
}

InWorldInstruction::InWorldInstruction(int newKind) : kind(newKind) {
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Displace");
    // Only the children draw.
    visible = false;
    SetModelCopy(BuildQuad());
    // Marks this entity as the quad's owner. The children receive the same pointer below without
    // the flag being set for them, since the quad must be freed once only.
    ownsModelCopy = true;

    std::string text;
    if (const Kind* row = FindKind(kind)) {
        iconName = row->icon;
        textKey = row->text;
        text = GetLocalString(textKey);
        SetScale(row->scale, row->scale, row->scale);
        overlay = row->overlay;
    } else {
        Report("is of no prompt kind; it shows nothing");
    }

    textChild = new Entity3D();
    textChild->material.unlit = true;
    textChild->material.alphaDiscardLimit = 0.75f;
    textChild->material.displaceTexture = ResourceManager::GetInstance()->GetTexture(kDisplaceTexture, true);
    // Hangs below the anchor point.
    textChild->origin = glm::vec3(0.5f, 1.0f, 0.0f);
    textChild->useParentUniforms = true;
    textChild->visible = false;
    // SetText writes to textChild, so it cannot run before the child exists.
    if (!text.empty()) SetText(text);
    AddChild(textChild);

    iconChild = new Entity3D();
    iconChild->material.unlit = true;
    iconChild->material.alphaDiscardLimit = 0.75f;
    iconChild->useParentUniforms = true;
    iconChild->visible = false;
    AddChild(iconChild);

    for (Entity3D* child : {textChild, iconChild}) {
        child->SetModelCopy(model);
        child->overrideShader = overrideShader;
    }
    // lastInputMode still has its starting value, and neither refresh changes it, so both do their
    // work here and again in the first Update.
    RefreshIcon();
    RefreshText();
    position.z = -15.0f;
    state = EnumDefinitions::INSTRUCTION_CLOSED;
    openness = 0.0f;
}

InWorldInstruction::~InWorldInstruction() {
    if (textChild) {
        // Detached before it is deleted, so the child is not left pointing at a freed texture.
        Texture2D* texture = textChild->material.diffuseTexture;
        textChild->material.diffuseTexture = nullptr;
        delete texture;
    }
    // The tween writes through the address of openness, so it must be gone before this object is.
    Tween::RemoveTweensOf(&openness);
    delete stateCallback;  // its tweens go with it
    delete removalCallback;
    stateCallback = removalCallback = nullptr;
}

void InWorldInstruction::Report(const std::string& problem) {
    if (reported) return;
    reported = true;
    Log::Write("In-world prompt of kind " + std::to_string(kind) + " " + problem + ".");
}

void InWorldInstruction::SetText(const std::string& text) {
    Texture2D* old = textChild->material.diffuseTexture;
    // Cleared before the delete, so the child holds no dangling pointer even if the new texture
    // cannot be made.
    textChild->material.diffuseTexture = nullptr;
    delete old;
    Texture2D* texture = Texture2D::FromText(kTextSize, Color(1.0f, 1.0f, 1.0f, 1.0f), -1, text, kFont);
    textChild->material.diffuseTexture = texture;
    textChild->visible = texture != nullptr;
    if (!texture) {
        Report("cannot show its text \"" + LogValue(text) + "\"");
        return;
    }
    // Stretches the unit quad to the texture's size: 300 by 40 pixels gives a scale of 300, 40.
    textChild->SetScale(static_cast<float>(texture->width), static_cast<float>(texture->height), 1.0f);
}

void InWorldInstruction::Update(float dt) {
    Entity3D::Update(dt);
    // The tween moves one number only; copying it here each frame keeps both children in step.
    textChild->material.alpha = openness;
    iconChild->material.alpha = openness;
    // Grows for as long as the panel is updated: after two seconds it has moved by (16, 1).
    offset += glm::vec2(8.0f * dt, 0.5f * dt);
    RefreshIcon();
    RefreshText();
    // Stored after both refreshes, because each compares the current mode with the previous one.
    // Stored earlier, it would hide the change from them.
    lastInputMode = InputState::GetInstance()->inputMode;
    if (turnToCamera) TurnToCamera();
}

void InWorldInstruction::RefreshIcon() {
    const int mode = InputState::GetInstance()->inputMode;
    if (mode == lastInputMode || !iconChild || iconName.empty()) return;
    // For kind 7 this asks for "map_open_icon_xbone" in controller mode and for "map_open_icon"
    // otherwise.
    const std::string name = ControllerMode(mode) ? iconName + "_xbone" : iconName;
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(name, true);
    iconChild->material.diffuseTexture = texture;
    iconChild->visible = texture != nullptr;
    if (!texture) {
        Report("has no icon \"" + name + "\"; it shows none");
        return;
    }
    // Stands on the anchor point.
    iconChild->origin = glm::vec3(0.5f, 0.0f, 0.0f);
    iconChild->SetScale(static_cast<float>(texture->width), static_cast<float>(texture->height), 1.0f);
}

void InWorldInstruction::RefreshText() {
    const int mode = InputState::GetInstance()->inputMode;
    if (mode == lastInputMode || !textChild || textKey.empty()) return;
    // Only the factory's prompt names the control in its text.
    if (kind != 3) return;
    // In controller mode the key becomes "FACTORY_INSTRUCTION_XBONE". SetText also frees the
    // texture of the previous wording.
    SetText(GetLocalString(ControllerMode(mode) ? textKey + "_XBONE" : textKey));
}

void InWorldInstruction::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    Entity3D::SetShaderUniforms(shader);
    const float u1 = Unit(), u2 = Unit();
    GL::Uniform2f(shader->GetUniformLocation("offset"), offset.x, offset.y);
    // With both random values between 0 and 1, the first component lies between 0 and 16 and the
    // second between 12 and 16. They are drawn anew on each call, which makes the picture waver.
    GL::Uniform2f(shader->GetUniformLocation("magnitude"), 16.0f * u2, 16.0f * (0.75f + 0.25f * u1));
    // Each child's reach is measured against its own picture. Measured
    // against the icon, the text was pushed a quarter of its width and broke
    // into specks no one could read. A child without a picture takes the
    // other's.
    const Texture2D* icon = iconChild->material.diffuseTexture;
    const Texture2D* text = textChild->material.diffuseTexture;
    const Texture2D* sized = drawing == textChild ? (text ? text : icon) : (icon ? icon : text);
    const float w = sized ? static_cast<float>(sized->width) : 1.0f;
    const float h = sized ? static_cast<float>(sized->height) : 1.0f;
    GL::Uniform2f(shader->GetUniformLocation("screenSize"), w, h);
    // Update gives both children the same alpha, so the icon's value serves for the text too.
    GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), iconChild->material.alpha);
    if (Texture2D* displace = textChild->material.displaceTexture) {
        // Texture binds go to the active unit. The displacement picture takes unit 1, and unit 0
        // is made active again so that later binds do not land on unit 1.
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(displace->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("baseSampler"), 1);
        GL::ActiveTexture(GL_TEXTURE0);
    }
}

void InWorldInstruction::DrawChildren(char pass, Entity* exclude) {
    for (Entity* child : children) {
        if (!child || (pass != 0 && exclude && child == exclude)) continue;
        // Must be set before Draw, since SetShaderUniforms compares this pointer with textChild to
        // choose the size.
        drawing = child;
        child->Draw(pass, exclude);
    }
    // With no child noted, SetShaderUniforms measures against the icon first.
    drawing = nullptr;
}

void InWorldInstruction::Open(bool instant) {
    state = EnumDefinitions::INSTRUCTION_OPENING;
    delete stateCallback;  // cancels the fade it completes
    stateCallback = nullptr;
    if (instant) {
        state = EnumDefinitions::INSTRUCTION_OPENED;
        return;
    }
    stateCallback = new Callback([this] { SetState(EnumDefinitions::INSTRUCTION_OPENED); });
    Tween::To({{&openness, 1.0f}}, 1, 1, 0.0f, stateCallback, Tweener::GetInstance(), 2.0f, &tweenOwner);
}

void InWorldInstruction::Close(bool remove, bool instant) {
    state = EnumDefinitions::INSTRUCTION_CLOSING;
    // A fade-in still running would otherwise work against this close and set the state to opened
    // at its end.
    delete stateCallback;
    stateCallback = nullptr;
    if (instant) {
        state = EnumDefinitions::INSTRUCTION_CLOSED;
    } else {
        stateCallback = new Callback([this] { SetState(EnumDefinitions::INSTRUCTION_CLOSED); });
        Tween::To({{&openness, 0.0f}}, 1, 1, 0.0f, stateCallback, Tweener::GetInstance(), 0.5f, &tweenOwner);
    }
    if (!remove) return;
    // Kept apart from stateCallback, which is the only one Open deletes, so reopening does not
    // call off a pending removal. Another close with remove replaces the callback and starts the
    // 0.5 s afresh.
    delete removalCallback;
    removalCallback = nullptr;
    if (instant) {
        MarkForRemoval();
        return;
    }
    removalCallback = new Callback([this] { MarkForRemoval(); });
    Tween::DelayedCall(Tweener::GetInstance(), 0.5f, removalCallback, &tweenOwner);
}

void InWorldInstruction::Toggle(bool remove, bool instant) {
    // The state changes as soon as a fade starts, not when it ends, so toggling in the middle of
    // one turns it around.
    if (state == EnumDefinitions::INSTRUCTION_OPENING || state == EnumDefinitions::INSTRUCTION_OPENED)
        Close(remove, instant);
    else
        Open(instant);
}

void InWorldInstruction::TurnToCamera() {
    if (!scene) return;
    const Camera3D& camera = scene->camera3D;
    // An orthographic camera gives one direction for every panel, from its look target to its
    // position; otherwise the direction runs from the camera to this panel.
    const glm::vec3 towards = camera.orthographic ? camera.position - camera.lookTarget : position - camera.position;
    // A camera standing on the panel gives no direction: it keeps its turn.
    if (!(glm::length(towards) > 1e-6f)) return;
    const glm::vec3 f = glm::normalize(towards);
    // Not normalised: both shrink with the view's tilt, and the panel with
    // them, when the camera looks at it from above or below.
    const glm::vec3 r(f.z, 0.0f, -f.x);
    // The order of the factors sets the sign. With f = (0, 0, 1), r is (1, 0, 0) and u is (0, 1,
    // 0), which is no turn at all. With f = (0, 0.6, 0.8), both r and u have length 0.8.
    const glm::vec3 u = glm::cross(f, r);
    customRotation = true;
    customRotationMatrix = glm::mat4(1.0f);
    customRotationMatrix[0] = glm::vec4(r, 0.0f);
    customRotationMatrix[1] = glm::vec4(u, 0.0f);
    customRotationMatrix[2] = glm::vec4(f, 0.0f);
    // The rotation fields are written directly, so the matrix has to be marked for rebuilding
    // here.
    matrixDirty = true;
}
