// One trade offer between two players, as the trade screens compose it, the
// rules engine's clients send it and the accounts manager keeps it: who offers
// to whom, the properties of each side, money and get-out-of-jail cards (both
// positive from the offering to the receiving player, negative the other way)
// and what the record is (a proposal, an acceptance, a refusal).
//
// The record is plain data and copies every field. Answering it plays the
// active player's avatar reaction on the board scene (through the clients'
// presenter). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/state/TQPlayerState.h"

namespace Tenz
{
class cTQClient;
}

struct TenzTradeData
{
    Tenz::cTQClient* mpClient = nullptr;       // the client that sends the record; none: it is not sent
    s32 mFromPlayerID = -1;                    // offering player, -1 none
    s32 mToPlayerID = -1;                      // receiving player, -1 none
    Tenz::cTQC_PropertyList mFromPropertyList; // offered
    Tenz::cTQC_PropertyList mToPropertyList;   // asked for
    s32 mMoney = 0;
    s32 mNumGOJ = 0;
    bool mbMoneyFromPlayer = false;
    u32 mFromBits = 0;
    u32 mToBits = 0;
    bool mbWaitingForAccounts = false;
    bool mbProposalOffer = false;
    bool mbAcceptOffer = false;
    bool mbDeclineOffer = false;

    // No client, no players, nothing traded and no flags; the money-from-player
    // flag and the side bit sets keep their values.
    void Clear();
    // Sets the listed fields and clears the waiting flag.
    void Initialise(s32 from, s32 to, u32 fromList, u32 toList, s32 money, s32 numGOJ,
                    Tenz::cTQClient* client, bool proposal, bool accept, bool decline);
    // True: the active player's avatar plays "Happy".
    void SetAcceptOffer(bool accept);
    // True: the active player's avatar plays "Sad".
    void SetDeclineOffer(bool decline);
};
