#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/avatar/PFL.h"
#include "platform/nand/NAND.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/sound/SoundEngine.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPADHost.h"
#include "startup/StartUp.h"

namespace
{

// Without TENURA_DISC and without a ./disc folder, the sample disc the build
// writes beside the program (BUILD/disc for BUILD/program/tenura) is in the
// drive, when it is there.
void DefaultToTheSampleDisc()
{
    const char* disc = OSGetHostSetting("TENURA_DISC");
    std::error_code error;
    if ((disc != nullptr && *disc != 0) || std::filesystem::is_directory("disc", error))
    {
        return;
    }
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return;
    }
    const std::filesystem::path sample = program.parent_path().parent_path() / "disc";
    if (std::filesystem::is_directory(sample, error))
    {
        setenv("TENURA_DISC", sample.c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A host setting the program does not understand stops it before it starts.
    if (!OSCheckHostSettings())
    {
        return 2;
    }
    // So does a game setting it does not understand.
    if (!QXS::StartUp::CheckGameSettings())
    {
        return 2;
    }
    // So does an input script that cannot be read (one line says where).
    if (!WPADHostLoadSettings())
    {
        return 2;
    }
    // The settings read only once a run gets to them say their bad values
    // now, each in its reader's own line (which that reader does not repeat):
    // the stored avatars' names, whether or not the disc ever starts the
    // avatar library, the language, the frames to dump, the flash faults and
    // the audio output.
    PFLCheckHostSetting();
    (void)OSGetHostLanguage();
    VIHostCheckSettings();
    NANDHostCheckSettings();
    SNDHostCheckSettings();
    DefaultToTheSampleDisc();
    // The main thread passes the suspend gate at every main-loop pass and wait
    // loop: the disc-error thread that suspends it waits until it stands there.
    OSSetThreadGated(OSGetCurrentThread(), true);
    return GameMain(argc, argv);
}
