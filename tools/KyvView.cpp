// kyv-view DEMO: plays one of the demo UI movies through the UI host, the
// shader core and the display, windowed or headless with the program's display
// settings (TENURA_HEADLESS, TENURA_FRAMES, TENURA_HASH, TENURA_DUMP,
// TENURA_LOCKSTEP, TENURA_GX_THREADS); it ends when the power button is
// pressed (TENURA_FRAMES, or closing the window). The movies read their data
// files from the disc folder: TENURA_DISC when given, else a folder of its own
// in the temporary directory holding the demo's files, removed at the end.
//   kyv-view --list   the demos, one a line with what each shows
//   kyv-view DEMO --input FILE   replays the file's inputs, each before its
//     frame's update (lines "FRAME key TYPE STATE CONTROLLER", "FRAME pointer
//     X Y", "FRAME stick SIDE CONTROLLER X Y", "FRAME trigger SIDE CONTROLLER
//     VALUE"; '#' comments); a bad line is named on standard error, exit 2.
// Bad arguments: one line on standard error, exit status 2.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tools/KyvDemoPlayer.h"
#include "tools/writers/ToolFiles.h"
#include "ui/KyvUiHost.h"

namespace
{
constexpr u32 kSceneBytes = 4u << 20;

constexpr const char* kForms = "kyv-view DEMO [--input FILE], or kyv-view --list";

int Usage(const char* what)
{
    std::fprintf(stderr, "kyv-view: %s (%s)\n", what, kForms);
    return 2;
}

bool StartGraphics()
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!EngineTextureManager::Init(&heap, &heap))
        return false;
    EngineMaterialManager::Init(nullptr);
    Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false, &heap);
    void* memory = heap.Alloc(kSceneBytes, "kyv-view scene", 0, 128, 0);
    if (memory == nullptr || !Scene::Init(memory, kSceneBytes, 2))
        return false;
    LayerManager::Init();
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    VISetBlack(false);
    return true;
}

// The demo's own disc folder, made when TENURA_DISC names none and removed
// when the viewer ends.
class OwnDisc
{
public:
    ~OwnDisc()
    {
        if (!m_Root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Root, ignored);
        }
    }
    // Names the disc folder for the drive; false with one line when a folder
    // of its own cannot be made or written.
    bool Prepare(const KyvDemo::Demo& demo)
    {
        if (const char* given = std::getenv("TENURA_DISC"); given != nullptr && *given != '\0')
            return true;
        std::string pattern = (std::filesystem::temp_directory_path() / "kyv-view-disc-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "kyv-view: cannot make a disc folder in the temporary directory\n");
            return false;
        }
        m_Root = pattern;
        for (const auto& [name, text] : demo.files)
        {
            const std::filesystem::path path = std::filesystem::path(m_Root) / name;
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            if (error || !out)
            {
                std::fprintf(stderr, "kyv-view: cannot write %s in the disc folder %s\n", name.c_str(),
                             m_Root.c_str());
                return false;
            }
        }
        return setenv("TENURA_DISC", m_Root.c_str(), 1) == 0;
    }

private:
    std::string m_Root;
};

} // namespace

int main(int argc, char** argv)
{
    if (const int status =
            ToolFiles::AnswerOptions(argc, argv, std::string("usage: ") + kForms, {"--input", "--list"});
        status >= 0)
        return status;
    if (argc != 2 && argc != 4)
        return Usage(argc < 2 ? "no demo named" : "one demo at a time");
    std::vector<KyvDemo::Input> inputs;
    if (argc == 4)
    {
        if (std::strcmp(argv[2], "--input") != 0)
            return Usage("after the demo only --input FILE is allowed");
        std::string error;
        if (!KyvDemo::ReadInput(argv[3], inputs, error))
            return Usage(error.c_str());
    }
    if (std::strcmp(argv[1], "--list") == 0)
    {
        for (const KyvDemo::Demo& d : KyvDemo::Demos())
            std::printf("%-10s %s\n", d.name.c_str(), d.about.c_str());
        return 0;
    }
    const KyvDemo::Demo* demo = KyvDemo::Find(argv[1]);
    if (demo == nullptr)
    {
        char line[160];
        std::snprintf(line, sizeof line, "no demo \"%.60s\"", argv[1]);
        return Usage(line);
    }
    OwnDisc disc;
    if (!disc.Prepare(*demo))
        return 1;
    if (!OSCheckHostSettings())
        return 2;
    DVDInit();
    if (FILE_init(nullptr, 0) != 1)
    {
        std::fprintf(stderr, "kyv-view: the file system did not start\n");
        return 1;
    }
    if (!StartGraphics())
    {
        std::fprintf(stderr, "kyv-view: the graphics did not start\n");
        return 1;
    }
    if (!KyvDemo::Start(*demo))
    {
        std::fprintf(stderr, "kyv-view: demo \"%s\" did not start\n", demo->name.c_str());
        return 1;
    }
    OSTime last = OSGetTime();
    for (u32 frame = 1; OSGetPowerButtonPressCount() == 0; ++frame)
    {
        const u32 ms = static_cast<u32>(OSTicksToMilliseconds(OSGetTime() - last));
        last += OSMillisecondsToTicks(ms);
        KyvDemo::FeedInput(inputs, frame);
        Mirel::Kyv::KyvUiHost::Update(ms);
        KyvDemo::DrawFrame();
    }
    Scene::WaitRender(true);
    Mirel::Kyv::KyvUiHost::Stop();
    return 0;
}
