/*
 * Plays the end credits as numbered phases: title cards, a scrolling column, then a fade. The
 * constructor builds the scene, saves the finish flag, lays out the sprites with BuildLabels and
 * then calls StartRoll, which needs those sprites. Each Update runs AdvanceRoll, which moves the
 * column and picks the next phase, while EnterPhase sets what a phase shows and starts its tweens.
 * The music fade's callback or a skip leads to Finish, which may delete the state.
 */
#include "menus/CreditsState.h"

#include <glm/gtc/constants.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "nature/LowPolyWater.h"
#include "scene/AmbientLight.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "menus/MainMenuState.h"
#include "ui/NotifyRevisitState.h"

namespace {

enum { SINE = 1 };
enum { EASE_IN_OUT = 2 };
const char* const kFont = "BebasNeueBold";

// A sprite without a texture measures zero, so the layout code can derive origins from it without
// a null check of its own.
glm::vec2 TextureSize(const Entity2D* sprite) {
    const Texture2D* texture = sprite->material.diffuseTexture;
    return texture ? glm::vec2(texture->width, texture->height) : glm::vec2(0.0f);
}

}  // namespace

// Indexed by nameIndex in BuildLabels. The names are shown as written, while the titles above them
// go through GetLocalString.
const char* const CreditsState::kNames[3] = {"Quill Ashgrove", "Maren Tollbeck", "Iso Varrow"};

CreditsState::CreditsState() {
    Log::Write("CreditsState created.");
    name = "CreditsState";

    scene = new SceneManager();
    scene->Init();
    scene->pickingOn = false;
    scene->dofOn = false;
    scene->scanlinesOn = false;
    scene->noiseOn = true;
    scene->noiseAlpha = 0.035f;
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The layout is in units of a 1280-wide window; a 1920-wide one gets a zoom of 1.5.
    scene->camera2D.zoom = WindowWidth / 1280.0f;
    scene->displacementTexture = ResourceManager::GetInstance()->GetTexture("credits_displace", true);
    scene->sort2DRoots = false;
    Camera3D* camera = scene->GetCamera3D();
    camera->position = camera->targetPosition = glm::vec3(0.0f, 0.0f, -10.0f);
    camera->lookTarget = camera->targetLookTarget = glm::vec3(0.0f);
    camera->springEnabled = false;
    scene->camera2D.followEnabled = false;

    ambientLight = new AmbientLight(-1);
    ambientLight->Set(1.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    scene->AddAmbientLight(ambientLight);

    water = new LowPolyWater(48, 48, 0.0f, 0.1f, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 24.0f, 24.0f, 0.0f);
    water->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    water->material.envStrength = 0.2f;
    water->SetPosition(0.0f, 0.0f, 0.0f);
    water->SetRotation(-glm::half_pi<float>(), 0.0f, 0.0f);
    water->SetScale(0.75f, 0.75f, 0.75f);
    scene->AddEntity3D(water);

    // Saved before anything shows: reaching the credits is the finish.
    GameIO::GetInstance()->SetBool("FACTORY4_FINISHED", true, true);

    BuildLabels();
    StartRoll();
}

// The sprites in cards and rows belong to the scene, so their text textures must be deleted while
// the scene still exists. Image textures come from ResourceManager and are not deleted here.
CreditsState::~CreditsState() {
    // Every tween of the roll (water, overlay, music level) goes before what
    // it writes.
    tweens.CancelAll();
    for (Entity2D* card : cards) {
        if (card) delete card->material.diffuseTexture;
    }
    for (Entity2D* row : rows) delete row->material.diffuseTexture;
    for (Callback** field : {&finishCallback, &returnCallback}) {
        // Tweens that would call the callback are dropped before it is freed.
        Tweener::GetInstance()->RemoveTweensByCallback(*field);
        delete *field;
        *field = nullptr;
    }
    delete scene;
    scene = nullptr;
    ResourceManager::GetInstance()->UnloadSection("spiralFactory");
}

// Makes a white text sprite under parent, or as a scene root when parent is null. If no texture
// results, the sprite is still returned, only not drawable, so array slots and row counts stay the
// same. The caller must keep it in cards or rows, since the destructor frees text textures through
// those.
Entity2D* CreditsState::AddText(const std::string& text, int size, Entity2D* parent) {
    auto* sprite = new Entity2D();
    sprite->SetPosition(0.0f, 0.0f);
    sprite->material.diffuseTexture = Texture2D::FromText(size, Color(1.0f, 1.0f, 1.0f, 1.0f), 0, text, kFont);
    if (!sprite->material.diffuseTexture) sprite->drawable = false;
    if (parent) parent->AddChild(sprite);
    else scene->AddEntity2D(sprite);
    return sprite;
}

// Unlike AddText, this needs a non-null parent, and its texture stays with ResourceManager.
Entity2D* CreditsState::AddImage(const std::string& textureName, Entity2D* parent) {
    auto* sprite = new Entity2D();
    sprite->SetPosition(0.0f, 0.0f);
    sprite->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(textureName, true);
    if (!sprite->material.diffuseTexture) {
        Log::Write("Credits texture \"" + textureName + "\" is missing; its image is left out.");
        sprite->drawable = false;
    }
    parent->AddChild(sprite);
    return sprite;
}

void CreditsState::BuildLabels() {
    // Entries come in title and name pairs, and EnterPhase relies on that order: phase 0 shows
    // entries 0 and 1, phase 2 shows 2 and 3, phase 4 shows 4 and 5. A null key means the text is
    // taken from kNames.
    const struct { const char* key; int nameIndex; int size; bool halfWidth; float y; } cardRows[] = {
        {"TAMSK_TITLE", -1, 32, false, -151.0f}, {nullptr, 0, 60, false, -149.0f},
        {"VIRLA_TITLE", -1, 32, false, 149.0f},  {nullptr, 1, 60, false, 151.0f},
        {"BOSKEL_TITLE", -1, 32, true, 74.0f},   {nullptr, 2, 60, true, 76.0f},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& c = cardRows[i];
        // Cards are scene roots rather than children of the container, so moving or hiding the
        // column leaves them alone.
        Entity2D* sprite = AddText(c.key ? GetLocalString(c.key) : kNames[c.nameIndex], c.size, nullptr);
        const glm::vec2 size = TextureSize(sprite);
        // A title stands on its name, which hangs from it.
        sprite->SetOrigin(c.halfWidth ? size.x / 2.0f : size.x, c.key ? size.y : 0.0f);
        sprite->SetPosition(0.0f, c.y);
        cards[i] = sprite;
    }

    container = new Entity2D();
    container->SetPosition(0.0f, 0.0f);
    container->drawable = false;
    scene->AddEntity2D(container);

    creditsTitle = AddImage("credits_title", container);
    creditsTitle->SetOrigin(TextureSize(creditsTitle).x / 2.0f, TextureSize(creditsTitle).y / 2.0f);

    // originX is the fraction of the width that lands on x: 1 right-aligns, 0 left-aligns and 0.5
    // centres. When centred is false, y is the bottom edge of the text, so sizes 22 and 24 share a
    // baseline edge.
    const auto addRow = [this](const std::string& text, int size, float originX, bool centred, float x, float y) {
        Entity2D* row = AddText(text, size, container);
        const glm::vec2 s = TextureSize(row);
        row->SetOrigin(originX * s.x, centred ? s.y / 2.0f : s.y);
        row->SetPosition(x, y);
        rows.push_back(row);
    };
    addRow(GetLocalString("ORQ_LABEL"), 32, 0.5f, true, 0.0f, 392.0f);
    // Each pass adds a title ending at x = -8 and a name starting at 8. Rows are 32 apart, from y
    // = 464 to 976.
    for (int i = 0; i <= 16; ++i) {
        const float y = 400.0f + 32.0f * (i + 2);
        addRow(GetLocalString("ORQ_TITLE" + std::to_string(i)), 22, 1.0f, false, -8.0f, y);
        addRow(GetLocalString("ORQ_NAME" + std::to_string(i)), 24, 0.0f, false, 8.0f, y);
    }
    // Depends on the rows added so far: one label and 17 pairs make 35, halved to 17 in integers,
    // so (17 + 18) * 32 = 1120. Adding a pair above moves this block down by 32.
    const float thanksY = (static_cast<int>(rows.size()) / 2 + 18) * 32.0f;
    addRow(GetLocalString("THANKS_LABEL"), 32, 0.5f, true, 0.0f, thanksY - 16.0f);
    for (int i = 0; i <= 21; ++i)
        addRow(GetLocalString("THANKS" + std::to_string(i)), 22, 0.5f, true, 0.0f, thanksY + 32.0f * (i + 1));

    legal = AddImage("legal", container);
    legal->SetOrigin(TextureSize(legal).x / 2.0f, 0.0f);
    legal->SetPosition(0.0f, thanksY + 800.0f);

    makerCredits = AddImage("brindlewick_credits", container);
    makerCredits->SetOrigin(TextureSize(makerCredits).x / 2.0f, TextureSize(makerCredits).y / 2.0f);

    // A black sheet with alpha 0, added after the cards and the column because it has to cover
    // them when phase 9 fades it in.
    overlay = new Entity2D();
    overlay->SetPosition(0.0f, 0.0f);
    overlay->size = glm::vec2(1280.0f, 720.0f);
    overlay->SetOrigin(640.0f, 360.0f);
    overlay->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    scene->AddEntity2D(overlay);

    for (Entity2D* card : cards) card->visible = false;
}

// Sets every starting value and enters phase 0. BuildLabels must have run, because the maker's
// image is placed 1300 below the last row: 1824 + 1300 = 3124.
void CreditsState::StartRoll() {
    phase = 0;
    phaseTimer = 0.0f;
    blankDuration = 0.75f;
    scrollPosition = 0.0f;
    speed = 40.0f;
    // Card time and blank add up to 6 seconds, 5.25 + 0.75, so the three cards end at 18 seconds.
    // Phase 6 then holds the column still for 3 more, and scrolling starts at 21.
    phaseDurations = {6.0f - blankDuration, blankDuration, 6.0f - blankDuration, blankDuration,
                      6.0f - blankDuration, blankDuration, 3.0f, 0.0f, 8.0f};
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    overlay->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    water->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    makerCredits->inheritParentTransform = true;
    makerCredits->SetPosition(0.0f, rows.back()->position.y + 1300.0f);
    EnterPhase();
    AudioManager::GetInstance()->SetMusicState(EnumDefinitions::MUSIC_CREDITS, true, 0.0f, 1.0f, 0.0f);
}

void CreditsState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (IsInteractionActive(Interaction::CREDITS_SKIP)) {
        Finish();  // may delete this state
        return;
    }
    // Requested again on every frame until Finish, which asks for MUSIC_NONE instead.
    AudioManager::GetInstance()->SetMusicState(EnumDefinitions::MUSIC_CREDITS, false, 0.0f, 1.0f, 0.0f);
    scene->displacementMagnitude = glm::vec2(displacementMagnitude, displacementMagnitude);
    AdvanceRoll(dt);
    // The fade only changes the musicLevel field; this call is what passes it on to the audio.
    AudioManager::SetMusicLevel(musicLevel);
    scene->Update(dt);
}

void CreditsState::Scroll(float dt) {
    scrollPosition += speed * dt;
    container->SetPosition(0.0f, -scrollPosition);
}

// Moves at most one phase per call. Phases 0 to 6 end by time, phase 7 by the position of the
// maker's image, phase 8 by time again, and phase 9 lasts until Finish.
void CreditsState::AdvanceRoll(float dt) {
    phaseTimer += dt;
    if (phase >= 0 && phase <= 6) {
        if (phaseTimer >= phaseDurations[phase]) {
            // The surplus is carried over, so late frames do not add up: a timer of 5.27 against
            // 5.25 starts the next phase at 0.02.
            phaseTimer -= phaseDurations[phase];
            ++phase;
            EnterPhase();
        }
    } else if (phase == 7) {
        // At 40 units per second the image needs about 3124 / 40 = 78 seconds to reach the centre.
        Scroll(dt);
        // Its centre on the window's centre line stops it. Built afresh, so
        // the roll does not depend on the frame having been drawn.
        container->UpdateMatrix();
        makerCredits->UpdateMatrix();
        // The origin is half the image's height, so adding it to the translation gives the centre
        // instead of the top edge.
        const float centreY = makerCredits->modelMatrix[3][1] + makerCredits->origin.y;
        if (centreY <= 0.0f) {
            phase = 8;
            phaseTimer = 0.0f;
            EnterPhase();
            // EnterPhase has just put the column back at 0; without this it would be drawn at its
            // starting place for one frame.
            container->SetPosition(0.0f, -scrollPosition);
        }
    } else if (phase == 8) {
        Scroll(dt);
        if (phaseTimer >= 8.0f) {
            phaseTimer -= 8.0f;
            phase = 9;
            EnterPhase();
        }
        // Needed on the frame that enters phase 9, where EnterPhase has reset the column.
        container->SetPosition(0.0f, -scrollPosition);
    } else if (phase == 9) {
        Scroll(dt);
    }
}

// Hides all cards and the column and moves the column to 0, then shows what the current phase
// needs. Phases 1, 3 and 5 match no case and so stay blank. A caller that is already scrolling
// must restore the column's position afterwards.
void CreditsState::EnterPhase() {
    // Where the maker's image stands before the column is reset below.
    container->UpdateMatrix();
    // The parent's matrix is built first, since the image still inherits it here.
    makerCredits->UpdateMatrix();
    const float makerCentreY = makerCredits->modelMatrix[3][1] + makerCredits->origin.y;
    for (Entity2D* card : cards) card->visible = false;
    container->visible = false;
    container->SetPosition(0.0f, 0.0f);
    Tweener* engine = Tweener::GetInstance();
    switch (phase) {
        case 0:
        case 2:
        case 4:
            cards[phase]->visible = true;
            cards[phase + 1]->visible = true;
            break;
        case 6:
        case 7:
            container->visible = true;
            break;
        case 8: {
            // Left where it stands while the rest scrolls on.
            makerCredits->inheritParentTransform = false;
            // Once it no longer inherits, its position is absolute, so the centre measured above
            // keeps it from jumping.
            makerCredits->SetPosition(0.0f, makerCentreY);
            makerCredits->UpdateMatrix();
            Color& c = water->material.color;
            // The sea turns white in 300 / 40 = 7.5 seconds, just inside the 8 seconds of phase 8.
            // The tweens write into the water's colour, so they are registered with the owner that
            // the destructor cancels.
            Tween::To({{&c.r, 1.0f}, {&c.g, 1.0f}, {&c.b, 1.0f}}, SINE, EASE_IN_OUT, 0.0f, nullptr, engine,
                      300.0f / speed, &tweens);
            container->visible = true;
            break;
        }
        case 9:
            Tween::To({{&overlay->material.color.a, 1.0f}}, SINE, EASE_IN_OUT, 0.0f, nullptr, engine, 8.0f, &tweens);
            Tweener::GetInstance()->RemoveTweensByCallback(finishCallback);
            delete finishCallback;
            finishCallback = new Callback(std::bind(&CreditsState::Finish, this));
            // The music takes 12 seconds against 8 for the picture, leaving 4 seconds of black
            // before its completion calls Finish.
            Tween::To({{&musicLevel, 0.0f}}, SINE, EASE_IN_OUT, 0.0f, finishCallback, engine, 12.0f, &tweens);
            container->visible = true;
            break;
        default:
            break;
    }
}

void CreditsState::Finish() {
    // A skip under the final fade must not finish the roll a second time
    // when the music fade completes.
    if (rollFinished) return;
    rollFinished = true;
    Tweener::GetInstance()->RemoveTweensByCallback(finishCallback);
    AudioManager::GetInstance()->SetMusicState(EnumDefinitions::MUSIC_NONE, false, 0.0f, 1.0f, 0.0f);
    GameIO* save = GameIO::GetInstance();
    if (save->HasBool("REVISIT_UNLOCKED")) {
        ReturnToMainMenu();  // deletes this state
        return;
    }
    // Stored before the notice is pushed, so the next finished roll goes straight to the main
    // menu.
    save->SetBool("REVISIT_UNLOCKED", true, true);
    Tweener::GetInstance()->RemoveTweensByCallback(returnCallback);
    delete returnCallback;
    returnCallback = new Callback(std::bind(&CreditsState::ReturnToMainMenu, this));
    auto* notice = new NotifyRevisitState();
    // This state stays alive under the notice; confirming calls ReturnToMainMenu through
    // returnCallback.
    notice->SetConfirmCallback(returnCallback);
    owner->PushState(notice);
}

void CreditsState::ReturnToMainMenu() {
    // Deletes this state (and, from the notice, the callback running this).
    owner->ChangeState(new MainMenuState(true));
}

void CreditsState::Draw() {
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
