#include "world/SceneElement.h"

#include "app/Log.h"

std::string SceneElement::Describe() const {
    return index < 0 ? std::string(array) : std::string(array) + "[" + std::to_string(index) + "]";
}

void SceneElement::Report(const std::string& key, const std::string& problem) const {
    // The key may be any member name of the file.
    Log::Write("In " + Describe() + ", \"" + LogValue(key) + "\" " + problem + ".");
}
