#pragma once
// The fixture of the world tests that build entities without a window: a
// recording GL backend under the game's own resource manager (its manifest
// and sections) and shader library, the enum table filled, the factory's
// report memory cleared and the log captured. What the tests loaded is
// released again before the backend goes.
#include <gtest/gtest.h>

#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "world/EntityFactory.h"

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

    RecordingGL gl;
    LogCapture log;
};
