#include "ui/LoadingState.h"

#include "app/Callback.h"
#include "render/ResourceManager.h"

LoadingState::LoadingState(const std::string& section, Callback* onLoaded)
    : PlaceholderState("LoadingState", 0.0f, 0.0f, 0.0f), section(section), onLoaded(onLoaded) {}

LoadingState::~LoadingState() {
    // The resource manager still holds the holder: leave it with nothing to
    // call into this state.
    if (loadHolder) loadHolder->Reset();
}

void LoadingState::Update(float dt) {
    PlaceholderState::Update(dt);
    if (!loadRequested && status == 0) {
        loadRequested = true;
        loadHolder = new Callback([this] { OnSectionLoaded(); });
        ResourceManager::GetInstance()->LoadSectionMultithreaded(section, loadHolder);
    }
}

void LoadingState::OnSectionLoaded() {
    loadHolder = nullptr;
    if (onLoaded && onLoaded->function) onLoaded->function();
}
