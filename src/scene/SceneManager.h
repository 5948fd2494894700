#pragma once
#include <GL/glew.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <rapidjson/fwd.h>

#include "app/TweenOwner.h"
#include "render/Camera2D.h"
#include "render/Camera3D.h"
#include "render/Color.h"
#include "scene/LightCache.h"
#include "scene/PostChainComposed.h"
#include "scene/PostChainPlan.h"

class AmbientLight;
class CubemapProbe;
class DirectionalLight;
class Entity;
class Entity3D;
class Framebuffer;
class HalfSizeBokeh;
class Light;
class Material;
class ParticleEmitter;
class PointLight;
class Shader;
class SpotLight;
class Texture2D;

// One rendered scene: its two cameras, the root entities of the screen-space
// and world layers, the lights and emitters attached to it, and the settings
// of its passes. Every state owns one (the pause menu two), calls Init once,
// then Update from its update and Render from its draw.
//
// Removal is deferred: an entity, emitter or light marks itself and the next
// update of the list that holds it drops it (and deletes it when it asks for
// that), so nothing is erased under a walk that is still using it.
class SceneManager {
public:
    SceneManager();
    // Deletes every entity, emitter and light still attached.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Init();
    void CreateFramebuffers();
    void ResetPostProcessing();

    void Update(float dt);
    // debug changes nothing; clear is false for a scene drawn over the state
    // below it, which then shows through wherever this scene's alpha is low.
    void Render(bool debug, bool clear);

    // Attaching and detaching; the lists keep plain references.
    void AddEntity2D(Entity* entity);
    void AddEntity3D(Entity3D* entity, int index = -1);
    void AddParticleEmitter(ParticleEmitter* emitter);
    void AddPointLight(PointLight* light);
    void AddSpotLight(SpotLight* light);
    void AddDirectionalLight(DirectionalLight* light);
    void AddAmbientLight(AmbientLight* light);
    void RemoveEntity2D(Entity* entity);
    void RemoveEntity3D(Entity3D* entity);
    void RemoveParticleEmitter(ParticleEmitter* emitter);
    void RemovePointLight(PointLight* light);
    void RemoveSpotLight(SpotLight* light);
    void RemoveDirectionalLight(DirectionalLight* light);
    void RemoveAmbientLight(AmbientLight* light);
    void ClearEntities2D(bool deleteAll);
    void ClearEntities3D(bool deleteAll);
    void ClearParticleEmitters(bool deleteAll);
    void ClearLights(bool deleteAll);

    Camera3D* GetCamera3D() { return &camera3D; }
    void PushCamera();
    // Popping an empty stack is a caller's fault; it is logged and ignored.
    void PopCamera();
    void InvalidateLightCaches();
    // Whether the colour was under the cursor at the last read-back; black
    // is never picked.
    bool IsPicked(const Color& colour) const;
    // Draws the picking pass without exclude, starts the read of the pixels
    // under the cursor into writeBuffer and returns the colours that
    // readBuffer received one frame earlier. debug changes nothing.
    std::vector<Color> RenderPicking(Entity* exclude, bool debug, GLuint writeBuffer, GLuint readBuffer);
    // The colour under each sample point in a buffer the picking pass wrote;
    // none for a buffer never written or written for other sample points.
    std::vector<Color> ReadPickedColors(GLuint buffer);
    // The world point distance beyond the near plane along the cursor's ray.
    glm::vec3 GetPointUnderCursor(float distance);
    // Where picking looks, in window pixels with y down: the cursor (the
    // centre in relative mouse mode), or with a controller the gamepad
    // cursor and eight points 24 pixels around it.
    std::vector<glm::vec2> PickingSamplePoints() const;
    // Uploads the lights that reach an object at position; refills cache
    // first when recompute is set. The shader must be the current program.
    void SetLightUniforms(Shader* shader, const Material* material, const glm::vec3& position, LightCache& cache,
                          bool recompute);

    // Passes of Render, public for the objects and tests that drive them.
    void DrawEntities2D();
    void DrawEntities3D();
    void DrawDisplacementPass();
    void ApplySpreadEffects();
    void ApplyFXAA();
    void PostProcess();
    void ApplyChroma();
    void ApplyNoise();
    void ApplyDisplace();
    void ApplyScanlines();
    void ApplyColorBalance();
    void ApplyKaleidoscope();
    void ApplyColorSpread();
    void ApplyNoiseSpread();
    void ApplyDepthOfField();
    void RenderGlowBlur();
    void DrawOverlays();
    void DrawAfterPostProcess();
    void DrawMaskEntities();
    // The finished picture at half the window's size into halfFrameCopy.
    void CopyHalfFrame();
    void CopyColorAndDepth(Framebuffer* source, Framebuffer* colorTarget, Framebuffer* depthTarget);
    // The scene's composite into the window: an opaque copy when clear is
    // set, else blended over the window (or through the mask entities).
    void Composite(bool clear);
    // Whether the pass's settings change any pixel (FXAA always does); a
    // pass that changes none is not drawn.
    bool PassChangesPixels(PostChainPlan::Pass pass) const;
    // Render's chain after the layers it draws itself, for the benchmarks:
    // where the chain may end is decided first, the composite drawn after.
    void BeginFrameChain(bool clear);
    void EndFrameChain(bool clear);

    // The six faces of the probe from its position, through this scene's
    // 3D camera, which is put back afterwards.
    void RenderCubemapProbe(CubemapProbe* probe);
    // One face: the camera must already look along it.
    void DrawSceneForProbe(CubemapProbe* probe);
    // Draws texture over the bound framebuffer on the shared screen quad.
    void DrawFullScreenPass(Texture2D* texture, Shader* shader, bool programPrepared, float farPlane, bool blend,
                            bool useGivenProjection, glm::mat4 model, glm::mat4 projection);

    // One-line accessors.
    void SetFogColor(float r, float g, float b, float a) { fogColor = Color(r, g, b, a); }
    void SetFogEnabled(bool on) { fogOn = on; }
    void SetFogDensity(float value) { fogDensity = value; }
    void SetDofFocusStart(float value) { dofFocusStart = value; }
    void SetDofFocusFalloff(float value) { dofFocusFalloff = value; }
    float GetDofBlurAmount() const { return dofBlurAmount; }
    void SetDofBlurAmount(float value) { dofBlurAmount = value; }
    void SetDofThreshold(float value) { dofThreshold = value; }
    void SetDofGain(float value) { dofGain = value; }
    void SetDofBias(float value) { dofBias = value; }
    void SetNoiseAlpha(float value) { noiseAlpha = value; }
    float* GetChromaMagnitudePtr() { return &chromaMagnitude; }
    float* GetBrightnessPtr() { return &colorBalanceBrightness; }
    // Jumps the brightness up by amount and eases it back over duration.
    void FlashBrightness(float amount, float duration);
    // The one pending flash that room switches schedule. The scene owns it:
    // a new one deletes the one it replaces (and with it any tween still
    // due to run it), and the scene's going deletes the last.
    Callback* ReplaceFlashCallback(std::function<void()> function);
    Callback* GetFlashCallback() const { return flashCallback; }
    float* GetContrastPtr() { return &colorBalanceContrast; }
    float* GetSaturationPtr() { return &colorBalanceSaturation; }

    // The successor of fb in the ring FramebufferA -> B -> C -> A; A for
    // anything outside the ring.
    static Framebuffer* NextFramebuffer(Framebuffer* fb);
    // One wedge of the kaleidoscope: window pixels (y up) and the texture
    // coordinates that map the source onto it; not drawn when it starts
    // beyond the fraction of the circle that amount fills.
    struct KaleidoscopeWedge {
        bool drawn = false;
        float positions[9] = {};
        float texCoords[6] = {};
    };
    static KaleidoscopeWedge ComputeKaleidoscopeWedge(int index, int steps, float amount, bool invert, float width,
                                                      float height);
    // The scan-line pass's wrap of its offset into [0, 12); smaller values
    // stay as they are.
    static float WrapScanlineOffset(float offset);

    Camera2D camera2D;
    Camera3D camera3D;
    glm::mat4 modelMatrix{1.0f};
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    std::vector<glm::mat4> projectionStack;
    std::vector<glm::mat4> viewStack;
    Framebuffer* currentFramebuffer = nullptr;  // not owned
    Color clearColor{1.0f, 0.0f, 0.0f, 1.0f};
    float timeScale = 1.0f;
    float lightScale = 1.0f;
    int framebufferWidth;   // window size at the last build of the half-size targets
    int framebufferHeight;

    std::vector<ParticleEmitter*> particleEmitters;
    std::vector<ParticleEmitter*> sceneEmitters;  // attached to the scene itself
    std::vector<Entity*> entities2D;
    std::vector<Entity3D*> entities3D;
    std::vector<Light*> sceneLights;  // attached to the scene itself
    std::vector<PointLight*> pointLights;
    std::vector<SpotLight*> spotLights;
    std::vector<DirectionalLight*> directionalLights;
    std::vector<AmbientLight*> ambientLights;
    glm::vec3 ambientColor{0.0f};  // sum of the ambient lights, per frame

    bool sort2DRoots = true;  // order by address; menus that need list order clear it
    std::vector<Color> pickedColors;
    int pickingBufferIndex = 0;
    std::vector<GLuint> pickingBuffers;
    // Screens with nothing to point at switch colour picking off and save its
    // pass; nothing is then picked.
    bool pickingOn = true;
    bool layer2DOn = true;
    bool layer3DOn = true;
    bool displacementNeeded = false;
    bool maskMode = false;
    bool drawingProbe = false;
    CubemapProbe* probeBeingDrawn = nullptr;  // while drawingProbe
    std::vector<glm::vec3> directionalDirections;
    std::vector<glm::vec3> directionalColors;

    // True (the game): the passes whose settings change no pixel are not
    // drawn, the per-pixel passes that follow one another are drawn as one
    // generated program, and the last one may draw straight into the window.
    // False: every switched-on pass is drawn with its own shader, one after
    // another, the chain at its plainest; the tests and benchmarks
    // compare the picture and the price against it. A frame with the
    // kaleidoscope on is always drawn so: the wedges leave the target's old
    // contents showing.
    bool optimizePostChain = true;
    // True (the game), with the chain optimised: the chain may also change
    // the picture where no eye can see it. A depth of field too faint to
    // change a pixel by 8 levels is left out, one that blurs is gathered at
    // half size (HalfSizeBokeh), a faint grain is drawn by the program
    // before it, and when the chain ends in the window the per-pixel passes
    // run as one program whose leftovers in the ring are owed
    // (PostChainComposed, RingLeftovers).
    // False keeps every pixel within 2 of 255 of the passes drawn one by one.
    bool approximatePostChain = true;

    bool dofOn = false;
    bool scanlinesOn = false;
    bool displaceOn = false;
    bool chromaOn = false;
    bool colorBalanceOn = false;
    bool noiseOn = false;
    bool kaleidoscopeOn = false;
    Framebuffer* displacementColorCopy = nullptr;  // owned, made on first use
    Framebuffer* displacementDepthCopy = nullptr;  // owned, made on first use
    float blurAmount = 0.005f;
    Framebuffer* halfFramebuffer1 = nullptr;  // owned: glow silhouettes
    Framebuffer* halfFramebuffer2 = nullptr;  // owned: their blur
    // Off unless a state switches it on: Render then ends by copying the
    // finished picture into halfFrameCopy (W / 2 x H / 2), which the gamepad
    // cursor's assist samples.
    bool halfCopyOn = false;
    Framebuffer* halfFrameCopy = nullptr;  // owned, made on first use
    float fxaaSpanMax = 8.0f;
    float dofFocusStart = 0.0f;
    float dofFocusEnd = 0.0f;
    float dofFocusFalloff = 0.0f;
    float dofBlurAmount = 0.0f;
    float dofGain = 0.0f;
    float dofBias = 0.0f;
    float dofThreshold = 0.0f;
    glm::vec2 displacementOffset{0.0f};
    glm::vec2 displacementScale{0.0f};
    glm::vec2 displacementMagnitude{0.0f};
    Texture2D* displacementTexture = nullptr;  // not owned
    float chromaMagnitude = 0.0f;
    float scanlineOffset = 0.0f;
    float scanlineScale = 1.0f;
    float scanlineAlpha = 0.0f;
    float colorBalanceContrast = 0.0f;
    float colorBalanceSaturation = 0.0f;
    float colorBalanceBrightness = 0.0f;
    float colorBalanceOffset = 0.0f;
    float brightnessFlash = 0.0f;
    float fogDensity = 0.0f;
    Color fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool fogOn = true;
    float fogStartHeight = 10000000.0f;
    float fogFalloffHeight = -1.0f;
    float noiseScale = 1.0f;
    Texture2D* noiseTexture = nullptr;  // not owned
    glm::vec2 noiseOffset{0.0f};
    float noiseAlpha = 0.0f;
    float colorSpreadProgress = 0.0f;
    Color colorSpreadTint{1.0f, 1.0f, 1.0f, 1.0f};
    float colorSpreadVerticalWaveTime = 0.0f;
    float colorSpreadHorizontalWaveTime = 0.0f;
    float noiseSpreadProgress = 0.0f;
    float noiseSpreadVerticalWaveTime = 0.0f;
    float noiseSpreadHorizontalWaveTime = 0.0f;
    float noiseSpreadAlphaMultiplier = 0.0f;
    glm::vec3 waveAmplitude{0.0f};
    glm::vec3 waveLength{0.0f};
    glm::vec3 waveOffset{0.0f};
    std::vector<GLuint> kaleidoscopeVertexArrays;
    std::vector<GLuint> kaleidoscopePositionBuffers;
    std::vector<GLuint> kaleidoscopeTexCoordBuffers;
    float kaleidoscopeBase = 0.0f;
    int kaleidoscopeSteps = 4;
    bool kaleidoscopeInvert = false;
    float kaleidoscopeAmount = 0.0f;

    // Takes the keys the "postprocess" object of a scene file names and
    // keeps every other value; a member of the wrong type is logged and
    // skipped.
    void LoadPostProcessSettings(const rapidjson::Value& root);

    // Cancels the scene's own tweens (the brightness flash) when it goes.
    TweenOwner tweenOwner;

private:
    Callback* flashCallback = nullptr;  // the tween owner's

    void UpdateParticleEmitters(float dt);
    void UpdateLights(float dt);
    void UpdateRoots3D(float dt);
    void UpdateRoots2D(float dt);
    // Detaches a root its walk has just erased, and deletes it when it asks.
    void DropMarked(Entity* entity);
    // The common end of the ring passes: the current picture through the
    // prepared shader into the next ring buffer, which becomes current.
    void DrawIntoNextFramebuffer(Shader* shader);
    // The two spread effects after their own uniforms.
    void ApplySpread(Shader* shader, bool seeded);
    void RenderProbes();
    void RunPickingStep(bool debug);

    // The optimised chain of one frame: the plan for the settings, the buffer
    // its ring indices count from, and the next of its draws. Begun by the
    // first pass of the chain (depth of field, FXAA or the post-processing),
    // ended by PostProcess.
    bool OptimizesChain() const;
    PostChainPlan::Request ChainRequest(bool withDepthOfField, bool withFxaa) const;
    void BeginChain(bool withDepthOfField, bool withFxaa);
    // The approximating chain: depth of field into ring buffer 1, FXAA into
    // 2, and the per-pixel passes from there into the window as one
    // program, owing A and B what the passes drawn one by one leave there.
    bool ChainMayApproximate() const;
    void DrawComposedChain();
    PostChainComposed::Values ComposedValues() const;
    bool GrainIsFaint() const;
    // The game's depth of field, made at its first blur; holds GL objects.
    std::unique_ptr<HalfSizeBokeh> halfSizeBokeh;
    bool chainApproximates = false;
    bool chainWithDepthOfField = false;
    // The plan's next draw when it runs exactly these passes and reads the
    // current framebuffer; null otherwise.
    const PostChainPlan::Draw* NextChainDraw(unsigned passes) const;
    Framebuffer* ChainBuffer(int index) const;
    // The values it drew with.
    PostChainComposed::Values DrawChainProgram(const PostChainPlan::Draw& draw);
    // At full size as the pass is described, or gathered at half size by
    // the game's chain.
    void DrawDepthOfField(Framebuffer* source, Framebuffer* target, bool halfSize);
    void DrawFxaa(Framebuffer* source, Framebuffer* target);
    // True when something draws into the finished picture after the chain.
    bool DrawsAfterChain() const;
    const PostChainPlan* chainPlan = nullptr;
    Framebuffer* chainStart = nullptr;
    size_t chainNextDraw = 0;
    // Set by Render around its chain: the last draw may go to the window,
    // blended over it or not; and whether it did.
    bool chainMayEndInWindow = false;
    bool chainBlendsIntoWindow = false;
    bool chainEndedInWindow = false;
    // The glow layer was cleared and nothing has drawn into it since.
    bool glowLayerBlack = false;
    // Bytes each pixel-pack buffer last received, by GL name; what a read
    // may take from it.
    std::map<GLuint, long> pickingBytesWritten;
    void CompositeThroughMask();

    // Index of the root being updated, -1 outside the walks; the removal
    // operations move it so that a root taken out from inside an update
    // neither skips its neighbour nor is touched again.
    long walk2D = -1;
    long walk3D = -1;
    // Holes the walks left where they dropped roots, closed before the next
    // root's update and at the walk's end.
    size_t holes2D = 0;
    size_t holes3D = 0;
};
