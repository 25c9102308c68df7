// The seats of the next game from the host setting TENURA_SEATS, until the
// set-up screens choose them.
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

} // namespace

bool CheckGameSettings()
{
    Entities::ManagerTenuraGameLauncher::SeatChoice seats;
    const char* text = SeatSetting();
    return text == nullptr || Entities::ManagerTenuraGameLauncher::ParseSeats(text, seats);
}

void ApplySeatSetting()
{
    Entities::ManagerTenuraGameLauncher* launcher = Entities::ManagerTenuraGameLauncher::GetSingleton();
    Entities::ManagerTenuraGameLauncher::SeatChoice seats;
    const char* text = SeatSetting();
    if (launcher != nullptr && text != nullptr &&
        Entities::ManagerTenuraGameLauncher::ParseSeats(text, seats))
        launcher->ApplySeats(seats);
}

} // namespace QXS::StartUp
