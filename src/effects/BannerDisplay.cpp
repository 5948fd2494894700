/*
 * Shows an animated banner: a frame model with a screen quad whose texture is repainted with 2D
 * shapes. Update advances the page timer, the fade and the scroll; Draw, in pass 0, paints the
 * current page from those values into an offscreen target and then draws the entity with it. The
 * target is made on the first such draw, and a failure is remembered so that it is not tried
 * again. Switched off, the screen shows random blocks that fade to black.
 */
#include "effects/BannerDisplay.h"

#include <cmath>

#include "app/Log.h"
#include "app/Random.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/SceneManager.h"

namespace {

const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

Color Grey(float level) { return Color(level, level, level, 1.0f); }

}  // namespace

// Frame and screen both copy the banner's picking colour, so picking does not tell them apart from
// the banner itself.
BannerDisplay::BannerDisplay() {
    typeName = "BANNER_DISPLAY";
    frame = new Entity3D();
    frame->wantedModelName = "bannerDisplay";
    frame->scale = glm::vec3(0.925f, 1.0f, 1.0f);
    frame->material.SetColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
    frame->pickingColor = pickingColor;
    AddChild(frame);
    childrenDirty = true;
    CreateScreen();
}

BannerDisplay::~BannerDisplay() {
    // The texture lives inside renderTarget, so the screen must let go of it before the target is
    // deleted.
    if (screen) screen->material.diffuseTexture = nullptr;
    delete renderTarget;
}

void BannerDisplay::CreateScreen() {
    const float w = kScreenHalfWidth, h = kScreenHalfHeight;
    ObjMesh quad;
    quad.positions = {-w, -h, 0, -w, h, 0, w, -h, 0, w, -h, 0, -w, h, 0, w, h, 0};
    quad.texcoords = {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    quad.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    quad.indices = {0, 1, 2, 3, 4, 5};
    auto* model = new ModelData();
    model->name = "bannerScreen";
    model->mesh = new MeshData();
    model->mesh->SetFromShape(quad);
    model->mesh->extent = w;

    screen = new Entity3D();
    screen->SetModel(model);
    screen->ownsModelCopy = true;
    screen->material.SetUnlit(true);
    screen->position = glm::vec3(0.0f, 0.0f, 2.0f);
    // The quad's normals point to -z; half a turn about y makes the screen face +z, the side it is
    // moved out to.
    screen->rotation = glm::vec3(0.0f, 3.14159265f, 0.0f);
    screen->pickingColor = pickingColor;
    AddChild(screen);
}

void BannerDisplay::SetOn(bool value) {
    if (!value) {
        on = false;
        return;
    }
    // Repeating the call while on must not restart the flash.
    if (on) return;
    on = true;
    // Starts above the resting level of 1; the excess is drawn as a flash over the whole canvas.
    // It shrinks by a twentieth per update: 2, 1.95, 1.9025 and so on.
    fade = 2.0f;
}

void BannerDisplay::Update(float dt) {
    Entity3D::Update(dt);
    pageTimer -= dt;
    if (pageTimer <= 0.0f) {
        // One page a call: a long frame's overshoot is carried to the next.
        ++pageIndex;
        // pageTimer is zero or negative here, so adding it shortens the next page: a duration of 4
        // and an overshoot of 0.5 leave 3.5.
        pageTimer = pageDuration + pageTimer;
        if (pageIndex >= pageCount) pageIndex = 0;
    }
    // A fixed share per update, whatever its length.
    fade += ((on ? 1.0f : 0.0f) - fade) * 0.05f;
    // Runs on every update, so the banner's own material replaces the grey the constructor gave
    // the frame.
    if (frame) frame->SetMaterial(material);
    clock += dt * 2.0f;
    // These two pages sway: the scroll runs forward with the sine and back at a quarter of its
    // strength. The clock runs at double speed, so one swing takes about 3.14 seconds and moves
    // the scroll by 1 - 0.25 = 0.75.
    if (pageIndex == 0 || pageIndex == 3) {
        wave = std::sin(clock);
        if (wave < 0.0f) wave = std::sin(clock) * 0.25f;
        scroll += dt * wave;
    } else {
        scroll += dt;
    }
}

void BannerDisplay::CreateFramebuffer() {
    auto* target = new Framebuffer();
    if (target->Create(canvasWidth, canvasHeight, true, false) <= 0) {
        // Painting into framebuffer 0 would paint over the scene itself.
        Log::Write("The banner's render target could not be made; its screen stays blank.");
        delete target;
        targetFailed = true;
        return;
    }
    renderTarget = target;
    // Points into the target and is valid only as long as it lives.
    canvasTexture = &renderTarget->colorTexture;
    canvasTexture->nearestFilter = true;
    if (screen) screen->material.diffuseTexture = canvasTexture;
}

void BannerDisplay::RenderToTexture() {
    if (!canvasTexture && !targetFailed) CreateFramebuffer();
    if (!renderTarget) return;
    // The scene's record of the current framebuffer is switched along with the GL binding, and
    // both are put back at the end; without a scene, framebuffer 0 is bound again.
    SceneManager* held = FindScene() ? scene : nullptr;
    Framebuffer* previous = held ? held->currentFramebuffer : nullptr;
    if (held) held->currentFramebuffer = renderTarget;
    GL::BindFramebuffer(GL_FRAMEBUFFER, renderTarget->name);
    // The viewport stays the window's: the 2D helpers' window projection
    // then puts each canvas pixel on its target pixel.
    GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    // Whatever an earlier draw left (an additive mode) would keep the black
    // strokes from cutting into the grey.
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float W = static_cast<float>(canvasWidth), H = static_cast<float>(canvasHeight);

    if (!on) {
        GL::SetBlendEnabled(true);
        for (int i = 0; i < 4; ++i) {
            // Drawn into locals first, because C++ does not fix the order in which call arguments
            // are evaluated.
            const float r0 = RandomFloat(0.0f, 1.0f);
            const float r1 = RandomFloat(0.0f, 1.0f);
            const float r2 = RandomFloat(0.0f, 1.0f);
            const float r3 = RandomFloat(0.0f, 1.0f);
            const float r4 = RandomFloat(0.0f, 1.0f);
            // About half the blocks are black. The others take the fade level, which sinks towards
            // 0 while the banner is off, so the noise dies away.
            DrawRect2D(W * r4, H * r3, W * r2, H * r1, canvasHeight, r0 < 0.5f ? Grey(fade) : kBlack);
        }
        GL::SetBlendEnabled(false);
    } else {
        if (fade > 1.0f) {
            GL::SetBlendEnabled(true);
            // Painted before the page so that the shapes stay on top of the flash.
            DrawRect2D(0.0f, 0.0f, W, H, canvasHeight, Grey(fade - 1.0f));
            GL::SetBlendEnabled(false);
        }
        GL::SetBlendEnabled(true);
        switch (pageIndex) {
            case 0: DrawTriangles(fade); break;
            case 1: DrawRings(fade); break;
            case 2: DrawBars(fade); break;
            case 3: DrawGrid(fade); break;
            default: break;
        }
        GL::SetBlendEnabled(false);
    }

    if (held) held->currentFramebuffer = previous;
    GL::BindFramebuffer(GL_FRAMEBUFFER, previous ? previous->name : 0);
}

// Ten triangles about the middle, each corner stepped out along a black
// notch, growing as the scroll rises and shrinking as it falls.
void BannerDisplay::DrawTriangles(float grey) {
    const float W = static_cast<float>(canvasWidth), H = static_cast<float>(canvasHeight);
    // As fr wraps from just under 1 to 0, triangle j takes over the radius that triangle j + 1
    // starts from, so the growth shows no jump while a new triangle opens at the centre.
    const float fr = std::fmod(scroll, 1.0f);
    const float cx = W * 0.5f, cy = H * 0.5f;
    for (int j = 0; j < 10; ++j) {
        const float R = W * (j + fr) * 0.1f;
        const float a = scroll + wave * 0.35f * (j + fr);
        float px = cx + R * std::cos(a), py = cy + R * std::sin(a);
        for (int k = 1; k <= 3; ++k) {
            // A third of a turn per corner; the third side comes back round to the starting angle.
            const float b = a + k * 2.0943951f;
            const float qx = cx + R * std::cos(b), qy = cy + R * std::sin(b);
            DrawLine2D(px, py, qx, qy, 2.0f, canvasHeight, Grey(grey));
            const float x = cx + R * std::cos(b + 0.1f);
            DrawLine2D(px, py, x, qy, 2.0f, canvasHeight, kBlack);
            // The next side starts from the shifted corner, not from the one the grey line
            // reached.
            px = x;
            py = qy;
        }
    }
}

// Nine rings bobbing along the middle line.
void BannerDisplay::DrawRings(float grey) {
    const float W = static_cast<float>(canvasWidth), H = static_cast<float>(canvasHeight);
    const float step = static_cast<float>(canvasWidth / 9);
    for (int i = 0; i < 9; ++i) {
        const float t = i + scroll;
        const float r = 0.15f * (W * 0.4f * std::fabs(std::sin(t)));
        // The drift adds 5 pixels per unit of scroll, up to 75, and then snaps back to 0.
        const float x = step * i + 5.0f * std::fmod(t, 15.0f);
        const float y = H * 0.5f + H * std::cos(t) * 0.15f;
        DrawRing2D(x, y, r, canvasHeight, Grey(grey));
        DrawRing2D(x, y, 0.75f * r, canvasHeight, kBlack);
    }
}

// Twelve bars hanging from the top edge, each cut by a wider black one.
void BannerDisplay::DrawBars(float grey) {
    const float H = static_cast<float>(canvasHeight);
    const float step = static_cast<float>(canvasWidth / 12);
    const float g = std::fmod(scroll * 10.0f, 10.0f);
    for (int j = 0; j < 12; ++j) {
        const float u = (g + j) * 0.5f;
        // Width follows the cosine and height the sine, so a bar is thinnest when longest. The
        // random factor is drawn anew at each paint and makes the width flicker.
        const float w = 16.0f * std::fabs(std::cos(u)) * RandomFloat(0.75f, 1.0f);
        const float h = H * std::fabs(std::sin(u));
        DrawRect2D(step * j + g - 0.5f * w, 0.0f, w, h, canvasHeight, Grey(grey));
        // Black bars stand one and a half steps apart: number 2 falls on the place of grey bar 3.
        DrawRect2D(step * (1.5f * j) + g - 0.75f * w, 0.0f, 1.5f * w, h, canvasHeight, kBlack);
    }
}

// Eight rows of squares sliding sideways, each row wobbling on its own,
// wrapping at the canvas's width.
void BannerDisplay::DrawGrid(float grey) {
    const float W = static_cast<float>(canvasWidth);
    const float e = static_cast<float>(canvasHeight / 8);
    for (int i = 0; i < 8; ++i) {
        const float column = static_cast<float>((canvasWidth * i) / 8);
        for (int j = 0; j < 8; ++j) {
            // The phase depends on the row j alone, so all squares of a row wobble together, by up
            // to 3 pixels.
            const float s = std::sin(scroll * 15.0f + 2.0f * j);
            const float m = std::fmod(scroll * 140.0f + 3.0f * s, W);
            // Column plus shift can pass the width, hence the second wrap: 0.875W + 0.5W = 1.375W
            // lands at 0.375W.
            DrawRect2D(std::fmod(column + m, W), e * j, e, e, canvasHeight, Grey(grey));
            DrawRect2D(std::fmod(column + m - 0.5f * e, W), e * j + 0.25f * e, 0.1f * e, 0.5f * e, canvasHeight,
                       Color(0.0f, 0.0f, 0.0f, 0.01f));
        }
    }
}

void BannerDisplay::Draw(char pass, Entity* exclude) {
    // Painted before the entity is drawn, so the screen shows this frame's image; other passes
    // reuse it.
    if (pass == 0) RenderToTexture();
    Entity3D::Draw(pass, exclude);
}

// Writes the tag, material and transform. Frame and screen are left out, since the constructor
// builds them, and so are the page and fade.
void BannerDisplay::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BANNER_DISPLAY");
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
