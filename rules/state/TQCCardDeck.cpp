#include "rules/state/TQCCardDeck.h"

#include "rules/state/BoardVersion.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQGameState.h"

namespace Tenz
{

bool cTQCCardDeck::RegisterCard(const sTQCardData& card)
{
    if (m_NumCards >= kMaxCards)
        return false;
    const sTQCardData& data = card;
    cTQCard& c = m_Cards[m_NumCards];
    c = cTQCard{};
    c.m_CardType = data.m_CardType;
    c.m_DialogCardType = data.m_DialogCardType;
    c.m_Value = data.m_Value;
    c.m_SecondaryValue = data.m_SecondaryValue;
    c.m_ePopup = eQPGP_NumOfGamePopupMessages;
    const char* text = data.m_DescriptionString ? data.m_DescriptionString : "";
    for (u32 i = 0; i + 1 < cTQCard::kDescriptionLength && text[i] != '\0'; ++i)
        c.m_DescriptionStringID[i] = text[i];
    ++m_NumCards;
    sBoardVersion::BumpLayout();
    return true;
}

bool cTQCCardDeck::SetCard(s32 id, const cTQCard& card)
{
    if (id < 0 || id >= kMaxCards)
        return false;
    m_Cards[id] = card;
    sBoardVersion::BumpLayout();
    return true;
}

void cTQCCardDeck::SetNumCards(s32 count)
{
    m_NumCards = count < 0 ? 0 : count > kMaxCards ? kMaxCards : count;
    sBoardVersion::BumpLayout();
}

void cTQCCardDeck::Clear()
{
    for (cTQCard& c : m_Cards)
        c = cTQCard{};
    for (s32& id : m_CardDeck)
        id = 0;
    m_NumCards = 0;
    m_Head = 0;
    m_ShuffleSeed = 0;
    m_GOOJFInUse = false;
    sBoardVersion::BumpLayout();
}

void cTQCCardDeck::ShuffleDeck(s32 seed)
{
    for (s32 i = 0; i < m_NumCards; ++i)
        m_CardDeck[i] = i;
    cRandomNumberChannelManager& channels = g_RandomNumberChannelManager;
    const s32 saved = channels.GetSeed(RAND_DEALER);
    m_ShuffleSeed = seed == kFreshSeed ? saved : seed;
    channels.SetSeed(RAND_DEALER, m_ShuffleSeed);
    for (s32 n = 0; n < kShuffleSwaps; ++n)
    {
        const s32 i = channels.Rand(RAND_DEALER, 0, m_NumCards);
        const s32 j = channels.Rand(RAND_DEALER, 0, m_NumCards);
        // With no cards both draws are 0; entry 0 is then swapped with itself.
        const s32 t = m_CardDeck[i];
        m_CardDeck[i] = m_CardDeck[j];
        m_CardDeck[j] = t;
    }
    if (seed != kFreshSeed)
        channels.SetSeed(RAND_DEALER, saved);
    m_Head = m_NumCards - 1;
}

void cTQCCardDeck::IncrementCardHead()
{
    ++m_Head;
    if (m_Head >= m_NumCards || m_Head < 0)
        m_Head = 0;
}

s32 cTQCCardDeck::DrawCardID()
{
    if (m_NumCards <= 0)
        return -1;
    // quirk: a get-out-of-jail card that a player holds stays in the deck and is
    // drawn again while fewer than two are held, as the game's rules have it.
    const s32 held = m_pGameState ? m_pGameState->GetTotalGOJCardsInPlay() : 0;
    // A deck of nothing but held get-out-of-jail cards would be passed over for
    // ever: after one full round the card reached is drawn.
    s32 id = -1;
    for (s32 step = 0; step < m_NumCards; ++step)
    {
        IncrementCardHead();
        id = m_CardDeck[m_Head];
        const cTQCard* card = GetCard(id);
        if (!card || card->m_CardType != CardType::GETOUTOFJAILFREE || held < 2)
            break;
    }
    return id;
}

const cTQCard* cTQCCardDeck::GetCard(s32 id) const
{
    return id >= 0 && id < m_NumCards ? &m_Cards[id] : nullptr;
}

} // namespace Tenz
