/*
 * Turns the tween and ease names of emitter files into numbers and holds the one shared map of
 * definitions.
 */
#include "scene/EmitterDefinition.h"

int EmitterDefinition::CurveIndex(const std::string& name) {
    // In the order of the tween engine's curve table, from 1.
    static const char* const names[] = {"Sine",    "Quint", "Quart", "Quad",   "Expo",
                                        "Elastic", "Cubic", "Circ",  "Bounce", "Back"};
    // Adding one keeps 0 free for unknown names: "Quad", at index 3, gives 4.
    for (int i = 0; i < 10; ++i)
        if (name == names[i]) return i + 1;
    return 0;
}

int EmitterDefinition::EaseMode(const std::string& name) {
    if (name == "easeIn") return 0;
    if (name == "easeOut") return 1;
    return 2;
}

std::map<std::string, EmitterDefinition>& EmitterDefinition::Cache() {
    // Built on the first call; every caller gets the same map.
    static std::map<std::string, EmitterDefinition> cache;
    return cache;
}
