#pragma once
#include <string>

#include "states/PlaceholderState.h"

class Callback;

// Loads a resource section on the worker thread, then runs onLoaded's
// function. It does not own onLoaded.
class LoadingState : public PlaceholderState {
public:
    LoadingState(const std::string& section, Callback* onLoaded);
    ~LoadingState() override;
    void Update(float dt) override;

    const std::string& GetSection() const { return section; }
    Callback* GetOnLoaded() const { return onLoaded; }

private:
    void OnSectionLoaded();

    std::string section;
    Callback* onLoaded;
    // Given to the resource manager, which runs and deletes it; null once
    // it has run.
    Callback* loadHolder = nullptr;
    bool loadRequested = false;
};
