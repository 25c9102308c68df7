/*
 * Keeps a colour group's member slots and answers who holds them by comparing owner pointers, with
 * the banker from Create as the special case. Setup runs in order: Create, Init with the count,
 * then SetProperty for each slot, which refuses an index the count does not cover. These steps
 * bump the shared layout version when they succeed; the questions change nothing.
 */
#include "rules/state/TQTenura.h"

#include "rules/state/BoardVersion.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"

void cTQTenura::Create(const Tenz::cTQPlayerState* banker)
{
    Destroy();
    m_pBanker = banker;
}

void cTQTenura::Destroy()
{
    m_NumProperties = 0;
    for (cTQPropertyTile*& p : m_ppaProperties)
        p = nullptr;
    Tenz::sBoardVersion::BumpLayout();
}

bool cTQTenura::Init(s32 count)
{
    if (count < 0 || count > kMaxProperties)
        return false;
    m_NumProperties = count;
    for (cTQPropertyTile*& p : m_ppaProperties)
        p = nullptr;
    Tenz::sBoardVersion::BumpLayout();
    return true;
}

bool cTQTenura::SetProperty(s32 i, cTQPropertyTile* property)
{
    if (i < 0 || i >= m_NumProperties)
        return false;
    m_ppaProperties[i] = property;
    if (property)
        property->AddToTenura(this);
    Tenz::sBoardVersion::BumpLayout();
    return true;
}

bool cTQTenura::PlayerHoldsTenura(const Tenz::cTQPlayerState* player) const
{
    // An unfilled slot fails the test, so a partly filled group is never held.
    for (s32 i = 0; i < m_NumProperties; ++i)
        if (!m_ppaProperties[i] || m_ppaProperties[i]->GetOwner() != player)
            return false;
    return true;
}

bool cTQTenura::AnyPlayerHoldsTenura() const
{
    if (m_NumProperties <= 0 || !m_ppaProperties[0])
        return false;
    const Tenz::cTQPlayerState* owner = m_ppaProperties[0]->GetOwner();
    // Without this test, a group wholly owned by the bank would pass PlayerHoldsTenura below.
    if (owner == m_pBanker)
        return false;
    return PlayerHoldsTenura(owner);
}

bool cTQTenura::WillPlayerHoldTenura(const Tenz::cTQPlayerState* player) const
{
    for (s32 i = 0; i < m_NumProperties; ++i)
    {
        const cTQPropertyTile* p = m_ppaProperties[i];
        if (!p)
            return false;
        if (p->GetOwner() != player && p->GetOwner() != m_pBanker)
            return false;
        // Ownership alone is not enough: if player 1 owns two of three members and the bank the
        // third, all three must also have m_OccupiedPlayer 1.
        if (!player || p->m_OccupiedPlayer != player->GetPlayerID())
            return false;
    }
    return true;
}

s32 cTQTenura::GetNumPropertiesHeldByPlayer(const Tenz::cTQPlayerState* player) const
{
    s32 n = 0;
    for (s32 i = 0; i < m_NumProperties; ++i)
        if (m_ppaProperties[i] && m_ppaProperties[i]->GetOwner() == player)
            ++n;
    return n;
}

s32 cTQTenura::GetPropertyIndex(const cTQPropertyTile* property) const
{
    for (s32 i = 0; i < m_NumProperties; ++i)
        if (m_ppaProperties[i] == property)
            return i;
    return -1;
}

bool cTQTenura::FullyBuilt() const
{
    // Each member is measured against its own m_LockLevel: with 5 throughout, levels 5, 5, 4
    // answer false.
    for (s32 i = 0; i < m_NumProperties; ++i)
        if (!m_ppaProperties[i] || m_ppaProperties[i]->m_PropertyCondition != m_ppaProperties[i]->m_LockLevel)
            return false;
    return true;
}
