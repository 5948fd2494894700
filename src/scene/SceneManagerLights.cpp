// The light upload of every lit draw: directional lights each call, point
// and spot lights from the object's cache, refilled only while it is dirty.
#include <glm/gtc/type_ptr.hpp>

#include "scene/DirectionalLight.h"
#include "render/GL.h"
#include "render/Material.h"
#include "scene/PointLight.h"
#include "render/Shader.h"
#include "scene/SpotLight.h"
#include "render/TextureCubemap.h"
#include "scene/LightSelection.h"
#include "scene/SceneManager.h"

namespace {

// A parent-only light lights nothing until an entity carries it.
bool IsEligible(const Light* light) { return !light->parentOnly || light->parent != nullptr; }

// The result is lightScale times colour times intensity, with the colour's alpha left out and
// nothing clamped: scale 0.5, intensity 4 and red 1.0 give 2.0.
glm::vec3 EffectiveColor(Light* light, float lightScale) {
    const float intensity = light->GetCurrentIntensity();
    return lightScale * glm::vec3(light->color.r, light->color.g, light->color.b) * intensity;
}

// Splits the lights into two arrays that run parallel to the list, so an index in the result leads
// straight back into lights. The callers read entry k as the light for slot k and a negative entry
// as an empty slot.
template <typename T>
std::vector<int> ChooseSlots(const std::vector<T*>& lights, const glm::vec3& objectPosition) {
    std::vector<glm::vec3> positions;
    std::vector<bool> eligible;
    positions.reserve(lights.size());
    eligible.reserve(lights.size());
    for (T* light : lights) {
        positions.push_back(light->position);
        eligible.push_back(IsEligible(light));
    }
    return LightSelection::ChooseNearestSlots(positions, eligible, objectPosition);
}

// Every array gets one entry per attached light, and slots that receive none stay black at the
// origin. With three lights and slots {2, -1, 0}, entry 0 holds light 2, entry 1 stays zero and
// entry 2 holds light 0. The slot list must not be longer than the light list, because k indexes
// arrays of that size.
void RebuildPointCache(const std::vector<PointLight*>& lights, const glm::vec3& objectPosition, float lightScale,
                       LightCache& cache) {
    const size_t m = lights.size();
    // Assigning, rather than resizing, also wipes what the previous rebuild left, so a slot that
    // falls empty does not keep its old light.
    cache.pointPositions.assign(m, glm::vec3(0.0f));
    cache.pointColors.assign(m, glm::vec3(0.0f));
    cache.pointInvRadii.assign(m, 0.0f);
    cache.pointDistanceOffsets.assign(m, 0.0f);
    const std::vector<int> slots = ChooseSlots(lights, objectPosition);
    for (size_t k = 0; k < slots.size(); ++k) {
        // This test must come before the cast, which would turn -1 into a huge index.
        if (slots[k] < 0) continue;
        PointLight* light = lights[static_cast<size_t>(slots[k])];
        cache.pointPositions[k] = light->position;
        cache.pointColors[k] = EffectiveColor(light, lightScale);
        cache.pointInvRadii[k] = light->invRadius;
        cache.pointDistanceOffsets[k] = light->distanceOffset;
    }
}

// Works as the point version does, with direction and both cutoffs added. All six arrays share one
// length, which the upload relies on when it takes its count from the positions alone.
void RebuildSpotCache(const std::vector<SpotLight*>& lights, const glm::vec3& objectPosition, float lightScale,
                      LightCache& cache) {
    const size_t s = lights.size();
    cache.spotPositions.assign(s, glm::vec3(0.0f));
    cache.spotDirections.assign(s, glm::vec3(0.0f));
    cache.spotColors.assign(s, glm::vec3(0.0f));
    cache.spotInvRadii.assign(s, 0.0f);
    cache.spotCutoffs.assign(s, 0.0f);
    cache.spotOuterCutoffs.assign(s, 0.0f);
    const std::vector<int> slots = ChooseSlots(lights, objectPosition);
    for (size_t k = 0; k < slots.size(); ++k) {
        if (slots[k] < 0) continue;
        SpotLight* light = lights[static_cast<size_t>(slots[k])];
        cache.spotPositions[k] = light->position;
        cache.spotDirections[k] = light->direction;
        cache.spotColors[k] = EffectiveColor(light, lightScale);
        cache.spotInvRadii[k] = light->invRadius;
        cache.spotCutoffs[k] = light->innerCutoff;
        cache.spotOuterCutoffs[k] = light->outerCutoff;
    }
}

GLsizei Count(size_t n) { return static_cast<GLsizei>(n); }

}  // namespace

// The position matters only when recompute is set. Cached colours already contain lightScale, so a
// new scale reaches directional lights on the next call but point and spot lights only at the next
// refill.
void SceneManager::SetLightUniforms(Shader* shader, const Material* material, const glm::vec3& position,
                                    LightCache& cache, bool recompute) {
    // Leaves before any uniform is set, so the program keeps the values it had.
    if (!shader || !material || material->unlit) return;

    if (shader->cameraPositionLocation > -1)
        GL::Uniform3f(shader->cameraPositionLocation, camera3D.position.x, camera3D.position.y, camera3D.position.z);

    // The cubemap takes the place of the flat ambient colour. Its unit must be selected before the
    // bind, the sampler is given the plain number 8, and unit 8 is still the active one
    // afterwards.
    if (material->usesAmbientCubemap && material->ambientCubemap) {
        GL::ActiveTexture(GL_TEXTURE8);
        GL::BindTextureCubemap(material->ambientCubemap->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("ambientSampler"), 8);
        GL::Uniform1f(shader->GetUniformLocation("ambientStrength"), material->ambientStrength);
    } else if (shader->ambientColorLocation > -1) {
        GL::Uniform3f(shader->ambientColorLocation, ambientColor.r, ambientColor.g, ambientColor.b);
    }

    // Directional lights: never cached.
    const size_t n = directionalLights.size();
    if (n == 0) {
        GL::Uniform1i(shader->directionalLightCountLocation, 0);
    } else {
        // These members serve as scratch space, so repeated calls can reuse their storage.
        directionalDirections.assign(n, glm::vec3(0.0f));
        directionalColors.assign(n, glm::vec3(0.0f));
        for (size_t i = 0; i < n; ++i) {
            DirectionalLight* light = directionalLights[i];
            // A light refused here still counts in n, and its slot stays black. The others keep
            // their indices: with three lights and the second refused, the count sent is 3.
            if (!LightSelection::FillsDirectionalSlot(i, IsEligible(light))) continue;
            directionalDirections[i] = light->direction;
            directionalColors[i] = EffectiveColor(light, lightScale);
        }
        GL::Uniform3fv(shader->directionalLightDirectionsLocation, Count(n), glm::value_ptr(directionalDirections[0]));
        GL::Uniform3fv(shader->directionalLightColorsLocation, Count(n), glm::value_ptr(directionalColors[0]));
        GL::Uniform1i(shader->directionalLightCountLocation, static_cast<GLint>(n));
    }

    if (pointLights.empty()) {
        GL::Uniform1i(shader->pointLightCountLocation, 0);
    } else {
        if (recompute) RebuildPointCache(pointLights, position, lightScale, cache);
        // The count comes from the cache, not from the light list, which may have changed since
        // the last refill. A cache filled with four lights sends 4 even if a fifth has been
        // attached since.
        const size_t z = cache.pointPositions.size();
        // A cache that was never filled has no element 0 to point at.
        if (z == 0) {
            GL::Uniform1i(shader->pointLightCountLocation, 0);
        } else {
            GL::Uniform3fv(shader->pointLightPositionsLocation, Count(z), glm::value_ptr(cache.pointPositions[0]));
            GL::Uniform3fv(shader->pointLightColorsLocation, Count(z), glm::value_ptr(cache.pointColors[0]));
            GL::Uniform1fv(shader->pointLightInvRadiiLocation, Count(z), cache.pointInvRadii.data());
            if (shader->pointLightDistanceOffsetLocation > -1)
                GL::Uniform1fv(shader->pointLightDistanceOffsetLocation, Count(z), cache.pointDistanceOffsets.data());
            GL::Uniform1i(shader->pointLightCountLocation, static_cast<GLint>(z));
        }
    }

    if (spotLights.empty()) {
        // With no spot lights the cache is neither refilled nor cleared. Spot lights are the last
        // step, so returning here skips nothing else.
        GL::Uniform1i(shader->spotLightCountLocation, 0);
        return;
    }
    if (recompute) RebuildSpotCache(spotLights, position, lightScale, cache);
    const size_t z = cache.spotPositions.size();
    // Sent ahead of the empty check, so that an empty cache still sets the count to 0.
    GL::Uniform1i(shader->spotLightCountLocation, static_cast<GLint>(z));
    if (z == 0) return;
    GL::Uniform3fv(shader->spotLightPositionsLocation, Count(z), glm::value_ptr(cache.spotPositions[0]));
    GL::Uniform3fv(shader->spotLightDirectionsLocation, Count(z), glm::value_ptr(cache.spotDirections[0]));
    GL::Uniform3fv(shader->spotLightColorsLocation, Count(z), glm::value_ptr(cache.spotColors[0]));
    GL::Uniform1fv(shader->spotLightInvRadiiLocation, Count(z), cache.spotInvRadii.data());
    GL::Uniform1fv(shader->spotLightCutoffsLocation, Count(z), cache.spotCutoffs.data());
    GL::Uniform1fv(shader->spotLightOuterCutoffsLocation, Count(z), cache.spotOuterCutoffs.data());
}
