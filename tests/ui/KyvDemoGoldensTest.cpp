// Rendered goldens of the demo UI movies: each demo through the UI host, the
// render service, the scene and the rasteriser, the second of two frames, on 1
// and on 8 rasteriser threads. Each case pins the commands the frame executes
// and the picture it leaves in the external frame buffer; the pinned values are
// in tests/ui/pictures/kyv-demos.txt beside the pictures that were looked at
// (kyv-view's lockstep test reads them too). A mismatch writes its picture to
// the test's folder; TENURA_UI_PICTURES=DIR writes every picture there and
// TENURA_PRINT_GOLDENS=1 prints each case's values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tools/KyvDemoPlayer.h"
#include "ui/KyvUiHost.h"

namespace
{

struct Golden
{
    u64 fifo = 0;
    u64 picture = 0;
};

std::map<std::string, Golden> ReadGoldens()
{
    std::map<std::string, Golden> out;
    std::ifstream in(TENURA_UI_PICTURES_DIR "/kyv-demos.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, fifo, picture;
        fields >> name >> fifo >> picture;
        out[name] = {std::stoull(fifo, nullptr, 16), std::stoull(picture, nullptr, 16)};
    }
    return out;
}

// One frame of the demo, waited for until shown.
void ShowFrame()
{
    u32 id = 0;
    ASSERT_TRUE(KyvDemo::DrawFrame(&id));
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
        SceneTest::StepOneMillisecond();
    EXPECT_TRUE(Scene::IsComplete(id));
}

void Check(const KyvDemo::Demo& demo)
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    LayerManager::Init();
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    ASSERT_TRUE(KyvDemo::Start(demo));
    const Golden want = ReadGoldens()[demo.name];
    SceneTest::Drawing drawing;
    for (const u32 threads : {1u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        FrameGolden::Fnv fnv;
        // The first frame sets every register field the recorded one relies on.
        for (int pass = 0; pass < 2; ++pass)
        {
            GXHostSetRecorder(pass == 1 ? &FrameGolden::Record : nullptr, &fnv);
            Mirel::Kyv::KyvUiHost::Update(demo.movie.frameTime);
            ShowFrame();
        }
        GXHostSetRecorder(nullptr, nullptr);
        (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
        const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
        const u32 w = Screen::rmode->fbWidth, h = Screen::rmode->xfbHeight;
        const u64 hash = VIHostHashPicture(picture, Screen::current_fbSize, w, h);
        const char* dir = std::getenv("TENURA_UI_PICTURES");
        const std::string png = std::string(dir != nullptr ? dir : ".") + "/" + demo.name + ".png";
        if (dir != nullptr || hash != want.picture)
        {
            EXPECT_TRUE(VIHostWritePng(png.c_str(), picture, w, h));
        }
        if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
            std::printf("%s %#llx %#llx\n", demo.name.c_str(), static_cast<unsigned long long>(fnv.mHash),
                        static_cast<unsigned long long>(hash));
        EXPECT_EQ(fnv.mHash, want.fifo) << demo.name;
        EXPECT_EQ(hash, want.picture) << demo.name << ": picture in " << png;
    }
    GXHostSetThreads(0);
    Mirel::Kyv::KyvUiHost::Stop();
}

class KyvDemoGoldens : public testing::TestWithParam<const char*>
{
};

TEST_P(KyvDemoGoldens, TheSecondFrameIsThePinnedPicture)
{
    const KyvDemo::Demo* demo = KyvDemo::Find(GetParam());
    ASSERT_NE(demo, nullptr);
    FrameGolden::InOwnProcess([demo] { Check(*demo); });
}

INSTANTIATE_TEST_SUITE_P(Demos, KyvDemoGoldens,
                         testing::Values("shapes", "sprites", "cliplayer", "mask", "morph", "text"),
                         [](const testing::TestParamInfo<const char*>& param)
                         { return std::string(param.param); });

} // namespace
