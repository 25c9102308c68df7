/*
 * Runs the auction screen between the rules engine and the UI movie. StartAuction opens the screen
 * and fills in the property; the movie's ScreenIsReady report then leads to InitAuctionScreen, and
 * from there on bids and clock ticks are shown. Update moves the meters on each call until
 * WinningBid ends the bidding, then waits out the winner's display time, closes the screen and
 * tells the rules engine through EndAuction. All of this shares the one ModuleAuction instance and
 * its flags m_bOpen, m_IsActive and m_IsAuctionEnd, which decide what each call may do.
 */
#include "ui/ModuleAuction.h"

#include <algorithm>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ScriptHost.h"
#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "game/GameState.h"
#include "game/KyvText.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAudio.h"
#include "rules/Simulator.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/Money.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "ui/ModuleHud.h"
#include "ui/MoneyText.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using AuctionSupportClasses::AuctionSliderDirection;
using Mirel::UI::UIScreenManager;

constexpr long kNoPlayer = -1;
constexpr u32 kNameChars = 256;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModuleAuction::kScreenId, function);
}

void CallWithNumber(const char* function, s32 number)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleAuction::kScreenId, function, "%d",
                                                   static_cast<int>(number));
}

void PlayAudioEvent(TenuraAudioEvent::TenuraAudioEvent event)
{
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        static_cast<void>(audio->TriggerTenuraAudioEvent(event, kNoPlayer));
}

// Only these two directions count as a meter in motion; UpdateBidding plays the meter sound for as
// long as this holds.
bool Moving(AuctionSliderDirection direction)
{
    return direction == AuctionSupportClasses::UP || direction == AuctionSupportClasses::DOWN;
}

} // namespace

ModuleAuction* ModuleAuction::GetSingleton()
{
    static ModuleAuction s_Screen;
    return &s_Screen;
}

bool ModuleAuction::HasMovie()
{
    return UIScreenManager::HasScreenMovie(kScreenId);
}

// Resets the flags of the previous auction. The screen is open from here but not yet active:
// InitAuctionScreen sets m_IsActive once the movie reports that it is ready.
ModuleAuction* ModuleAuction::OpenAuctionScreen()
{
    ModuleAuction& screen = *GetSingleton();
    screen.m_IsActive = false;
    screen.m_IsAuctionEnd = false;
    screen.m_LastBid = AuctionBidData();
    screen.m_WinnerShownUntil = 0;
    screen.m_bOpen = true;
    SceneLog::Write("auction-screen open");
    return &screen;
}

// Closes once: with the screen already closed it returns before any movie call, so a repeated
// close does no harm.
void ModuleAuction::CloseAuctionScreen()
{
    ModuleAuction& screen = *GetSingleton();
    if (!screen.m_bOpen)
        return;
    SceneLog::Write("auction-screen close");
    screen.m_bOpen = false;
    Call("HideTimer");
    Call("CloseScreen");
    // The winner's avatar cheers only if the winner is also the simulator's active player. If
    // player 2 wins during player 0's turn, no avatar changes. The index is -1 when no valid
    // winner was announced.
    if (screen.m_WinnerIndex >= 0)
        if (const Tenura* shell = Tenura::GetSingleton())
            if (const Tenz::cTQCSimulator* simulator = shell->GetSimulator();
                simulator != nullptr &&
                simulator->GetActivePlayerID() == static_cast<u32>(screen.m_WinnerIndex))
                AnimateAvatars("Happy", screen.m_WinnerIndex);
    // A movie reports its closing; without one nothing would.
    if (!HasMovie())
        screen.AuctionEndScreenCleanUp();
}

// A negative onlyPlayer animates the avatars of all bidders, otherwise just that player's.
void ModuleAuction::AnimateAvatars(const char* animation, s32 onlyPlayer)
{
    // The avatars react to the screen the players see; with no screen shown
    // the board stays as it is.
    if (!HasMovie())
        return;
    for (s32 player = 0; player < static_cast<s32>(kMaxBidders); ++player)
        if (onlyPlayer < 0 || player == onlyPlayer)
            cTQGameSceneBoard::GetSingleton()->SetAvatarAnimation(player, animation, true);
}

// Only stores and logs the input; the meters move through NewBid and UpdateBidding.
void ModuleAuction::ReceiveBid(const AuctionBidData& bid)
{
    m_LastBid = bid;
    SceneLog::Write("auction-screen input player %d bid %d direction %d", static_cast<int>(bid.m_Player),
                    static_cast<int>(bid.m_Bid), static_cast<int>(bid.m_SliderDirection));
}

// The amount as a percentage of the property's price, for the height of the meter: at a price of
// 200, a bid of 150 gives 75. Amounts above kMeterLimit times the price are cut to that limit, and
// a price of 0 gives 0 instead of a division by zero.
u32 ModuleAuction::ConvertCashToPercentile(u32 amount) const
{
    if (m_TileBuyValue == 0)
        return 0;
    // In 64 bits: the limit of a value past 40 per cent of the 32-bit range
    // is past that range.
    const u64 limit =
        static_cast<u64>(static_cast<double>(kMeterLimit) * static_cast<double>(m_TileBuyValue));
    const f32 shown = static_cast<f32>(std::min<u64>(amount, limit));
    return static_cast<u32>(shown / static_cast<f32>(m_TileBuyValue) * 100.0f);
}

// Sends a bid to the movie only when it differs from the amount last sent for that bidder.
// UpdateBidding calls this for every player on each pass, so unchanged meters cost no movie call.
void ModuleAuction::ShowBid(u32 bidder, u32 amount)
{
    if (bidder >= kMaxBidders || amount == m_StoredPlayerBidCashValues[bidder])
        return;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateSlider", "%d%L%d",
                                                   static_cast<int>(bidder), FormatMoney(amount).text,
                                                   static_cast<int>(ConvertCashToPercentile(amount)));
    m_StoredPlayerBidCashValues[bidder] = amount;
}

void ModuleAuction::StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed)
{
    OpenAuctionScreen();
    m_Tile = tile;
    SceneLog::Write("auction-screen start players %u first %u tile %u mortgaging %d",
                    static_cast<unsigned>(numPlayers), static_cast<unsigned>(startPlayer),
                    static_cast<unsigned>(tile), mortgagingAllowed ? 1 : 0);
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->HidePropertyDeed();
    // Held to kMaxBidders because the count later bounds loops over arrays of that size.
    m_NumPlayers = std::min(numPlayers, kMaxBidders);
    // The starting player counts as the first holder of the high bid, so UpdateBidding has someone
    // to compare the others with.
    m_HighBidHolder = startPlayer;
    m_MortgagingAllowed = mortgagingAllowed;
    // Until WinningBid names a valid player, -1 keeps CloseAuctionScreen from cheering for the
    // winner of an earlier auction.
    m_WinnerIndex = -1;
    m_PropertyId = m_pGameState != nullptr ? m_pGameState->GetPropertyID(static_cast<s32>(tile)) : -1;
    const cTQPropertyTile* property =
        m_pGameState != nullptr ? m_pGameState->GetProperty(m_PropertyId) : nullptr;
    // Without a game state or property, or with a negative price, the value is 0 and every meter
    // then stays at 0 per cent.
    m_TileBuyValue = property != nullptr ? static_cast<u32>(std::max(property->m_Value, 0)) : 0;
    AnimateAvatars("Idle", -1);
    char name[kNameChars] = {};
    if (property != nullptr)
        static_cast<void>(ConvertWideToAscii(property->GetName(), name, sizeof name));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPropertyData", "%d%L%s",
                                                   static_cast<int>(tile), FormatMoney(m_TileBuyValue).text,
                                                   name);
    CallWithNumber("SetNumberPlayers", static_cast<s32>(numPlayers));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerData", "%d%d%d%d", 0, 1, 2, 3);
    Call("OpenScreen");
    UIScreenManager::PlaySound(kSoundOpen);
    // These flags belong to one auction; m_HasPlayed in particular lets WinningBid announce the
    // end once.
    m_HasStartedFiveSecondLeftAudio = false;
    m_PauseAudio = false;
    m_HasPlayed = false;
}

void ModuleAuction::InitAuctionScreen()
{
    // Once an auction: a second report would start the meters again.
    if (!m_bOpen || m_IsActive)
        return;
    // ShowBid skips an amount equal to the stored one, so the amounts of the last auction must not
    // remain here.
    std::fill(std::begin(m_StoredPlayerBidCashValues), std::end(m_StoredPlayerBidCashValues), kNoBidShown);
    CallWithNumber("UpdatePropertyLine", kPropertyLineReady);
    m_AuctionHandler = AuctionSupportClasses::DealerAuctionHandler();
    m_AuctionHandler.SetRuleSet(m_pGameState != nullptr ? m_pGameState->GetRuleSet() : nullptr);
    m_AuctionHandler.SetAuctionStartInfo(m_NumPlayers);
    for (u32 i = 0; i < m_NumPlayers; ++i)
    {
        const Tenz::cTQPlayerState* player = m_pGameState != nullptr && i < m_pGameState->GetNumPlayers()
                                                 ? m_pGameState->GetPlayer(static_cast<s32>(i))
                                                 : nullptr;
        // The ceiling is what the player can pay: the money to be had from all assets if
        // mortgaging is allowed, else the cash at hand. A missing player or a negative sum gives
        // 0, since the cast to unsigned would turn -50 into a huge ceiling.
        const s32 ceiling = player == nullptr     ? 0
                            : m_MortgagingAllowed ? player->CalcMoneyFromAssets()
                                                  : player->GetMoney();
        m_AuctionHandler.m_CeilingBidAmount[i] = static_cast<u32>(std::max(ceiling, 0));
    }
    // Set last, once the handler has its rules, player count and ceilings, because UpdateBidding
    // works with them as soon as the screen is active.
    m_IsActive = true;
}

void ModuleAuction::NewBid(u32 player, u32 amount, u32 direction)
{
    SceneLog::Write("auction-screen bid player %u amount %u direction %u", static_cast<unsigned>(player),
                    static_cast<unsigned>(amount), static_cast<unsigned>(direction));
    if (player >= kMaxBidders)
        return;
    // A direction beyond the enum's INVALID is cut to INVALID before the cast.
    m_AuctionHandler.UpdateBidDirection(player, static_cast<AuctionSliderDirection>(std::min<u32>(
                                                    direction, AuctionSupportClasses::INVALID)));
    m_AuctionHandler.OverWriteBidAmount(player, amount);
    // Shown at once, without waiting for the next UpdateBidding pass.
    ShowBid(player, amount);
}

void ModuleAuction::UpdateTimer(u32 seconds)
{
    SceneLog::Write("auction-screen clock %u", static_cast<unsigned>(seconds));
    if (!m_IsActive)
        return;
    // The time is sent before the timer is shown, so it first appears with the right number.
    // ShowTimer goes out once per auction; AuctionEndScreenCleanUp arms it again.
    CallWithNumber("UpdateTime", static_cast<s32>(seconds));
    if (m_IsFirstTimerUpdate)
    {
        Call("ShowTimer");
        m_IsFirstTimerUpdate = false;
    }
    if (seconds <= kFinalSeconds)
        m_HasStartedFiveSecondLeftAudio = true;
}

void ModuleAuction::StartTimer()
{
    SceneLog::Write("auction-screen clock-started");
}

// Ends the bidding: starts the winner's display time, stops the meter sounds, records the result
// and announces it. UpdateEnded closes the screen later.
void ModuleAuction::WinningBid(u32 player, u32 amount)
{
    SceneLog::Write("auction-screen winner %u amount %u", static_cast<unsigned>(player),
                    static_cast<unsigned>(amount));
    m_IsAuctionEnd = true;
    // Counted from the time of the last Update, as this call brings no time of its own.
    m_WinnerShownUntil = m_Now + kWinnerShownMs;
    for (u32 i = 0; i < kMaxBidders; ++i)
        PlayBidSFX(i, false);
    // Stays null for a player number outside the auction or the game. Then nothing is recorded and
    // no winner is shown, but the auction still ends.
    Tenz::cTQPlayerState* winner =
        m_pGameState != nullptr && player < m_NumPlayers && player < m_pGameState->GetNumPlayers()
            ? m_pGameState->GetPlayer(static_cast<s32>(player))
            : nullptr;
    if (winner != nullptr)
    {
        ++winner->m_MetricsNumberAuctionsWon;
        if (const cTQPropertyTile* property = m_pGameState->GetProperty(m_PropertyId))
        {
            // Worked out in 64 bits, as an unsigned amount less a signed price may not fit in 32.
            // At a price of 200, a bid of 250 counts as 50 overpaid and a bid of 120 as a bargain
            // of 80; a bid of exactly 200 updates neither.
            const s64 difference = static_cast<s64>(amount) - property->m_Value;
            if (difference > 0)
                winner->MetricsUpdateAmountOverpaidInAuction(m_PropertyId, Tenz::SaturateS32(difference));
            else if (difference < 0)
                winner->MetricsUpdateBestBargainInAuction(m_PropertyId, Tenz::SaturateS32(-difference));
        }
        m_WinnerIndex = static_cast<s32>(player);
        // The winner's message holds the game while it shows: only with the
        // screen there to show it.
        if (HasMovie())
        {
            const MoneyText money = FormatMoney(amount);
            Tenz::gTQGameSceneMessageBox.DisplayGameMessage(
                Tenz::eTQGMPos_ZOOMED_OUT_BOARD_SCREEN, winner, kWinnerGameMessage,
                {Tenz::Locale::StringParam(winner->GetName()), Tenz::Locale::StringParam(money.text)});
        }
        CallWithNumber("PlayWinningBid", static_cast<s32>(player));
    }
    if (!m_HasPlayed)
    {
        PlayAudioEvent(TenuraAudioEvent::MR_TENURA_AUCTION_OVER);
        m_HasPlayed = true;
    }
    RunMusicScript();
}

// Runs the start-up script named by the bound auction entity, with the entity's id as its only
// parameter. With no entity bound, no name set or no script of that name, it does nothing.
void ModuleAuction::RunMusicScript() const
{
    if (m_pEntity == nullptr || m_pEntity->GetMusicStartupScript().empty())
        return;
    IScriptHost& scripts = GetScriptHost();
    const s32 script = scripts.GetScriptIdByName(m_pEntity->GetMusicStartupScript().c_str());
    if (script < 0)
        return;
    s32 parameters[1] = {static_cast<s32>(m_pEntity->GetEntityId())};
    static_cast<void>(scripts.ExecuteScript(script, KESTRA::Clocks::GetActiveGameClock(), parameters, 1));
}

// The entity side of the screen: it binds itself to the ModuleAuction singleton while it lives and
// supplies the name of the music script.
KILNOR_MODULE_FACTORY(BlueprintModuleAuction, ModuleAuctionScreen)

ModuleAuctionScreen::ModuleAuctionScreen(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    ModuleAuction::GetSingleton()->BindEntity(this);
}

ModuleAuctionScreen::~ModuleAuctionScreen()
{
    // A later auction entity keeps its binding.
    if (ModuleAuction::GetSingleton()->GetEntity() == this)
        ModuleAuction::GetSingleton()->BindEntity(nullptr);
}

s32 ModuleAuctionScreen::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

const std::string& ModuleAuctionScreen::GetMusicStartupScript() const
{
    return static_cast<const BlueprintModuleAuction*>(m_pBlueprint)->m_MusicStartupScript;
}

// Attribute 0 of the module's own script type is the music script's name, registered as a script
// string. Any other attribute answers 0 and still counts as handled; other types go to the base
// class.
bool ModuleAuctionScreen::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleAuctionGet"))
        return ModuleBase::GetKilnishModuleData(typeHash, attribute, out);
    out = attribute == 0 ? GetScriptHost().RegisterStringLiteral(GetMusicStartupScript().c_str()) : 0;
    return true;
}

// Writes to the module's own type are accepted without changing anything, so they don't reach the
// base class.
bool ModuleAuctionScreen::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::IsOwnScriptData(typeHash, "ModuleAuctionSet") ||
           ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
}

void ModuleAuction::Update(u32 nowMs)
{
    // Kept up to date even while the screen is closed or the game paused, because WinningBid adds
    // the display time to it.
    m_Now = nowMs;
    if (!m_bOpen || GameState::IsPaused())
        return;
    // The ended state is tested first: WinningBid doesn't clear m_IsActive, so both flags can be
    // set together.
    if (m_IsAuctionEnd)
        UpdateEnded(nowMs);
    else if (m_IsActive)
        UpdateBidding();
}

void ModuleAuction::UpdateEnded(u32 nowMs)
{
    if (!IsActive())
        return;
    // Compared before subtracting, since the times are unsigned: with the deadline at 5000 and the
    // clock at 5200 the rest is 0, not a number near the top of the range.
    const u32 left = m_WinnerShownUntil > nowMs ? m_WinnerShownUntil - nowMs : 0;
    if (left >= kCloseBelowMs)
        return;
    CloseAuctionScreen();
    // Cleared before the callback, which comes last: should EndAuction lead straight to a new
    // auction, nothing here overwrites its state afterwards.
    m_IsAuctionEnd = false;
    if (m_pCallbacks != nullptr)
        m_pCallbacks->EndAuction();
}

void ModuleAuction::UpdateBidding()
{
    // Seats beyond m_NumPlayers keep a bid of 0 for the comparison in HighBidder.
    u32 latest[kMaxBidders] = {};
    for (u32 i = 0; i < m_NumPlayers; ++i)
    {
        latest[i] = m_AuctionHandler.CalculateLatestBidAmount(i);
        const bool moving = Moving(m_AuctionHandler.m_CurrentInputDirection[i]);
        // A sound starts or stops only when the meter's motion changes. While audio is paused the
        // change is left alone, so a meter still moving after the pause starts its sound again
        // here.
        if (moving != m_IsBidSFXPlaying[i] && !m_PauseAudio)
            PlayBidSFX(i, moving);
        ShowBid(i, latest[i]);
    }
    // Equal bids leave the high bid where it is.
    const u32 holder = AuctionSupportClasses::DealerAuctionHandler::HighBidder(
        latest, m_HighBidHolder < m_NumPlayers ? m_HighBidHolder : 0);
    m_HighBidHolder = holder;
    m_AuctionHandler.m_CurrentHighBidder = holder;
    CallWithNumber("UpdateHighBid", static_cast<s32>(holder));
}

// Returns the movie's meters to zero and the flags to their state before an auction. The sliders
// are sent directly, not through ShowBid, which would skip a bidder whose stored amount is already
// 0.
void ModuleAuction::AuctionEndScreenCleanUp()
{
    m_IsAuctionEnd = false;
    m_IsActive = false;
    m_IsFirstTimerUpdate = true;
    for (u32 i = 0; i < kMaxBidders; ++i)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateSlider", "%d%L%d",
                                                       static_cast<int>(i), FormatMoney(0).text, 0);
    CallWithNumber("UpdatePropertyLine", kPropertyLineClosed);
}

// Remembers for each bidder whether the sound plays, so a repeated start or stop triggers no
// event.
void ModuleAuction::PlayBidSFX(u32 bidder, bool start)
{
    if (bidder >= kMaxBidders || start == m_IsBidSFXPlaying[bidder])
        return;
    m_IsBidSFXPlaying[bidder] = start;
    const u32 first =
        start ? TenuraAudioEvent::AUCTIONMETER_PLAYER1 : TenuraAudioEvent::AUCTIONMETER_PLAYER1_STOP;
    // The events are reached by offset: bidder 2 gets the one two places after player 1's. The
    // start and stop events must therefore each stay consecutive and in player order.
    PlayAudioEvent(static_cast<TenuraAudioEvent::TenuraAudioEvent>(first + bidder));
}

void ModuleAuction::PauseAudio(bool pause)
{
    if (pause == m_PauseAudio)
        return;
    m_PauseAudio = pause;
    // Only the pause acts at once, silencing every meter; after it ends, UpdateBidding restarts
    // the sounds still due.
    if (pause)
        for (u32 i = 0; i < kMaxBidders; ++i)
            PlayBidSFX(i, false);
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleAuction;

// The movie's report that it has loaded, which turns an open screen into an active one.
KyvValue* ScreenIsReady(KyvValue*, int)
{
    if (ModuleAuction* screen = ModuleAuction::GetModule())
        screen->InitAuctionScreen();
    return ScreenNatives::Undefined();
}

KyvValue* ScreenIsClosed(KyvValue* self, int count)
{
    // Only a screen that has closed is cleaned up: a report while an auction
    // runs would take the screen away from under the rules engine.
    if (ModuleAuction::GetModule() == nullptr)
        ModuleAuction::GetSingleton()->AuctionEndScreenCleanUp();
    return ScreenNatives::ScreenIsClosed<ModuleAuction::kScreenId>(self, count);
}

} // namespace

// Binds the names the movie calls to their native functions. The two reports drive the auction's
// state, while PlaySound is the shared native.
void UIAuction::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"ScreenIsReady", &ScreenIsReady},
        {"ScreenIsClosed", &ScreenIsClosed},
        {"PlaySound", &ScreenNatives::PlaySound},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIAuction::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIAuction>();
}

} // namespace Mirel::UI
