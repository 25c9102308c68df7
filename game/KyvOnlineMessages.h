// The payloads of the online screens' entity messages: the start and return
// messages of the test login, its keyboard and the lobby, the game lists the
// browser and the lobby show, and the leaderboard's table rows, player line
// and profile statistics. The online service that would send the lists is not
// part of this program; what arrives is untrusted, so every receiver bounds
// the counts and the texts it keeps (kOnlineTextBytes). Plain data, copied
// with the message.
#pragma once

#include <string>

#include "game/TenuraUIMessage.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// A received text is kept to this many bytes (a longer one is cut).
inline constexpr u32 kOnlineTextBytes = kKyvScreenTextBytes - 1;

// The start of a modal screen: the entity that hears its return message
// (0xFFFFFFFF: none).
struct KyvStartScreenData
{
    u32 mParentEntityId = 0xFFFFFFFFu;
};

// The 8-bit keyboard's answer (MESSAGE_KYV_KEYBOARD_RETURN).
struct KyvKeyboardData
{
    std::string mKeyboardString;
    KyvReturnValue mReturnValue = KYVRETURNVALUE_EXITED_OK;
};

// The test login's answer (MESSAGE_KYV_ONLINE_RETURN). The password is the
// account's secret: it travels only in this message to the parent.
struct KyvOnlineData
{
    std::string mEmailAddress;
    std::string mPassword;
    KyvReturnValue mReturnValue = KYVRETURNVALUE_EXITED_OK;
};

// The lobby's answer (MESSAGE_KYV_ONLINELOBBY_RETURN).
struct KyvReturnData
{
    KyvReturnValue mReturnValue = KYVRETURNVALUE_EXITED_OK;
};

// One open game (MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES).
struct KyvOnlineLobbyGameData
{
    u32 mIndex = 0;
    std::string mGameName;
    u32 mNumPlayers = 0;
    u32 mNumAI = 0;
    u32 mNumPublicOpen = 0;
    u32 mNumReservedOpen = 0;
    u32 mGameId = 0;
    std::string mRulesetName;
    std::string mBoardName;
};

// One leaderboard row (MESSAGE_KYV_LEADERBOARD_DATA); mType 1 marks the last.
struct KyvOnlineLeaderboardData
{
    u32 mType = 0;
    u32 mId = 0;
    u32 mRank = 0;
    std::string mName;
    std::string mWinnings;
};

// The local player's line (MESSAGE_KYV_PLAYERLEADERBOARD_DATA); the values
// are decimal texts.
struct KyvOnlineLeaderboardPlayerData
{
    u32 mType = 0;
    u32 mId = 0;
    u32 mRank = 0;
    std::string mName;
    std::string mRankValue;
    std::string mTenuraMoney;
    std::string mHotels;
    std::string mTenuries;
    std::string mJailStays;
    std::string mWinWealth;
};

// One profile statistic (MESSAGE_KYV_ONLINESTAT_DATA): its index and decimal
// text.
struct KyvOnlineStatData
{
    s32 mStat = 0;
    std::string mValue;
};

// At most kOnlineTextBytes of a received text.
[[nodiscard]] inline std::string OnlineText(const std::string& text)
{
    return text.size() <= kOnlineTextBytes ? text : text.substr(0, kOnlineTextBytes);
}

} // namespace Entities
