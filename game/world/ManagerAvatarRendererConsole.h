// The players' avatar renderer: a module that shows the console's avatars as
// heads on the game's characters. Created with the game's own services and
// initialised directly. It keeps one record per head in use: the characters
// ask for a head (a stored avatar when one is free, else one of the five
// extra avatars in turn), tell it where the head's locator is published on the
// render bridge and whether the head is in view, and delete it when they go.
// The first head asked for gets id 0; the ids restart when the last head is
// deleted, and so do the stored avatars' taken marks (a delete alone frees
// none). Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

class cPruvoReader;

class ManagerAvatarRendererConsole final : public iModule, public BasicSingleton<ManagerAvatarRendererConsole>
{
public:
    static constexpr u32 kMaxStoredPersonas = 40;
    static constexpr u32 kMiddleDBEntries = 5;
    // Where a head's avatar comes from.
    static constexpr u32 kSourceOfficial = 0;
    static constexpr u32 kSourceMiddleDB = 7;

    struct UserPersonaData
    {
        s32 m_nId = -1;
        u16 m_nCreateIndex = 0;
        u32 m_PFLDataSource = kSourceOfficial;
        f32 m_renderMatrix[3][4] = {};
        cPruvoReader* m_pHeadLocatorReader = nullptr;
        cMatrix m_mHeadMatrix;
        bool m_bInView = true;
        s32 m_nPreviewCharacterStatus = 0;
        f32 m_fPreviewPosX = 0.0f;
        f32 m_fPreviewPosY = 0.0f;
        f32 m_fPreviewDistance = 10.0f;
    };

    ManagerAvatarRendererConsole() : BasicSingleton<ManagerAvatarRendererConsole>(this) {}
    ~ManagerAvatarRendererConsole() override;

    const char* GetpModuleName() const override { return "ManagerAvatarRendererConsole"; }
    eCallResult Init() override;

    // Whether the avatar library or its database failed to start.
    bool IsPersonaDatabaseCorrupt() const { return m_bPersonaDBCorrupt; }
    // Whether the avatars are drawn.
    void SetRenderEnabled(bool enabled) { m_bRenderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_bRenderEnabled; }
    [[nodiscard]] u32 GetNumStoredPersonas() const { return m_nNumStoredPersonas; }

    // Heads. personaIndex -1 (or one past the stored avatars) takes the first
    // free stored avatar, else the next extra one.
    s32 CreateAvatar(u32 unused, s32 personaIndex);
    bool DeleteAvatar(s32 id);
    [[nodiscard]] UserPersonaData* FindUserPersonaData(s32 id);
    [[nodiscard]] const std::vector<UserPersonaData>& GetUserPersonas() const { return m_lPersonaUserData; }
    bool CreatePersonaHeadLocator(s32 id, const char* node, const char* variable, const cTime& time);
    void UpdateAvatarVisibility(s32 id, bool visible);

    // The database slot of the n-th stored avatar (0 when there is none), and
    // the position of a slot among the stored avatars (0 for an empty slot).
    [[nodiscard]] u32 GetOfficialDBNthEntry(u32 n) const;
    [[nodiscard]] u32 GetPersonaDBFromOfficialDB(u32 slot) const;

private:
    void ResetPersonaCounters();
    void DestroyReader(UserPersonaData& record);

    std::vector<UserPersonaData> m_lPersonaUserData;
    u32 m_nNextPersonaId = 0;
    bool m_abTakenPersonas[kMaxStoredPersonas] = {};
    u32 m_nSecondaryPersonasCreated = 0;
    u32 m_nNumStoredPersonas = 0;
    bool m_abOfficialIsAvailable[100] = {};
    bool m_bPersonaDBCorrupt = false;
    bool m_bRenderEnabled = true;
};
