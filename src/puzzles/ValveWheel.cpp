/*
 * Lets the player grab a wheel and turn it, with sound, a painted key texture and linked wheels
 * that follow. Each Update first runs UpdateHover, which handles picking, grabbing and turning,
 * then repaints the texture if keys were added, then derives the scraping and clicking from the
 * angle turned in that step, and last applies the turn of a grabbed parent. A grab captures the
 * mouse mode and the room camera, so each way out of it goes through Release.
 */
#include "puzzles/ValveWheel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "hosts/RoomHost.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/InteractionOwner.h"
#include "scene/SceneManager.h"

namespace {

const float kPi = 3.14159265f;

void SetSdlRelativeMouse(bool relative) { SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE); }

// Null for an unknown kind, which RedrawKeyTexture skips.
const char* KeyTextureName(int kind) {
    switch (kind) {
        case 0: return "valvekey_filled";
        case 1: return "valvekey_empty";
        case 2: return "valvekey_mixed";
        default: return nullptr;
    }
}

}  // namespace

ValveWheel::SoundPlayer ValveWheel::playSound = &AudioManager::PlaySound;
ValveWheel::MouseModeSetter ValveWheel::setRelativeMouse = &SetSdlRelativeMouse;

ValveWheel::ValveWheel(int id) : uniqueID(id) {
    typeName = "VALVE_WHEEL";
    if (uniqueID < 0) uniqueID = RandomObjectId();
    wantedModelName = "valveWheel";
    outlineModel = ResourceManager::GetInstance()->GetModel("valveWheel_outline");
    outlineUsesMask = false;
    pickable = true;
    material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.SetSpecularIntensity(12.0f);
    // The loop starts silent, matching loopVolume at 0, so the first grab fades it in.
    loop = AudioManager::CreateLooper("interior/valve_loop", false, 0.0f, 0.0f);
}

ValveWheel::~ValveWheel() {
    // Without this, destroying a held wheel would leave the mouse in relative mode and the camera
    // frozen.
    if (grabbing) Release();
    // The material may point at a texture inside the framebuffer, so that pointer is cleared
    // before the framebuffer is deleted.
    if (keyFramebuffer && material.diffuseTexture == &keyFramebuffer->colorTexture) material.diffuseTexture = nullptr;
    delete keyFramebuffer;
    AudioManager::DestroyLooper(loop);
}

void ValveWheel::AddKeyedAngle(int keyKind, float angle) {
    keyedAngles.push_back({keyKind, angle});
    // Painting waits for the next Update, so adding several keys in a row costs one redraw.
    keyTextureDirty = true;
}

void ValveWheel::AddParent(ValveWheel* parent) {
    // A wheel that was its own parent would add its turn on top of itself, so that link is refused
    // along with null.
    if (parent && parent != this) parents.push_back(parent);
}

void ValveWheel::RemoveParent(const ValveWheel* parent) {
    // Removes each entry for this parent, even if it was added twice. Update follows these
    // pointers, so this must happen before the parent is destroyed.
    parents.erase(std::remove(parents.begin(), parents.end(), parent), parents.end());
}

void ValveWheel::Release() {
    hoverClaimed = false;
    if (setRelativeMouse) setRelativeMouse(false);
    if (navigationState) navigationState->SetCameraFrozen(false);
    // The hover flag has to go too, or the end of UpdateHover would take the claim straight back.
    hovered = false;
    grabbing = false;
}

void ValveWheel::UpdateHover(float) {
    SceneManager* held = AttachedScene();
    if (!held) return;
    // A busy room view takes the wheel out of the player's hand: let go as
    // a release would, or the mouse and the camera stay captured.
    if (navigationState && navigationState->IsBusy()) {
        if (grabbing) Release();
        return;
    }
    const bool wasHovered = hovered;
    outlineOn = false;
    // Another claim keeps a wheel out only if it was not hovered before. A held wheel is marked
    // hovered on each pass, so this return does not interrupt a grab.
    if (!wasHovered && hoverClaimed) return;

    InputState* input = InputState::GetInstance();
    if (InteractionOwner::IsFree(this) && held->IsPicked(pickingColor)) {
        InteractionOwner::Claim(this);
        if (!grabbing) {
            hovered = true;
            CursorRequest = CURSOR_HAND;
            CursorHint = 1;
            outlineOn = true;
            if (IsInteractionActive(Interaction::VALVEWHEEL_INTERACT_START)) {
                // The angle and the pointer or stick position at the grab are the reference for
                // the turning below, which already runs in this same call.
                grabStartAngle = rotation.z;
                grabbing = true;
                if (setRelativeMouse) setRelativeMouse(true);
                ValveTurning = true;
                if (navigationState) {
                    navigationState->SetCameraFrozen(true);
                    navigationState->AnchorCursor();
                }
                if (input->inputMode == 0)
                    grabMouse = input->mousePosition;
                else
                    prevStickAngle = std::atan2(input->leftStick.y, input->leftStick.x);
            }
        }
    } else {
        hovered = false;
        if (wasHovered) hoverClaimed = false;
    }

    // Depends on the held input, not on picking, so the turn goes on when the pointer slides off
    // the wheel; hover and claim, perhaps just dropped above, are set again.
    if (grabbing) {
        hovered = true;
        outlineOn = true;
        InteractionOwner::Claim(this);
        if (IsInteractionActive(Interaction::VALVEWHEEL_INTERACT)) {
            ValveTurning = true;
            // Stored before turning, so Update can read this step's movement as the difference to
            // rotation.z.
            prevAngle = rotation.z;
            if (input->inputMode == 0) {
                const glm::vec2 moved = input->mousePosition - grabMouse;
                // The target is absolute, measured from the grab, and the wheel closes a tenth of
                // the gap per call. Moved by (60, 40) from angle 0, the target is 0.5 and the
                // wheel goes to 0.05, then 0.095. Opposite x and y movements cancel out.
                const float target = grabStartAngle + (moved.x + moved.y) * 0.005f;
                rotation.z = target + 0.9f * (rotation.z - target);
            } else if (glm::length(input->leftStick) > stickDeadZone) {
                const float a = std::atan2(input->leftStick.y, input->leftStick.x);
                // Undoes the jump of atan2 at pi. From 3.1 to -3.1 the raw difference is -6.2;
                // shifting the old angle to about -3.183 leaves a step of 0.083, of which the
                // wheel takes half. Inside the dead zone the old angle is kept.
                if (std::fabs(a - prevStickAngle) > kPi) prevStickAngle += a > prevStickAngle ? 2.0f * kPi : -2.0f * kPi;
                rotation.z += 0.5f * (a - prevStickAngle);
                prevStickAngle = a;
            }
            // Followers read this offset, which starts afresh with each grab.
            turnedAngle = rotation.z - grabStartAngle;
        } else {
            Release();
        }
    }
    if (hovered) hoverClaimed = true;
}

void ValveWheel::Update(float dt) {
    Entity3D::Update(dt);
    UpdateHover(dt);
    if (hovered) hoverClaimed = true;
    if (keyTextureDirty) RedrawKeyTexture();

    if (grabbing) {
        if (loop && !loop->playing) loop->Play();
        const float turned = std::fabs(prevAngle - rotation.z);
        // The loop's volume follows the turning speed, capped at 1 and eased by a tenth per call,
        // so it swells and fades without jumps.
        const float target = std::isfinite(turned) ? std::min(turned, 1.0f) : 0.0f;
        loopVolume = std::min(std::max(loopVolume + 0.1f * (target - loopVolume), 0.0f), 1.0f);
        SceneManager* held = AttachedScene();
        const float pan = held ? (held->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f : 0.0f;
        if (loop) {
            loop->SetVolume(loopVolume);
            loop->SetPan(pan);
        }
        clickAccumulator += std::isfinite(turned) ? turned : 0.0f;
        // Clicks about every 0.78 radians turned in either direction. At 0.05 per call the sum
        // passes the limit on the 16th call. The rest is dropped, so one large jump gives a single
        // click, and a partial sum carries over to the next grab.
        if (clickAccumulator > 0.78f) {
            clickAccumulator = 0.0f;
            if (playSound)
                playSound("interior/valve_click" + std::to_string(RandomUInt32() % 5), 0, 0.25f, pan);
        }
    } else if (loop && loop->playing) {
        loop->Stop();
    }

    bool anyParent = false;
    for (ValveWheel* parent : parents) {
        // Only a parent that is itself grabbed counts; a wheel that merely follows does not pass
        // its turn on to its own followers.
        if (!parent->grabbing) continue;
        // The wheel's angle is caught once, before the first change: from 1.0, a parent turned by
        // 0.3 gives 1.3. Adding to the current angle instead would pile up the turn on each call.
        if (!following) {
            baseAngle = rotation.z;
            following = true;
        }
        anyParent = true;
        rotation.z = parent->turnedAngle + baseAngle;
    }
    // Clearing this after the let-go makes the next grab start from the angle reached. With two
    // parents grabbed at once, the later one in the list sets the angle.
    following = anyParent;
}

void ValveWheel::RedrawKeyTexture() {
    // Cleared before the checks, so a missing texture is not retried on each Update, only after
    // another key is added.
    keyTextureDirty = false;
    ResourceManager* resources = ResourceManager::GetInstance();
    Texture2D* base = resources->GetTexture("valveWheel_texture", true);
    if (!base || base->width <= 0) {
        if (!reportedNoTexture) Log::Write("A VALVE_WHEEL has no \"valveWheel_texture\"; its keys are not drawn.");
        reportedNoTexture = true;
        return;
    }
    const int s = base->width;
    const float size = static_cast<float>(s);
    // Made once and sized by the wheel texture's width in both directions; later redraws paint
    // into the same texture, so the material's pointer stays valid.
    if (!keyFramebuffer) {
        keyFramebuffer = new Framebuffer();
        keyFramebuffer->Create(s, s, true, false);
        material.diffuseTexture = &keyFramebuffer->colorTexture;
    }
    GL::BindFramebuffer(GL_FRAMEBUFFER, keyFramebuffer->name);
    GL::ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL::Viewport(s, s);
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit");
    const glm::mat4 identity(1.0f);
    DrawScreenQuad(base, shader, 10.0f, false, false, identity, identity);
    for (const KeyedAngle& k : keyedAngles) {
        const char* name = KeyTextureName(k.key);
        // The same keys cannot be met in the puzzle either: KeysMeet rejects angles that are not
        // finite, and a wheel with an unknown kind never counts as satisfied.
        if (!name || !std::isfinite(k.angle)) {
            if (!reportedBadKey) Log::Write("A VALVE_WHEEL key of an unknown kind or angle is not drawn.");
            reportedBadKey = true;
            continue;
        }
        Texture2D* key = resources->GetTexture(name, true);
        if (!key || key->width <= 0) {
            if (!reportedNoKeyTexture)
                Log::Write(std::string("A VALVE_WHEEL's key picture \"") + name +
                           "\" is missing; those keys are not drawn.");
            reportedNoKeyTexture = true;
            continue;
        }
        const float w = static_cast<float>(key->width), h = static_cast<float>(key->height);
        // The steps take effect from last to first: the half-unit shift, the scaling, the turn,
        // then the move to the pivot. The shift therefore swings round the pivot with the key's
        // angle. For a 512 texture the pivot lies near (0.456, 0.460), and a key picture 64 wide
        // is scaled by 0.25.
        glm::mat4 model = glm::translate(identity, glm::vec3(233.5f / size, (size - 276.5f) / size, 0.0f));
        model = glm::rotate(model, -k.angle, glm::vec3(0.0f, 0.0f, 1.0f));
        model = glm::scale(model, glm::vec3(2.0f * w / size, 2.0f * h / size, 2.0f));
        model = glm::translate(model, glm::vec3(0.5f, -0.5f, 0.0f));
        // Keys blend their colour but leave the alpha painted by the wheel; the full mask is
        // restored after each key so later drawing and clearing can write alpha again.
        GL::ColorMask(true, true, true, false);
        GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawScreenQuad(key, shader, 10.0f, true, false, model, identity);
        GL::ColorMask(true, true, true, true);
    }
    // The window's viewport is put back, since the key texture's size would otherwise apply to
    // whatever is drawn next.
    GL::Viewport(WindowWidth, WindowHeight);
}

void ValveWheel::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("VALVE_WHEEL");
    writer.Key("uniqueID");
    writer.Int(uniqueID);
    // Written from the linked wheels rather than the ids set earlier, and left out altogether when
    // there are none, while the key list is written even if empty.
    if (!parents.empty()) {
        writer.Key("parentIDs");
        writer.StartArray();
        for (const ValveWheel* parent : parents) writer.Int(parent->GetUniqueID());
        writer.EndArray();
    }
    writer.Key("keyedAngles");
    writer.StartArray();
    for (const KeyedAngle& k : keyedAngles) {
        writer.StartObject();
        writer.Key("angle");
        writer.Double(k.angle);
        writer.Key("key");
        writer.Int(k.key);
        writer.EndObject();
    }
    writer.EndArray();
    WriteTransformJSON(writer);
    writer.EndObject();
}
