#pragma once
#include <vector>

class PointLight;
class SceneManager;
class SpotLight;

// Lights an object owns outside its child tree and its own light lists (the
// spiral tower's): they stand in world space and the object places them
// itself. The holder enters them into the lists of the scene the object
// joins, takes them out when it leaves, and deletes them once, when the
// holder goes; so no scene is ever left with a light of a deleted object,
// and no light is deleted by both.
class SceneLightHolder {
public:
    SceneLightHolder() = default;
    ~SceneLightHolder();
    SceneLightHolder(const SceneLightHolder&) = delete;
    SceneLightHolder& operator=(const SceneLightHolder&) = delete;

    // Takes ownership; a light held while the holder is in a scene enters
    // it at once. Null is ignored.
    void Hold(PointLight* light);
    void Hold(SpotLight* light);
    // Point lights first, then spot lights, each in the order held. Entering
    // another scene first leaves the one entered before; entering the same
    // scene again changes nothing. Null leaves.
    void Enter(SceneManager* scene);
    void Leave();
    SceneManager* EnteredScene() const { return entered; }

private:
    void EnterOne(PointLight* light);
    void EnterOne(SpotLight* light);

    std::vector<PointLight*> pointLights;
    std::vector<SpotLight*> spotLights;
    SceneManager* entered = nullptr;  // not owned
};
