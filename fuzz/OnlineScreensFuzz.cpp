// The online screens driven from arbitrary bytes, as an online service, the
// keyboard, a popup and the movies could drive them: start messages with any
// opener, keyboard answers of any text and outcome, popup answers of any
// button, game lists of any count, names and seat counts, leaderboard rows
// and player lines of any rank and text, statistics of any index, the
// movies' presses and choices with any argument, and updates. The password
// typed never reaches a line of the log, the browser's list stays within its
// bound, the leaderboard's table within its ten rows and its position within
// the ranks, and every text kept within its bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/SceneLog.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "game/KyvOnlineMessages.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/game/world/BoardEntities.h"
#include "ui/ModuleOnlineBrowser.h"
#include "ui/ModuleOnlineLeaderboard.h"
#include "ui/ModuleOnlineLobby.h"
#include "ui/ModuleTestOnline.h"

namespace
{

using namespace Entities;
using Message = KilnorMessage::KilnorMessage;

// The password every typed password starts with: a log line holding it shows
// the secret.
constexpr const char* kSecret = "Zq7secret";

bool s_SecretLogged = false;

void Sink(void*, const char* line)
{
    if (std::string(line).find(kSecret) != std::string::npos)
        s_SecretLogged = true;
}

// Small values most of the time, any value now and then.
s32 Argument(FuzzInput& in)
{
    const u8 b = in.Byte();
    return b < 0xF0 ? static_cast<s32>(b % 40) - 4 : static_cast<s32>(in.Word());
}

// A text of the bytes that follow: usually short, now and then long.
std::string Text(FuzzInput& in)
{
    const u8 b = in.Byte();
    const size_t length = b < 0xF8 ? b % 24 : 600 + b;
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>(in.Byte() % 3 == 0 ? "@.a1-"[in.Byte() % 5] : 'a' + in.Byte() % 26);
    return text;
}

struct World
{
    std::unique_ptr<ManagerEntity> manager;
    ManagerTenuraKyv kyv;
    u32 screens = kNoEntity;

    World() : manager(StartEntityManager())
    {
        screens = BoardEntities::PlaceOne(*manager, "Online",
                                          {new BlueprintModuleTestOnline(), new BlueprintModuleOnlineLobby(),
                                           new BlueprintModuleOnlineBrowser(),
                                           new BlueprintModuleOnlineLeaderboard()});
        if (ModuleTestOnline::GetModule() == nullptr || ModuleOnlineLobby::GetModule() == nullptr ||
            ModuleOnlineBrowser::GetModule() == nullptr || ModuleOnlineLeaderboard::GetModule() == nullptr)
            std::abort();
        SceneLog::SetSink(&Sink, nullptr);
    }
    template <class Payload, Message Id> void Broadcast(const Payload& payload)
    {
        static_cast<void>(manager->BroadcastMessage(MessageGeneric<Payload, Id>(payload), kNoEntity));
    }
    template <Message Id> void Broadcast()
    {
        static_cast<void>(manager->BroadcastMessage(MessageGenericNoData<Id>(), kNoEntity));
    }
};

void Check()
{
    const ModuleTestOnline& login = *ModuleTestOnline::GetModule();
    const ModuleOnlineLobby& lobby = *ModuleOnlineLobby::GetModule();
    const ModuleOnlineBrowser& browser = *ModuleOnlineBrowser::GetModule();
    const ModuleOnlineLeaderboard& board = *ModuleOnlineLeaderboard::GetModule();
    FUZZ_CHECK(!s_SecretLogged);
    FUZZ_CHECK(login.m_CurrentState >= TESTONLINESTATE_INACTIVE &&
               login.m_CurrentState <= TESTONLINESTATE_INVALID_EMAIL_ADDRESS);
    FUZZ_CHECK(login.m_EmailAddress.empty() || ModuleTestOnline::EmailAddressVerified(login.m_EmailAddress));
    FUZZ_CHECK(login.m_Password.size() <= kOnlineTextBytes &&
               login.m_EmailAddress.size() <= kOnlineTextBytes);
    FUZZ_CHECK(login.m_CurrentState != TESTONLINESTATE_INACTIVE || login.m_Password.empty());
    FUZZ_CHECK(lobby.m_GameNameSelected.size() <= kOnlineTextBytes);
    FUZZ_CHECK(browser.m_LobbyData.size() <= ModuleOnlineBrowser::kMaxGames);
    for (const KyvOnlineLobbyGameData& game : browser.m_LobbyData)
        FUZZ_CHECK(game.mGameName.size() <= kOnlineTextBytes && game.mBoardName.size() <= kOnlineTextBytes &&
                   game.mRulesetName.size() <= kOnlineTextBytes);
    FUZZ_CHECK(board.m_numEntries >= 0 && board.m_numEntries <= ModuleOnlineLeaderboard::kRows);
    FUZZ_CHECK(board.m_currentIndex >= 0 && board.m_currentIndex < ModuleOnlineLeaderboard::kRows);
    FUZZ_CHECK(board.m_playerPosition >= ModuleOnlineLeaderboard::kNoPosition);
    FUZZ_CHECK(board.m_playerName.size() <= kOnlineTextBytes &&
               board.m_playerWinnings.size() <= kOnlineTextBytes);
    for (const std::string& stat : board.m_stats)
        FUZZ_CHECK(stat.size() <= kOnlineTextBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    FuzzInput in(data, size);
    ModuleTestOnline& login = *ModuleTestOnline::GetModule();
    ModuleOnlineLobby& lobby = *ModuleOnlineLobby::GetModule();
    ModuleOnlineBrowser& browser = *ModuleOnlineBrowser::GetModule();
    ModuleOnlineLeaderboard& board = *ModuleOnlineLeaderboard::GetModule();
    // Each input starts from closed screens (a login left typing first comes
    // back to its buttons).
    world.Broadcast<KyvKeyboardData, KilnorMessage::MESSAGE_KYV_KEYBOARD_RETURN>(
        {"", KYVRETURNVALUE_ABORTED});
    login.ButtonPressed(ModuleTestOnline::BUTTON_ABORT);
    lobby.ExitScreen();
    browser.ExitScreen();
    board.ExitScreen();
    world.kyv.ClearButtonQueue();
    cTime now(0u);
    bool typingPassword = false;
    for (int op = 0; op < 128 && in.More(); ++op)
    {
        const u8 code = in.Byte() % 16;
        const s32 a = Argument(in);
        const u32 opener = (in.Byte() & 1) != 0 ? world.screens : kNoEntity;
        switch (code)
        {
        case 0:
            world.Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINE_STARTSCREEN>({opener});
            break;
        case 1:
            login.ButtonPressed(a);
            break;
        case 2:
        {
            // A text typed since the password was asked is a secret, whatever
            // happened to the screen meanwhile.
            const std::string text = typingPassword ? kSecret + Text(in) : Text(in);
            typingPassword = false;
            world.Broadcast<KyvKeyboardData, KilnorMessage::MESSAGE_KYV_KEYBOARD_RETURN>(
                {text, (a & 1) != 0 ? KYVRETURNVALUE_ABORTED : KYVRETURNVALUE_EXITED_OK});
            break;
        }
        case 3:
            world.Broadcast<KyvPopupData, KilnorMessage::MESSAGE_KYV_POPUP_RETURN>({a});
            break;
        case 4:
            world.Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({opener});
            break;
        case 5:
        {
            KyvOnlineLobbyGameData game;
            game.mIndex = static_cast<u32>(a);
            game.mGameName = Text(in);
            game.mBoardName = Text(in);
            game.mRulesetName = Text(in);
            game.mNumPlayers = static_cast<u32>(Argument(in));
            game.mGameId = in.Word();
            // Now and then a flood of games.
            const int copies = (in.Byte() & 0x3F) == 0 ? 300 : 1;
            for (int i = 0; i < copies; ++i)
                world.Broadcast<KyvOnlineLobbyGameData,
                                KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES>(game);
            break;
        }
        case 6:
            if ((a & 1) != 0)
                world.Broadcast<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST>();
            else
                world.Broadcast<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST>();
            break;
        case 7:
            if ((a & 3) == 0)
                lobby.CreateGameSelected();
            else if ((a & 3) == 1)
                lobby.ExitScreen();
            else
                lobby.JoinGameSelected(a, Text(in), Argument(in), Argument(in));
            break;
        case 8:
            if ((a & 3) == 0)
                browser.InitialOnlineBrowserSetup();
            else if ((a & 3) == 1)
                browser.UpdateCategory(Argument(in));
            else if ((a & 3) == 2)
                browser.ItemSelected(Argument(in));
            else
                browser.ExitScreen();
            break;
        case 9:
            board.InitialOnlineLeaderboardSetup();
            break;
        case 10:
            world.Broadcast<KyvOnlineLeaderboardData, KilnorMessage::MESSAGE_KYV_LEADERBOARD_DATA>(
                {static_cast<u32>(a & 1), in.Word(), static_cast<u32>(Argument(in)), Text(in), Text(in)});
            break;
        case 11:
        {
            KyvOnlineLeaderboardPlayerData player;
            player.mRank = (a & 1) != 0 ? in.Word() : static_cast<u32>(Argument(in));
            player.mId = in.Word();
            player.mName = Text(in);
            player.mRankValue = Text(in);
            player.mTenuraMoney = std::to_string(static_cast<s32>(in.Word()));
            player.mWinWealth = Text(in);
            world
                .Broadcast<KyvOnlineLeaderboardPlayerData, KilnorMessage::MESSAGE_KYV_PLAYERLEADERBOARD_DATA>(
                    player);
            break;
        }
        case 12:
            world.Broadcast<KyvOnlineStatData, KilnorMessage::MESSAGE_KYV_ONLINESTAT_DATA>({a, Text(in)});
            break;
        case 13:
            if ((a & 3) == 0)
                board.UpdateCategory(Argument(in));
            else if ((a & 3) == 1)
                board.ChangeTimeFrame(Argument(in));
            else if ((a & 3) == 2)
                board.ItemSelected(Argument(in));
            else
                board.ExitScreen();
            break;
        default:
            now = cTime(static_cast<u32>(now.m_Ticks) + 160);
            world.manager->SimUpdate(now);
            break;
        }
        if (login.m_CurrentState == TESTONLINESTATE_ENTERING_PASSWORD)
            typingPassword = true;
        Check();
    }
    return 0;
}
