// The auction screen (screen 7): shown to every player while a property is
// auctioned, it draws the property, one bid meter per bidder, the high
// bidder, the seconds left and the winner, and ends the auction for the rules
// engine. The rules engine runs the auction; the screen follows its
// announcements and keeps its own copy of the auction's bids to move the
// meters smoothly between them, with the meters' sounds.
//
// Its life: idle → opened by the auction's start (the movie is told the
// property and the bidders) → active when the movie reports it is ready → the
// winning bid shows the winner → 3 s later (5000 ms counted down until less
// than 2000 ms are left; not while the game is paused) the screen closes and
// EndAuction is called → cleaned up when the movie reports it closed. A
// screen whose movie is not there cannot report: it counts as active from its
// opening and is cleaned up as it closes, and what it would show on the board
// and in the message box (the avatars' reactions, the winner's message) is
// left out, so an auction plays as it would with no screen at all. Every call
// is written to the scene log besides.
//
// GetModule answers the screen while one is open (none otherwise). An auction
// entity (ModuleAuctionScreen, from its blueprint) names the game script that
// runs, with the entity's id, when the winning bid arrives; without one no
// script runs. One screen; main thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/TenuraSession.h"
#include "rules/DealerAuctionHandler.h"
#include "rules/PresenterAuctionScreen.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Tenz
{
class iTQSceneCallbacks;
}

namespace Entities
{

class ModuleAuctionScreen;

// A bidder's slider input sent to the screen (message 56).
struct AuctionBidData
{
    s32 m_Player = 0;
    s32 m_Bid = 0;
    s32 m_SliderDirection = 0;
};

class ModuleAuction final : public Tenz::iTQPresenterAuctionScreen, public iTenuraSessionScreen
{
public:
    static constexpr s32 kScreenId = 7; // UI_SCREEN_AUCTION
    static constexpr u32 kMaxBidders = AuctionSupportClasses::DealerAuctionHandler::kMaxPlayers;
    static constexpr u32 kWinnerShownMs = 5000;
    static constexpr u32 kCloseBelowMs = 2000;
    // A meter stops at this many per cent of the property's value.
    static constexpr f32 kMeterLimit = 2.5f;
    static constexpr u32 kNoBidShown = 0xFFFFFFFFu;
    static constexpr s32 kPropertyLineReady = 100;
    static constexpr s32 kPropertyLineClosed = -1000;
    static constexpr u32 kFinalSeconds = 5;
    static constexpr s32 kSoundOpen = 3;
    static constexpr s32 kWinnerGameMessage = 24;

    // The one screen, open or not (the presenter hands this to the simulator).
    [[nodiscard]] static ModuleAuction* GetSingleton();
    [[nodiscard]] static ModuleAuction* GetModule()
    {
        ModuleAuction* screen = GetSingleton();
        return screen->m_bOpen ? screen : nullptr;
    }
    // Opens the screen (not ended) and answers it.
    static ModuleAuction* OpenAuctionScreen();
    // Closes the movie; without a movie the screen is cleaned up at once.
    static void CloseAuctionScreen();

    // The rules engine to call back (not owned).
    void Bind(Tenz::iTQSceneCallbacks* callbacks) { m_pCallbacks = callbacks; }
    // The auction entity whose script the winning bid runs (not owned; null
    // for none).
    void BindEntity(const ModuleAuctionScreen* entity) { m_pEntity = entity; }
    [[nodiscard]] const ModuleAuctionScreen* GetEntity() const { return m_pEntity; }
    // One frame at game time nowMs: the closing wait after the winning bid,
    // and, while the movie shows the bidding, the meters and the high bidder.
    void Update(u32 nowMs);
    // The game's session steps the screen after the scene and takes it down.
    void Step(u32 nowMs) override { Update(nowMs); }
    void Close() override { CloseAuctionScreen(); }
    // The frame that closes the winner's display and ends the auction (the
    // rules are called back then); kNoWork while no winner is shown.
    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        if (!m_bOpen || !m_IsAuctionEnd)
            return Tenz::kNoWork;
        const u32 closesAt = m_WinnerShownUntil > kCloseBelowMs ? m_WinnerShownUntil - kCloseBelowMs + 1 : 0;
        return closesAt > nowMs ? closesAt : nowMs;
    }

    // A bidder's input; the last one is kept.
    void ReceiveBid(const AuctionBidData& bid);
    [[nodiscard]] const AuctionBidData& GetLastBid() const { return m_LastBid; }

    void SetGameState(Tenz::cTQGameState* gameState) override { m_pGameState = gameState; }
    void StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed) override;
    void NewBid(u32 player, u32 amount, u32 direction) override;
    void UpdateTimer(u32 seconds) override;
    void StartTimer() override;
    void WinningBid(u32 player, u32 amount) override;
    // Open and active, or open with no movie to wait for.
    [[nodiscard]] bool IsActive() const override { return m_bOpen && (m_IsActive || !HasMovie()); }
    [[nodiscard]] bool IsAuctionEnd() const override { return m_IsAuctionEnd; }

    // The movie is ready: the bidders' meters start from nothing, each bidder
    // limited to what he can pay.
    void InitAuctionScreen();
    // The movie closed: the meters and the property line go back.
    void AuctionEndScreenCleanUp();
    // Holds the meters' sounds off (the pause screen) or lets them run again.
    void PauseAudio(bool pause);
    // Where a meter stands for an amount, in per cent of the property's
    // value (the amount limited to kMeterLimit times it; 0 for a property of
    // no value).
    [[nodiscard]] u32 ConvertCashToPercentile(u32 amount) const;

    bool m_IsActive = false; // the movie reported ready
    bool m_IsFirstTimerUpdate = true;
    bool m_IsAuctionEnd = false;
    u32 m_NumPlayers = 0;
    u32 m_TileBuyValue = 0;
    s32 m_PropertyId = -1;
    s32 m_WinnerIndex = -1;
    u32 m_StoredPlayerBidCashValues[kMaxBidders] = {kNoBidShown, kNoBidShown, kNoBidShown, kNoBidShown};
    bool m_HasStartedFiveSecondLeftAudio = false;
    u32 m_HighBidHolder = 0;
    bool m_MortgagingAllowed = false;
    bool m_IsBidSFXPlaying[kMaxBidders] = {};
    bool m_PauseAudio = false;
    bool m_HasPlayed = false;
    AuctionSupportClasses::DealerAuctionHandler m_AuctionHandler;

private:
    [[nodiscard]] static bool HasMovie();
    // The frame of an open screen after the winning bid: closes it once the
    // winner has been shown long enough.
    void UpdateEnded(u32 nowMs);
    // The bidders' meters, their sounds and the high bidder.
    void UpdateBidding();
    // "UpdateSlider" for the bidder when the amount is not the one shown.
    void ShowBid(u32 bidder, u32 amount);
    void PlayBidSFX(u32 bidder, bool start);
    // The avatar of every seat plays the animation (only with the movie).
    static void AnimateAvatars(const char* animation, s32 onlyPlayer);

    AuctionBidData m_LastBid;
    // The entity's game script, with the entity's id.
    void RunMusicScript() const;

    Tenz::iTQSceneCallbacks* m_pCallbacks = nullptr;
    const ModuleAuctionScreen* m_pEntity = nullptr;
    u32 m_Now = 0;
    u32 m_WinnerShownUntil = 0;
    bool m_bOpen = false;
    Tenz::cTQGameState* m_pGameState = nullptr;
    u32 m_Tile = 0; // the square auctioned
};

// The auction's entity: while it lives, the session's auction screen runs its
// blueprint's game script at each winning bid.
class ModuleAuctionScreen final : public ModuleBase
{
public:
    ModuleAuctionScreen(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleAuctionScreen() override;
    // Takes no message of its own and sleeps.
    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    // "ModuleAuctionGet" 0: the script's name as a script string (other rows
    // 0); "ModuleAuctionSet" changes nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const std::string& GetMusicStartupScript() const;
    [[nodiscard]] u32 GetEntityId() const { return m_Entity.GetId(); }
};

class BlueprintModuleAuction final : public BlueprintModuleBase
{
public:
    BlueprintModuleAuction() { SetKindOf(KindOf::KINDOF_AUCTION); }
    KILNOR_MODULE_FACTORY_DECL;

    // The game script the winning bid runs; empty runs none.
    std::string m_MusicStartupScript = "MusicScript";
};

} // namespace Entities

namespace Mirel::UI
{

// The auction movie's object, "UIAuction": the movie's ready and closed
// reports and its sounds.
class UIAuction final : public KyvExtObject
{
public:
    UIAuction() : KyvExtObject(16) {}
    const char* GetName() override { return "UIAuction"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI
