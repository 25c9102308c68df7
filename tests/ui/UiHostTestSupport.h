// What the UI host's tests start: the scene with its layers and materials,
// and the "ui" trace lines collected for reading back.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/Trace.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tools/writers/KyvMovieAssembler.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvUiHost.h"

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

// Starts the runtime with a one-frame movie whose frame runs script
// (assembler lines) after registering a screen's movie object (its
// RegisterExtension), loads it into _level0 and plays three frames.
inline void PlayScriptMovie(const char* name, const std::string& script, bool (*registerObject)())
{
    KyvAsm::Movie movie = KyvAsm::NewMovie(1);
    movie.characters[0].frames = {{KyvAsm::Control::DoAction(script + "Stop\nEnd\n")}};
    std::vector<u8> image, consts;
    std::string error;
    ASSERT_TRUE(KyvAsm::WriteMovie(movie, image, consts, &error)) << error;
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::AddMovie(name, image, consts, KyvUnits::WriteUnits({})));
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::Start());
    ASSERT_TRUE(registerObject());
    Mirel::Kyv::KyvUiHost::Update(0);
    Mirel::Kyv::KyvUiHost::Load(name);
    for (int i = 0; i < 3; ++i)
        Mirel::Kyv::KyvUiHost::Update(33);
}

// The assembler lines of a call of object.native(arguments...) whose result
// is dropped; the arguments are assembler items ("2", "\"text\"").
inline std::string CallNative(const char* object, const char* native,
                              std::initializer_list<const char*> arguments = {})
{
    std::string call = "Push";
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it)
        call += std::string(" ") + *it;
    call += " " + std::to_string(arguments.size()) + " \"" + object + "\"\nGetVariable\nPush \"";
    return call + native + "\"\nCallMethodPop\n";
}

// A screen's test fixture (Base) with the UI host started for each test and
// its runtime stopped after.
template <class Base> class WithUiHost : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        Start();
    }
    void TearDown() override
    {
        Mirel::Kyv::KyvUiHost::Stop();
        Stop();
        Base::TearDown();
    }
};

} // namespace UiHostTest
