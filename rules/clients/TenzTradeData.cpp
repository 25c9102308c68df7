/*
 * Fills and empties a trade record, then marks it accepted or declined while the board scene's
 * avatar reacts. Initialise, like Clear, leaves the money-from-player flag and the side bit sets
 * as they were, so a reused record still carries them.
 */
#include "rules/clients/TenzTradeData.h"

#include "rules/clients/PresenterClients.h"

namespace
{
constexpr s32 kActivePlayer = -1;

void PlayActiveAvatar(const char* animation)
{
    // With no presenter installed the reaction is skipped, yet the caller's answer flag is already
    // set.
    if (Tenz::iTQPresenterClients* view = Tenz::iTQPresenterClients::GetInstalled(); view != nullptr)
        view->SetAvatarAnimation(kActivePlayer, animation, true);
}
} // namespace

void TenzTradeData::Clear()
{
    mpClient = nullptr;
    mFromPlayerID = -1;
    mToPlayerID = -1;
    mFromPropertyList.m_PropertyList = 0;
    mToPropertyList.m_PropertyList = 0;
    mMoney = 0;
    mNumGOJ = 0;
    mbWaitingForAccounts = false;
    mbProposalOffer = false;
    mbAcceptOffer = false;
    mbDeclineOffer = false;
}

void TenzTradeData::Initialise(s32 from, s32 to, u32 fromList, u32 toList, s32 money, s32 numGOJ,
                               Tenz::cTQClient* client, bool proposal, bool accept, bool decline)
{
    mFromPlayerID = from;
    mToPlayerID = to;
    mFromPropertyList.m_PropertyList = fromList;
    mToPropertyList.m_PropertyList = toList;
    mMoney = money;
    mNumGOJ = numGOJ;
    mpClient = client;
    mbProposalOffer = proposal;
    mbAcceptOffer = accept;
    mbDeclineOffer = decline;
    mbWaitingForAccounts = false;
}

void TenzTradeData::SetAcceptOffer(bool accept)
{
    mbAcceptOffer = accept;
    if (accept)
        PlayActiveAvatar("Happy");
}

void TenzTradeData::SetDeclineOffer(bool decline)
{
    // The two answer flags are independent: setting this one does not lower the accept flag.
    mbDeclineOffer = decline;
    if (decline)
        PlayActiveAvatar("Sad");
}
