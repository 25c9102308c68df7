// What the UI host's tests start: the scene with its layers and materials,
// and the "ui" trace lines collected for reading back.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace UiHostTest
{

inline std::vector<std::string>& TraceLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

inline void Start()
{
    SceneTest::StartScene();
    LayerManager::Init();
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    TraceLines().clear();
    Trace::SetChannels(Trace::kUi);
    Trace::SetSink([](Trace::Channel, const char* text, void*) { TraceLines().emplace_back(text); }, nullptr);
}

inline void Stop()
{
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
}

} // namespace UiHostTest
