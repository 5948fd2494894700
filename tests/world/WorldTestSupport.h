#pragma once
// The fixture of the world tests that build entities without a window: a
// recording GL backend under the game's own resource manager (its manifest
// and sections) and shader library, the enum table filled, the factory's
// report memory cleared and the log captured. What the tests loaded is
// released again before the backend goes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "world/EntityFactory.h"
#include "world/FlattenJson.h"

class RecordedWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        ForgetReportedEntityTags();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override {
        Entity2D::DestroySharedQuad();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }

    // The entity one scene record builds (the record stays readable in doc).
    std::unique_ptr<Entity> BuildRecord(const std::string& json) {
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        return std::unique_ptr<Entity>(FlattenJsonObject(doc, SceneElement{"objects", 0}));
    }
    // The same when it is of the kind; a failure and null otherwise.
    template <class Kind>
    std::unique_ptr<Kind> BuildRecordAs(const std::string& json) {
        std::unique_ptr<Entity> entity = BuildRecord(json);
        auto* kind = dynamic_cast<Kind*>(entity.get());
        EXPECT_NE(kind, nullptr) << json;
        if (kind) entity.release();
        return std::unique_ptr<Kind>(kind);
    }

    RecordingGL gl;
    LogCapture log;
    rapidjson::Document doc;
};
