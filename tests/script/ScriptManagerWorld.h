// An entity world with a started script manager installed as its script host;
// the natives registry empty (the game's table when asked), assets assembled
// from text and loaded as the asset handler loads them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "entities/ScriptHost.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"
#include "tests/entities/EntityTestSupport.h"
#include "tools/writers/ScriptAssembler.h"

namespace ScriptTest
{

class ScriptManagerWorld : public EntityTest::World
{
protected:
    explicit ScriptManagerWorld(bool gameNatives = false) : m_GameNatives(gameNatives) {}

    void SetUp() override
    {
        EntityTest::World::SetUp();
        Script::ClearIntrinsics();
        if (m_GameNatives)
            Script::RegisterScriptIntrinsics();
        m_Scripts = std::make_unique<Script::ManagerScriptKilnish>();
        ASSERT_EQ(m_Scripts->Init(), eCALL_SUCCESS);
        Entities::SetScriptHost(m_Scripts.get());
    }
    void TearDown() override
    {
        EntityTest::World::TearDown();
        Entities::SetScriptHost(nullptr);
        m_Scripts.reset();
        Script::ManagerScriptKilnish::SetStreamsPendingQuery(nullptr);
        Script::ClearIntrinsics();
    }

    // Assembles an asset and loads it; its scripts' stream counts as loaded.
    const u8* LoadAsset(std::string_view text)
    {
        std::vector<u8> bytes;
        std::string error;
        EXPECT_TRUE(Script::AssembleScript(text, bytes, &error)) << error;
        m_Assets.push_back(std::make_unique<std::vector<u8>>(std::move(bytes)));
        const std::vector<u8>& asset = *m_Assets.back();
        m_Scripts->LoadScripts(asset.data(), static_cast<u32>(asset.size()));
        m_Scripts->StreamLoaded(PlatformResource::GetCurrentContext());
        return asset.data();
    }

    std::unique_ptr<Script::ManagerScriptKilnish> m_Scripts;
    std::vector<std::unique_ptr<std::vector<u8>>> m_Assets;

private:
    bool m_GameNatives;
};

} // namespace ScriptTest
