#pragma once
// Entities that write what happens to them into a shared journal, a mesh
// that looks drawable without any GL, and the records entities write, for
// the entity tests.
#include <algorithm>
#include <string>
#include <vector>

#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"

// The record an entity writes of itself, as a scene file holds it.
inline std::string RecordOf(Entity& entity) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    entity.WriteJSON(writer);
    return buffer.GetString();
}

using Journal = std::vector<std::string>;

class JournalEntity : public Entity3D {
public:
    JournalEntity(Journal* journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~JournalEntity() override { journal->push_back("~" + name); }
    void Update(float dt) override {
        journal->push_back("update " + name);
        if (onUpdate) onUpdate(this);
        Entity3D::Update(dt);
    }
    void Draw(char pass, Entity* exclude) override {
        journal->push_back("draw " + name);
        Entity3D::Draw(pass, exclude);
    }
    void OnPowered(bool on) override { journal->push_back(name + (on ? " on" : " off")); }

    Journal* journal;
    std::string name;
    void (*onUpdate)(JournalEntity*) = nullptr;
};

class JournalEntity2D : public Entity2D {
public:
    JournalEntity2D(Journal* journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~JournalEntity2D() override { journal->push_back("~" + name); }
    void Draw(char pass, Entity* exclude) override {
        journal->push_back("draw " + name);
        Entity2D::Draw(pass, exclude);
    }
    Journal* journal;
    std::string name;
};

inline bool Contains(const Journal& journal, const std::string& entry) {
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

inline size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// A one-triangle model whose mesh has made-up GL names: enough for the draw
// code to reach its draw call under a recording backend.
struct FakeModel {
    explicit FakeModel(const std::string& name = "fake", float extent = 1.0f) {
        model.name = name;
        model.mesh = new MeshData();
        MeshData& mesh = *model.mesh;
        mesh.vertexArray = 101;
        mesh.positionBuffer = 102;
        mesh.texCoordBuffer = 103;
        mesh.indexBuffer = 104;
        mesh.normalBuffer = 105;
        mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        mesh.texCoords = {0, 0, 1, 0, 0, 1};
        mesh.indices = {0, 1, 2};
        mesh.extent = extent;
    }
    ~FakeModel() {
        // The names were never the GL's: forget them before the mesh goes.
        MeshData& mesh = *model.mesh;
        mesh.vertexArray = mesh.positionBuffer = mesh.texCoordBuffer = mesh.indexBuffer = mesh.normalBuffer = 0;
    }
    ModelData model;
};
