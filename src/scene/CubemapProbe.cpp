/*
 * Makes a probe's render targets on demand and undoes its links when it goes. The first
 * CreateTargets call settles the outcome: success is recognised later by colorCubemap, failure by
 * targetsRefused, so neither is attempted again. AddLinked and RemoveLinked keep the list that the
 * destructor walks to detach the entities.
 */
#include "scene/CubemapProbe.h"

#include <algorithm>
#include <string>

#include "app/Log.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/TextureCubemap.h"
#include "app/Random.h"

CubemapProbe::CubemapProbe(int newId, int newResolution) : id(newId), resolution(newResolution) {
    typeName = "CUBEMAP_PROBE";
    if (id < 0) id = static_cast<int>(RandomFloat(0.0f, 1.0f) * 1048576.0f);
}

CubemapProbe::~CubemapProbe() {
    // The fields are written directly, so the list is not changed while it is walked. An entity
    // that has since been given another environment map keeps it.
    for (Entity3D* entity : linked) {
        entity->cubemapProbe = nullptr;
        if (colorCubemap && entity->material.envMap == colorCubemap) entity->material.envMap = nullptr;
    }
    linked.clear();
    delete framebuffer;
    delete colorCubemap;
    delete depthCubemap;
    framebuffer = nullptr;
    colorCubemap = depthCubemap = nullptr;
}

bool CubemapProbe::CreateTargets() {
    if (colorCubemap) return true;
    if (targetsRefused) return false;
    // The query needs a current GL context, and so does the rest of this method.
    const GLint limit = GL::GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    if (resolution <= 0 || resolution > limit) {
        targetsRefused = true;
        Log::Write("Cube-map probe " + std::to_string(id) + " has an unusable resolution of " +
                   std::to_string(resolution) + "; it reflects nothing.");
        return false;
    }
    framebuffer = new Framebuffer();
    framebuffer->Create(resolution, resolution, false, false);
    auto* colour = new TextureCubemap();
    auto* depth = new TextureCubemap();
    // If the colour map fails, the depth map is not tried; either failure discards all three
    // objects.
    const bool made = colour->CreateRenderTarget(resolution, framebuffer, GL_COLOR_ATTACHMENT0) &&
                      depth->CreateRenderTarget(resolution, framebuffer, GL_DEPTH_ATTACHMENT);
    if (!made) {
        delete colour;
        delete depth;
        delete framebuffer;
        framebuffer = nullptr;
        targetsRefused = true;
        Log::Write("Cube-map probe " + std::to_string(id) + " could not make its targets; it reflects nothing.");
        return false;
    }
    // Stored only once both maps exist, so a non-null colorCubemap means a complete set, which the
    // early return above relies on.
    colorCubemap = colour;
    depthCubemap = depth;
    return true;
}

void CubemapProbe::AddLinked(Entity3D* entity) {
    // Linking twice leaves one entry.
    if (std::find(linked.begin(), linked.end(), entity) == linked.end()) linked.push_back(entity);
}

void CubemapProbe::RemoveLinked(Entity3D* entity) {
    linked.erase(std::remove(linked.begin(), linked.end(), entity), linked.end());
}
