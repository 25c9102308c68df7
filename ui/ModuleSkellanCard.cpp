/*
 * Shows a drawn card and tells the rules engine when it has been dismissed. The presenter keeps
 * the card from SetupCard, and its ShowCard decides whether the module plays it on the movie or
 * the presenter merely times it. On the movie, the module's m_IsActive is the shared state:
 * showing a card sets it, a close request or the movie's closed report clears it, and
 * IsCardDismissed and NextWork read it. Without the movie, the clock last passed to the
 * presenter's Update decides.
 */
#include "ui/ModuleSkellanCard.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "ui/ModuleHud.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

using Mirel::UI::UIScreenManager;

KILNOR_MODULE_FACTORY(BlueprintModuleSkellanCard, ModuleSkellanCard)

ModuleSkellanCard::ModuleSkellanCard(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    m_CountDownTimer.Reset();
    // The newest module takes the pointer over even while an older one still exists.
    m_SkellanCardModule = this;
}

ModuleSkellanCard::~ModuleSkellanCard()
{
    // A later module of the screen keeps its place.
    if (m_SkellanCardModule == this)
        m_SkellanCardModule = nullptr;
}

bool ModuleSkellanCard::HasMovie()
{
    return UIScreenManager::IsScreenShowing(kScreenId) && UIScreenManager::HasScreenMovie(kScreenId);
}

void ModuleSkellanCard::LoadPostProcess()
{
    ModuleBase::LoadPostProcess();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_SKELLAN_CARD, this);
}

bool ModuleSkellanCard::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    // Another message id, or a payload that GetPayload answers with null, shows nothing; the
    // result is true either way.
    if (message.GetId() == KilnorMessage::MESSAGE_LAUNCH_SKELLAN_CARD)
        if (const SkellanCardPopup* card = GetPayload<SkellanCardPopup>(message))
            ShowCard(*card);
    return true;
}

s32 ModuleSkellanCard::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated() || !m_IsActive)
        return -1;
    if (m_CountDownTimer.m_State == GameTimer::STATE_COUNTING_DOWN)
    {
        // One long frame can run the countdown out entirely, so leaving the counting state closes
        // the card too. With exactly 5000 ms left the card stays; at 4999 it closes.
        m_CountDownTimer.Update();
        // The computer's card has been up long enough; the card stays active
        // until the movie reports the screen closed.
        if (m_CountDownTimer.m_State != GameTimer::STATE_COUNTING_DOWN ||
            m_CountDownTimer.m_Time < kCloseBelowMs)
        {
            // Ending the countdown first makes this a single request: m_IsActive is still true, so
            // later updates would otherwise send CloseScreen again.
            m_CountDownTimer.Reset();
            UIScreenManager::CallKyvFunctionNoArg(kScreenId, "CloseScreen");
        }
    }
    return 0;
}

bool ModuleSkellanCard::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleSkellanCardGet", typeHash, attribute,
                                                        out);
}

bool ModuleSkellanCard::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleSkellanCardSet", typeHash, attribute,
                                                        value);
}

bool ModuleSkellanCard::IsKyvScreenActive() const
{
    return m_IsActive || CardScreenPresenter::GetSingleton()->IsShowing();
}

void ModuleSkellanCard::ShowCard(const SkellanCardPopup& card)
{
    // The copy keeps the values steady through the movie calls, even if the caller's object
    // changes meanwhile; the presenter passes its own m_Card.
    const SkellanCardPopup shown = card;
    m_PlayerType = shown.m_PlayerType;
    // Online, the movie says whose card it is when this console's person did
    // not draw it.
    const Tenura* shell = Tenura::GetSingleton();
    const bool online = shell != nullptr && shell->IsOnlineGame();
    // Offline the flag is 0 for every player type; online a computer's card sends 1 as well.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCardPlayer", "%d",
                                                   online && m_PlayerType != Tenz::LOCAL_HUMAN ? 1 : 0);
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetCard", "%d%d%s", static_cast<int>(shown.m_DrawCardPile),
        static_cast<int>(shown.m_CardIndex), shown.m_PopupString.c_str());
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "OpenScreen");
    m_IsActive = true;
    // Only a computer's card closes by itself: a countdown left from an
    // earlier card would close a person's.
    m_CountDownTimer.Reset();
    // Update returns -1 while no card shows, so the module may be asleep and has to be woken for
    // the countdown to run.
    if (m_PlayerType == Tenz::AI)
    {
        m_CountDownTimer.CountDownSeconds(kCountDownSeconds);
        WakeFromSleep();
    }
}

// Clears m_IsActive without waiting for the movie, so a card shown there counts as dismissed at
// once, unlike one closed by the countdown.
void ModuleSkellanCard::CloseScreen()
{
    m_IsActive = false;
    m_CountDownTimer.Reset();
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "CloseScreen");
}

// Leaves m_IsActive alone; the movie's native clears it just before calling this.
void ModuleSkellanCard::ScreenIsClosed()
{
    m_CountDownTimer.Reset();
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->HidePropertyDeed();
}

u32 ModuleSkellanCard::CloseDueAt() const
{
    if (!m_IsActive || m_CountDownTimer.m_State != GameTimer::STATE_COUNTING_DOWN)
        return Tenz::kNoWork;
    // Uses the same limit as Update, so the time given matches the frame that closes the card.
    return m_CountDownTimer.RemainingBelowAt(kCloseBelowMs);
}

CardScreenPresenter* CardScreenPresenter::GetSingleton()
{
    static CardScreenPresenter s_Screen;
    return &s_Screen;
}

void CardScreenPresenter::SetupCard(u8 cardId, s32 deck, Tenz::eTQCardViewer viewer, const char* textKey,
                                    std::initializer_list<Tenz::Locale::Param> parameters)
{
    // A null key becomes empty text, because a string cannot be made from a null pointer.
    m_Card.m_PopupString = textKey != nullptr ? textKey : "";
    // Deck 0 is the one pile; any other number selects the second.
    m_Card.m_DrawCardPile = deck == 0 ? Tenz::SKELLAN : Tenz::TOLVANE_CHEST;
    m_Card.m_CardIndex = cardId;
    // The cast needs both enums to keep the same numeric values.
    m_Card.m_PlayerType = static_cast<Tenz::SkellanCard_PlayerType>(viewer);
    static constexpr char kLine[] = "card-screen setup card %u deck %d viewer %d %s [%s]";
    // The parameters are formatted for the log alone, so an unwanted line skips that work.
    if (!SceneLog::Wants(kLine))
        return;
    char text[96];
    Tenz::FormatMessageParameters(parameters, text, sizeof(text));
    SceneLog::WriteWanted(kLine, static_cast<unsigned>(cardId), static_cast<int>(deck),
                          static_cast<int>(viewer), textKey != nullptr ? textKey : "", text);
}

void CardScreenPresenter::ShowCard(u32 player, u8 cardId, s32 displayedAmount)
{
    m_IsShowing = true;
    // Time counts from the last Update, not from a fresh clock reading: with m_Now at 12000, the
    // card is dismissed once an update brings 15000.
    m_ShownAt = m_Now;
    m_Player = player;
    SceneLog::Write("card-screen show player %u card %u amount %d", static_cast<unsigned>(player),
                    static_cast<unsigned>(cardId), static_cast<int>(displayedAmount));
    // The screen's movie shows the card and says when it is dismissed.
    ModuleSkellanCard* module = ModuleSkellanCard::GetModule();
    // Chosen once per card. Update can later turn it off, but a movie that appears afterwards does
    // not take the card over.
    m_bOnMovie = module != nullptr && ModuleSkellanCard::HasMovie();
    if (m_bOnMovie)
    {
        // Text, pile and player type still come from the last SetupCard, which therefore has to
        // run first.
        m_Card.m_CardIndex = cardId;
        module->ShowCard(m_Card);
    }
}

bool CardScreenPresenter::IsCardDismissed(u32 player) const
{
    if (!m_IsShowing)
        return true;
    // While a card is up, asking for another player gives false even if its own player would get
    // true.
    if (player != m_Player)
        return false;
    if (m_bOnMovie)
    {
        const ModuleSkellanCard* module = ModuleSkellanCard::GetModule();
        // A module destroyed under the card counts as a dismissal, so the rules do not wait for
        // it.
        return module == nullptr || !module->m_IsActive;
    }
    // Unsigned subtraction survives the clock wrapping: shown at 4294966296 and now 2000 gives
    // 3000.
    return m_Now - m_ShownAt >= kMinimumShownMs;
}

void CardScreenPresenter::HideCard()
{
    if (m_IsShowing)
        SceneLog::Write("card-screen hide");
    m_IsShowing = false;
    m_bOnMovie = false;
    ModuleSkellanCard* module = ModuleSkellanCard::GetModule();
    // Tests the module rather than m_bOnMovie, so a card launched by message is taken down too.
    if (module != nullptr && module->m_IsActive)
        module->CloseScreen();
}

u32 CardScreenPresenter::NextWork(u32 nowMs) const
{
    if (m_IsShowing && m_bOnMovie)
    {
        const ModuleSkellanCard* module = ModuleSkellanCard::GetModule();
        if (module == nullptr || !module->m_IsActive)
            return nowMs;
        const u32 closesAt = module->CloseDueAt();
        // A close time already past becomes now: due 7990 at 8000 gives 8000. kNoWork passes
        // through unchanged.
        return closesAt != Tenz::kNoWork && closesAt < nowMs ? nowMs : closesAt;
    }
    return m_bUpdateEndedMinimum ? nowMs : Tenz::kNoWork;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleSkellanCard;

KyvValue* CardScreenClosed(KyvValue*, int)
{
    if (ModuleSkellanCard* card = ModuleSkellanCard::GetModule())
    {
        // For a computer's card closed by the countdown, this is the moment IsCardDismissed turns
        // true.
        card->m_IsActive = false;
        card->ScreenIsClosed();
    }
    // Reported with or without a module, since the closing concerns the screen and not the card.
    UIScreenManager::SetUiScreenFinishedClosing(ModuleSkellanCard::kScreenId);
    return ScreenNatives::Undefined();
}

} // namespace

void UISkellanCard::Initialize()
{
    // The movie calls these natives by string, so a renamed entry would fail without a compile
    // error.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"ScreenIsClosed", &CardScreenClosed},
        {"PlaySound", &ScreenNatives::PlaySound},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UISkellanCard::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UISkellanCard>();
}

} // namespace Mirel::UI
