// The data of one card of the two decks as the rules engine reads it: the
// attributes of its card module's blueprint (Entities::BlueprintModuleCard).
// Plain data with the blueprint's defaults; the effects belong to the rules
// engine.
#pragma once

#include "platform/os/OSTypes.h"

namespace DeckType
{
// Any value other than TOLVANE_CHEST files the card in the Skellan deck.
enum DeckType : s32
{
    TOLVANE_CHEST = 0,
    SKELLAN = 1,
};
} // namespace DeckType

namespace CardType
{
enum CardType : s32
{
    NONE = 0,
    FINE = 1,
    COLLECT = 2,
    MOVE = 3,
    MOVENEARESTRAIL = 4,
    MOVENEARESTUTILITY = 5,
    MOVEBACK = 6,
    REPAIR = 7,
    GAMBLE = 8,
    GETOUTOFJAILFREE = 9,
    PAYOTHERPLAYERS = 10,
    COLLECTOTHERPLAYERS = 11,
    ENDGAME = 12,
    LOWESTPLAYERTAKEONETENURA = 13,
    LANDSLIDE = 14,
    LOWESTPLAYERTAKETHREE = 15,
    EARTHQUAKE = 16,
    PROPERTYBOOM = 17,
    NUMCARDTYPES = 18,
};
} // namespace CardType

namespace DialogCardType
{
// The picture shown with the card.
enum DialogCardType : s32
{
    NONE = 0,
    ADVANCE = 1,
    BIRTHDAY = 2,
    CRIKEY = 3,
    FREE = 4,
    GOBACK = 5,
    GREAT = 6,
    JAIL = 7,
    JAIL_SMALL = 8,
    PAYUP = 9,
    REPAIRS = 10,
    TWIZZLER = 11,
    COUNT = 12,
};
} // namespace DialogCardType

namespace Tenz
{

struct sTQCardData
{
    DeckType::DeckType m_DeckType = DeckType::TOLVANE_CHEST;
    CardType::CardType m_CardType = CardType::COLLECT;
    DialogCardType::DialogCardType m_DialogCardType = DialogCardType::GREAT;
    const char* m_DescriptionString = ""; // text id of the card's wording
    s32 m_Value = -1;                     // money, square or count, as the effect needs
    s32 m_SecondaryValue = -1;
};

} // namespace Tenz
