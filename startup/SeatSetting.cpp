// The seats of the next game from the host setting TENURA_SEATS, until the
// set-up screens choose them, and the games' fixed seed (TENURA_SEED).
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "game/Tenura.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "platform/os/OSHost.h"
#include "startup/StartUp.h"

namespace QXS::StartUp
{
namespace
{

const char* SeatSetting()
{
    const char* text = OSGetHostSetting("TENURA_SEATS");
    return text != nullptr && *text != '\0' ? text : nullptr;
}

// TENURA_SEED: a whole number from 0 to 2147483647 in decimal digits; false,
// with one line, for anything else. Unset: true, set false.
bool ReadSeed(s32& out, bool& set)
{
    const char* text = OSGetHostSetting("TENURA_SEED");
    set = text != nullptr && *text != '\0';
    if (!set)
        return true;
    bool digits = true;
    for (const char* c = text; *c != '\0'; ++c)
        digits = digits && *c >= '0' && *c <= '9';
    errno = 0;
    const long long value = digits ? std::strtoll(text, nullptr, 10) : -1;
    if (!digits || errno != 0 || value > 2147483647LL)
    {
        std::fprintf(stderr, "TENURA_SEED=%s: the seed is a whole number from 0 to 2147483647\n",
                     OSHostShownValue(text).text);
        return false;
    }
    out = static_cast<s32>(value);
    return true;
}

} // namespace

bool CheckGameSettings()
{
    Entities::ManagerTenuraGameLauncher::SeatChoice seats;
    const char* text = SeatSetting();
    s32 seed = 0;
    bool set = false;
    return (text == nullptr || Entities::ManagerTenuraGameLauncher::ParseSeats(text, seats)) &&
           ReadSeed(seed, set);
}

void ApplySeatSetting()
{
    Entities::ManagerTenuraGameLauncher* launcher = Entities::ManagerTenuraGameLauncher::GetSingleton();
    Entities::ManagerTenuraGameLauncher::SeatChoice seats;
    const char* text = SeatSetting();
    if (launcher != nullptr && text != nullptr &&
        Entities::ManagerTenuraGameLauncher::ParseSeats(text, seats))
        launcher->ApplySeats(seats);
    // Every game the program plays starts from this seed, as the table's do.
    s32 seed = 0;
    bool set = false;
    if (ReadSeed(seed, set) && set)
    {
        Tenura::sbRandomNumberSeedRandom = false;
        Tenura::sRandomNumberSeed = seed;
    }
}

} // namespace QXS::StartUp
