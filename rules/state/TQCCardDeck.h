// A deck of the board game's cards: up to sixteen cards and their draw order.
//
// The deck is shuffled once, with 100 swaps on the dealer's random channel, and
// then drawn cyclically from its first entry. A get-out-of-jail card is passed
// over only while two or more such cards are held by players in play; holding a
// card does not take it out of the deck. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/state/TQCardData.h"

namespace Tenz
{
class cTQGameState;

// Popup messages of the game scene; a card carries none of its own.
enum eTQGamePopup : s32
{
    eQPGP_NumOfGamePopupMessages = 44,
};
} // namespace Tenz

struct cTQCard
{
    static constexpr u32 kDescriptionLength = 32;

    CardType::CardType m_CardType = CardType::NONE;
    DialogCardType::DialogCardType m_DialogCardType = DialogCardType::NONE;
    s32 m_Value = 0;
    s32 m_SecondaryValue = 0;
    Tenz::eTQGamePopup m_ePopup = Tenz::eQPGP_NumOfGamePopupMessages;
    char m_DescriptionStringID[kDescriptionLength] = {}; // text id of the wording
};

namespace Tenz
{

class cTQCCardDeck
{
public:
    static constexpr s32 kMaxCards = 16;
    static constexpr s32 kShuffleSwaps = 100;
    static constexpr s32 kFreshSeed = -1;

    // The cards and their count: changed through RegisterCard, SetCard,
    // SetNumCards and Clear, which move the board's layout count.
    cTQCard m_Cards[kMaxCards];
    s32 m_CardDeck[kMaxCards] = {}; // the draw order (card ids)
    s32 m_NumCards = 0;
    s32 m_Head = 0;        // position of the card drawn last
    s32 m_ShuffleSeed = 0; // seed of the last shuffle
    bool m_GOOJFInUse = false;
    // The game whose get-out-of-jail cards in play the draws consult; none counts
    // as no card held.
    const cTQGameState* m_pGameState = nullptr;

    // Fills the next card from the module's blueprint (text cut to 31 characters);
    // false, the deck unchanged, once sixteen cards are held.
    bool RegisterCard(const sTQCardData& card);
    // Replaces the card with that id (0-15); false outside.
    bool SetCard(s32 id, const cTQCard& card);
    // The cards held: the first count (held to 0-16) of the registered ones.
    void SetNumCards(s32 count);
    // Empties the deck.
    void Clear();
    // Orders the cards by 100 swaps drawn on the dealer channel, seeded with seed
    // or, for kFreshSeed, with the channel's current seed. An explicit seed leaves
    // the channel as it was; kFreshSeed leaves it advanced by 200 draws. The next
    // draw takes entry 0.
    void ShuffleDeck(s32 seed);
    // The next card id of the draw order; -1 for an empty deck.
    [[nodiscard]] s32 DrawCardID();
    void IncrementCardHead();
    // The card with that id, or none for an id outside the cards held.
    [[nodiscard]] const cTQCard* GetCard(s32 id) const;
    [[nodiscard]] s32 GetNumCards() const { return m_NumCards; }
};

} // namespace Tenz
