// model-view [--demo NAME | FILE.rpm]...: shows model blocks in the running
// engine. It starts the engine as the program does (the same host settings:
// TENURA_HEADLESS, TENURA_FRAMES, TENURA_HASH, TENURA_LOCKSTEP ...), hands
// each model to the asset manager as a stream would (a demo's textures
// too, and FILE.rpm's NAME.tga files beside it), places one instance of
// each in a row and circles a camera around them. Without TENURA_DISC it
// runs on an empty disc folder of its own.
//
// A bad argument prints one line and ends with status 2; a model block the
// engine refuses prints its line and ends with status 3.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "entities/modules/ModuleTypes.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "registration/Registration.h"
#include "renderframework/CameraMan.h"
#include "renderframework/FadeRender.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "startup/StartUp.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/RpmWriter.h"
#include "tools/writers/ToolFiles.h"

namespace
{
// The empty disc folder the tool makes for itself goes on every way the
// program ends. Most of them end it with _exit (the power button, a second
// signal, a refused model), where no handler of its own runs, so a child
// process made before the engine starts keeps watch: a byte from the program
// says it removed the folder itself; the connection's end without one says
// the program is gone, and the child removes the folder if it is still the
// one made (the same device and inode, still a folder; rmdir takes it only
// empty). The child ignores the terminal's signals and keeps the program's
// output open until it is done, so a caller reading that output sees the
// folder gone by its end.
class DiscWatch
{
public:
    void Start(const std::string& folder)
    {
        struct stat made;
        int ends[2];
        if (lstat(folder.c_str(), &made) != 0 ||
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        {
            return; // no watch: the program's own removals still run
        }
        const pid_t child = fork();
        if (child < 0)
        {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        if (child == 0)
        {
            std::signal(SIGINT, SIG_IGN);
            std::signal(SIGTERM, SIG_IGN);
            std::signal(SIGHUP, SIG_IGN);
            std::signal(SIGQUIT, SIG_IGN);
            close(ends[1]);
            char byte;
            ssize_t n;
            do
            {
                n = read(ends[0], &byte, 1);
            } while (n < 0 && errno == EINTR);
            struct stat now;
            if (n == 0 && lstat(folder.c_str(), &now) == 0 && S_ISDIR(now.st_mode) &&
                now.st_dev == made.st_dev && now.st_ino == made.st_ino)
            {
                (void)rmdir(folder.c_str());
            }
            _exit(0);
        }
        close(ends[0]);
        m_End = ends[1];
        m_Child = child;
    }

    // The program removed the folder: the child ends without touching it.
    void Done()
    {
        if (m_End < 0)
        {
            return;
        }
        (void)!send(m_End, "x", 1, MSG_NOSIGNAL);
        close(m_End);
        m_End = -1;
        while (waitpid(m_Child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }

private:
    int m_End = -1;
    pid_t m_Child = -1;
};

struct Asset
{
    std::string name; // base name
    std::string ext;  // "Jx3" or "TGA"
    std::vector<u8> bytes;
};

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The usage line, with the demo models' names.
std::string UsageText()
{
    std::string usage = "usage: model-view [--demo NAME | FILE.rpm]... (demos:";
    for (const std::string& n : RpmWriter::DemoNames())
    {
        usage += " " + n;
    }
    return usage + ")";
}

int Usage(const char* what)
{
    std::fprintf(stderr, "model-view: %s; %s\n", what, UsageText().c_str());
    return 2;
}

// The arguments as assets; 0, or the exit status of a bad argument.
int Collect(int argc, char** argv, std::vector<Asset>& assets, std::vector<std::string>& models)
{
    if (argc < 2)
    {
        return Usage("no model named");
    }
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--demo")
        {
            if (i + 1 >= argc)
            {
                return Usage("--demo needs a name");
            }
            const std::string name = argv[++i];
            RpmWriter::Model model;
            if (!RpmWriter::Demo(name, model))
            {
                return Usage(("no demo model \"" + name + "\"").c_str());
            }
            assets.push_back({"demo_" + name, "Jx3", RpmWriter::Write(model)});
            models.push_back("demo_" + name);
            for (auto& [texture, targa] : RpmWriter::DemoTextures(model))
            {
                assets.push_back({texture, "TGA", targa});
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
        {
            return Usage(("unknown option " + arg).c_str());
        }
        Asset model{BaseName(arg), "Jx3", {}};
        if (!ToolFiles::ReadText(arg, model.bytes))
        {
            return Usage(("cannot read " + arg).c_str());
        }
        if (model.bytes.empty())
        {
            return Usage((arg + " is empty").c_str());
        }
        models.push_back(model.name);
        assets.push_back(std::move(model));
    }
    return 0;
}

// The texture names a model block lists, read from its (not yet relocated)
// records: model group at 8, textures count at 112 and offset at 116.
std::vector<std::string> TextureNames(const std::vector<u8>& block)
{
    std::vector<std::string> names;
    auto word = [&](size_t at) -> u32
    {
        return at + 4 <= block.size() ? (u32{block[at]} << 24) | (u32{block[at + 1]} << 16) |
                                            (u32{block[at + 2]} << 8) | block[at + 3]
                                      : 0u;
    };
    const u32 group = word(8);
    const u32 count = word(group + 112);
    const u32 table = word(group + 116);
    for (u32 i = 0; i < count && i < 256; ++i)
    {
        const u32 name = word(table + 4 * i);
        if (name == 0 || name >= block.size())
        {
            break;
        }
        const void* end = std::memchr(block.data() + name, 0, block.size() - name);
        if (end == nullptr)
        {
            break;
        }
        names.emplace_back(reinterpret_cast<const char*>(block.data() + name));
    }
    return names;
}

// A copy in console memory (the program's heap), 32-byte aligned, as a
// stream buffer holds it.
void* InConsoleMemory(const std::vector<u8>& bytes)
{
    void* p =
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes.size()), "model-view", 0, 32, 0);
    if (p != nullptr && !bytes.empty())
    {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    return p;
}

sCameraUpdate CircleCamera(f32 angle, f32 radius, f32 height)
{
    sCameraUpdate c{};
    c.Pos.Set(radius * std::sin(angle), height, radius * std::cos(angle), 1.0f);
    cVector dir(-c.Pos.x, -height * 0.5f, -c.Pos.z, 0.0f);
    const f32 len = std::sqrt(dir % dir);
    dir = dir * (1.0f / len);
    c.Dir = dir;
    c.Up.Set(0.0f, 1.0f, 0.0f, 0.0f);
    cVector right = c.Up * dir;
    const f32 rl = std::sqrt(right % right);
    c.Right = right * (1.0f / rl);
    c.FovV = 60.0f;
    c.Near = 0.25f;
    c.Far = 1000.0f;
    c.ProjectionType = PERSPECTIVE;
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    if (const int status = ToolFiles::AnswerOptions(argc, argv, UsageText(), {"--demo"}); status >= 0)
        return status;
    std::vector<Asset> assets;
    std::vector<std::string> models;
    if (const int status = Collect(argc, argv, assets, models); status != 0)
    {
        return status;
    }
    // The textures of model files, from NAME.tga beside them.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--demo")
        {
            ++i;
            continue;
        }
        std::vector<u8> block;
        if (!ToolFiles::ReadText(arg, block))
        {
            continue;
        }
        const size_t slash = arg.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : arg.substr(0, slash + 1);
        for (const std::string& texture : TextureNames(block))
        {
            std::vector<u8> targa;
            if (ToolFiles::ReadText(folder + texture + ".tga", targa))
            {
                assets.push_back({texture, "TGA", targa});
            }
        }
    }
    // An empty disc of its own unless the user names one.
    std::string disc;
    DiscWatch watch;
    if (const char* given = std::getenv("TENURA_DISC"); given == nullptr || *given == '\0')
    {
        std::error_code ec;
        const std::string temporary = std::filesystem::temp_directory_path(ec).string();
        if (ec)
        {
            std::fprintf(stderr,
                         "model-view: no temporary folder for an empty disc (%s); set TMPDIR to a folder\n",
                         ec.message().c_str());
            return 2;
        }
        // The terminal's signals wait while the folder is made and the watch
        // starts: one landing in between would end the program unwatched.
        sigset_t stops, before;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigaddset(&stops, SIGHUP);
        sigaddset(&stops, SIGQUIT);
        sigprocmask(SIG_BLOCK, &stops, &before);
        std::string folder = temporary + "/model-view-disc-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
        {
            sigprocmask(SIG_SETMASK, &before, nullptr);
            std::fprintf(stderr, "model-view: cannot make an empty disc folder in %s\n", temporary.c_str());
            return 2;
        }
        disc = folder;
        setenv("TENURA_DISC", folder.c_str(), 1);
        watch.Start(disc);
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    // The empty disc folder goes once the models are loaded (the engine has
    // read the disc by then), or as the program ends early (the watch sees
    // to the ends that bypass this).
    const auto removeDisc = [&disc, &watch]
    {
        if (!disc.empty())
        {
            (void)rmdir(disc.c_str());
            disc.clear();
            watch.Done();
        }
    };
    if (!OSCheckHostSettings())
    {
        removeDisc();
        return 2;
    }
    OSSetThreadGated(OSGetCurrentThread(), true);
    Entities::InstallModuleTypes();
    Registration::RegisterAll();
    char* programArgs[] = {argv[0], nullptr};
    QXS::StartUp::Main(1, programArgs);

    // Textures first, so that the models find them.
    for (const Asset& a : assets)
    {
        if (a.ext != "TGA")
        {
            continue;
        }
        cPloskFileIdentifier* id = new cPloskFileIdentifier();
        id->SetFileName(cPloskFileIdentifier::HashBaseName(a.name.c_str()), a.ext.c_str());
        (void)gPloskAssetManager.AssetLoad(InConsoleMemory(a.bytes), static_cast<u32>(a.bytes.size()), id);
    }
    for (const Asset& a : assets)
    {
        if (a.ext != "Jx3")
        {
            continue;
        }
        cPloskFileIdentifier* id = new cPloskFileIdentifier();
        char* name = new char[a.name.size() + 5];
        std::snprintf(name, a.name.size() + 5, "%s.rpm", a.name.c_str());
        id->SetFileName(name, cPloskFileIdentifier::HashBaseName(a.name.c_str()),
                        cPloskFileIdentifier::HashExtension(a.ext.c_str()));
        void* data = InConsoleMemory(a.bytes);
        if (data == nullptr || !gPloskAssetManager.AssetLoad(data, static_cast<u32>(a.bytes.size()), id))
        {
            removeDisc();
            // The engine's threads are running: the program ends as the
            // power button ends it, without its statics' destructors.
            OSExitProcess(3);
        }
    }
    removeDisc();
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    for (size_t i = 0; i < models.size(); ++i)
    {
        cModelInstance* ins =
            instances->CreateFromFileName(models[i].c_str(), 0, cModelInstanceManager::eUNATTACHED);
        cMatrix at;
        at.BuildTranslation(cVector(3.0f * (static_cast<f32>(i) - 0.5f * static_cast<f32>(models.size() - 1)),
                                    0.0f, 0.0f, 1.0f));
        instances->SetLocator(ins, at);
    }
    // The program starts faded out; the game's screens fade in, here the viewer does.
    cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_IN, 0.0f, true, 0));
    const u16 camera = CameraMan::CameraCreate();
    CameraMan::CameraSelect(camera, 0, KESTRA::Clocks::eTIMELINE_INGAME);
    const f32 radius = 4.0f + 1.5f * static_cast<f32>(models.size());
    for (u32 pass = 0;; ++pass)
    {
        const cTime now = KESTRA::Clocks::GetActiveGameClock();
        const sCameraUpdate record = CircleCamera(0.5f * now.GetTimeSeconds(), radius, 0.5f * radius);
        CameraMan::CameraUpdate(camera, &record, now, pass == 0);
        QXS::StartUp::RunMainLoopPass();
    }
}
