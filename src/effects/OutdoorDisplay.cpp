/*
 * Shows a random black and white pattern on a screen set in a frame, both child entities. Each
 * normal draw first paints the pattern into a texture of the display's own, then draws the
 * children, one of which wears that texture. The render target is made at the first such draw and
 * lives as long as the display.
 */
#include "effects/OutdoorDisplay.h"

#include "app/Random.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "scene/SceneManager.h"

OutdoorDisplay::OutdoorDisplay() {
    typeName = "OUTDOOR_DISPLAY";
    drawnInPickingPass = true;
    frame = new Entity3D();
    frame->wantedModelName = "outdoorDisplay";
    frame->material.SetColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
    // Both children take the display's picking colour, so a pick on either answers for the
    // display.
    frame->pickingColor = pickingColor;
    AddChild(frame);
    screen = new Entity3D();
    screen->wantedModelName = "triangleDisplaySurface";
    screen->position = glm::vec3(-0.5f, 0.0f, 0.0f);
    screen->pickingColor = pickingColor;
    AddChild(screen);
    childrenDirty = true;
}

OutdoorDisplay::~OutdoorDisplay() {
    // The texture is a member of the render target, so the screen's pointer to it is dropped
    // before the target is deleted.
    if (screen) screen->material.diffuseTexture = nullptr;
    delete renderTarget;
}

void OutdoorDisplay::Update(float dt) { Entity3D::Update(dt); }

void OutdoorDisplay::CreateFramebuffer() {
    renderTarget = new Framebuffer();
    renderTarget->Create(kCanvasSize, kCanvasSize, true, false);
    renderTarget->colorTexture.nearestFilter = true;
    if (screen) screen->material.diffuseTexture = &renderTarget->colorTexture;
}

void OutdoorDisplay::RenderToTexture() {
    if (!renderTarget) CreateFramebuffer();
    GL::BindFramebuffer(GL_FRAMEBUFFER, renderTarget->name);
    // The viewport stays the window's: the 2D helpers' window projection
    // then puts each canvas pixel on its target pixel.
    if (on) {
        GL::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        // Sixteen cells, each black with a chance of one half; the rest keep the white of the
        // clear.
        const int cell = kCanvasSize / 4;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (RandomFloat(0.0f, 1.0f) < 0.5f)
                    DrawRect2D(static_cast<float>(cell * i), static_cast<float>(cell * j), static_cast<float>(cell),
                               static_cast<float>(cell), kCanvasSize, Color(0.0f, 0.0f, 0.0f, 1.0f));
    } else {
        GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT);
    }
    // Back to where the scene draws; outside a scene's pass, the window.
    const GLuint back = scene && scene->currentFramebuffer ? scene->currentFramebuffer->name : 0;
    GL::BindFramebuffer(GL_FRAMEBUFFER, back);
}

void OutdoorDisplay::Draw(char pass, Entity* exclude) {
    // Painted before the children are drawn so they show the new pattern; the picking pass leaves
    // the texture alone.
    if (pass == 0) RenderToTexture();
    Entity3D::Draw(pass, exclude);
}

void OutdoorDisplay::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("OUTDOOR_DISPLAY");
    WriteTransformJSON(writer);
    writer.EndObject();
}
