#include "game/world/ManagerAvatarRendererConsole.h"

#include <algorithm>

#include "renderframework/Pruvo/Pruvo.h"

ManagerAvatarRendererConsole::~ManagerAvatarRendererConsole()
{
    for (UserPersonaData& record : m_lPersonaUserData)
        DestroyReader(record);
}

eCallResult ManagerAvatarRendererConsole::Init()
{
    for (UserPersonaData& record : m_lPersonaUserData)
        DestroyReader(record);
    m_lPersonaUserData.clear();
    ResetPersonaCounters();
    m_bRenderEnabled = true;
    return eCALL_SUCCESS;
}

void ManagerAvatarRendererConsole::ResetPersonaCounters()
{
    m_nNextPersonaId = 0;
    m_nSecondaryPersonasCreated = 0;
    std::fill(std::begin(m_abTakenPersonas), std::end(m_abTakenPersonas), false);
}

void ManagerAvatarRendererConsole::DestroyReader(UserPersonaData& record)
{
    if (record.m_pHeadLocatorReader != nullptr)
        PRUVO::ReaderDestroy(record.m_pHeadLocatorReader, cTime());
    record.m_pHeadLocatorReader = nullptr;
}

u32 ManagerAvatarRendererConsole::GetOfficialDBNthEntry(u32 n) const
{
    u32 seen = 0;
    for (u32 slot = 0; slot < std::size(m_abOfficialIsAvailable); ++slot)
    {
        if (!m_abOfficialIsAvailable[slot])
            continue;
        if (seen == n)
            return slot;
        ++seen;
    }
    return 0;
}

u32 ManagerAvatarRendererConsole::GetPersonaDBFromOfficialDB(u32 slot) const
{
    if (slot >= std::size(m_abOfficialIsAvailable) || !m_abOfficialIsAvailable[slot])
        return 0;
    u32 position = 0;
    for (u32 i = 0; i < slot; ++i)
        position += m_abOfficialIsAvailable[i] ? 1u : 0u;
    return position;
}

s32 ManagerAvatarRendererConsole::CreateAvatar(u32 unused, s32 personaIndex)
{
    (void)unused;
    UserPersonaData record;
    // An index past the stored avatars counts as "any": it would name no
    // stored avatar and mark another's flag.
    if (personaIndex >= 0 && static_cast<u32>(personaIndex) < m_nNumStoredPersonas)
    {
        record.m_nCreateIndex = static_cast<u16>(GetOfficialDBNthEntry(static_cast<u32>(personaIndex)));
        record.m_PFLDataSource = kSourceOfficial;
        m_abTakenPersonas[static_cast<u32>(personaIndex) % kMaxStoredPersonas] = true;
    }
    else
    {
        bool found = false;
        for (u32 n = 0; n < m_nNumStoredPersonas; ++n)
        {
            if (m_abTakenPersonas[n])
                continue;
            m_abTakenPersonas[n] = true;
            record.m_nCreateIndex = static_cast<u16>(GetOfficialDBNthEntry(n));
            record.m_PFLDataSource = kSourceOfficial;
            found = true;
            break;
        }
        if (!found)
        {
            record.m_nCreateIndex = static_cast<u16>(m_nSecondaryPersonasCreated % kMiddleDBEntries);
            record.m_PFLDataSource = kSourceMiddleDB;
            ++m_nSecondaryPersonasCreated;
        }
    }
    record.m_nId = static_cast<s32>(m_nNextPersonaId++);
    record.m_mHeadMatrix.BuildIdentity();
    record.m_bInView = true;
    m_lPersonaUserData.push_back(record);
    m_bRenderEnabled = true;
    return record.m_nId;
}

bool ManagerAvatarRendererConsole::DeleteAvatar(s32 id)
{
    const auto found = std::find_if(m_lPersonaUserData.begin(), m_lPersonaUserData.end(),
                                    [id](const UserPersonaData& record) { return record.m_nId == id; });
    if (found == m_lPersonaUserData.end())
        return false;
    DestroyReader(*found);
    m_lPersonaUserData.erase(found);
    // quirk: the head's stored avatar stays taken until no head remains.
    if (m_lPersonaUserData.empty())
        ResetPersonaCounters();
    return true;
}

ManagerAvatarRendererConsole::UserPersonaData* ManagerAvatarRendererConsole::FindUserPersonaData(s32 id)
{
    for (UserPersonaData& record : m_lPersonaUserData)
    {
        if (record.m_nId == id)
            return &record;
    }
    return nullptr;
}

bool ManagerAvatarRendererConsole::CreatePersonaHeadLocator(s32 id, const char* node, const char* variable,
                                                            const cTime& time)
{
    UserPersonaData* record = FindUserPersonaData(id);
    if (record == nullptr)
        return false;
    DestroyReader(*record);
    record->m_pHeadLocatorReader = PRUVO::ReaderCreate(nullptr, node, variable, "cMatrix", time, 64);
    return record->m_pHeadLocatorReader != nullptr;
}

void ManagerAvatarRendererConsole::UpdateAvatarVisibility(s32 id, bool visible)
{
    if (UserPersonaData* record = FindUserPersonaData(id))
        record->m_bInView = visible;
}
