// The players' avatar renderer: a module that shows the console's avatars as
// heads on the game's characters, and up to four preview characters in the
// menus.
//
// The avatar library starts when its resource archive arrives (asset type
// "ConsolePFLAssets", only the first time): it reads which avatars the console
// stores (at most 40) and their names, and five extra avatars of its own for
// when there are too few. A failure on the way marks the database corrupt:
// queries then answer false, nothing is drawn and RenderConsole answers 3.
// The heads' models are built once, at the start of the first render update
// after the library started (nothing else asks for them). The characters ask
// for a head (a stored avatar when one is free, else one of the extras in
// turn), tell it where its locator is published on the render bridge and
// whether it is in view, and delete it when they go. Head ids count from 0 and
// restart when the last head is deleted, and so do the stored avatars' taken
// marks (a delete alone frees none). Every render update places each head on
// its locator; the scene's callback primitive draws them, opaque then
// translucent. Main thread only; the records and the library sit behind one
// mutex all the same.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "platform/avatar/PFL.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetHandler.h"

class cPruvoReader;
struct sRenderView;

class ManagerAvatarRendererConsole final : public iModule, public BasicSingleton<ManagerAvatarRendererConsole>
{
public:
    static constexpr u32 kMaxStoredPersonas = 40;
    static constexpr u32 kMiddleDBEntries = 5;
    static constexpr u32 kPreviewCharacters = 4;
    static constexpr f32 kGlobalScale = 0.0063f;
    static constexpr s32 kCannotDraw = 3;
    // Where a head's avatar comes from.
    static constexpr u32 kSourceOfficial = PFL_DATASOURCE_OFFICIAL;
    static constexpr u32 kSourceMiddleDB = PFL_DATASOURCE_MIDDLEDB;

    struct UserPersonaData
    {
        s32 m_nId = -1;
        u16 m_nCreateIndex = 0;
        u32 m_PFLDataSource = kSourceOfficial;
        f32 m_renderMatrix[3][4] = {};
        cPruvoReader* m_pHeadLocatorReader = nullptr;
        cMatrix m_mHeadMatrix;
        bool m_bInView = true;
        s32 m_nPreviewCharacterStatus = 0; // 0 a head, 1 a shown preview, -1 a hidden one
        f32 m_fPreviewPosX = 0.0f;
        f32 m_fPreviewPosY = 0.0f;
        f32 m_fPreviewDistance = 10.0f;
    };

    struct PersonaModelData
    {
        PFLCharModel m_PFLModel;
        void* m_pBufferData = nullptr;
        bool m_bCharModelReady = false;
    };

    // Whether the home-button menu is shown, and its controller's state (4:
    // fading up); installed by start-up (none: never shown).
    using HomeMenuQuery = bool (*)(s32& state);
    static void SetHomeMenuQuery(HomeMenuQuery query);

    ManagerAvatarRendererConsole();
    ~ManagerAvatarRendererConsole() override;

    const char* GetpModuleName() const override { return "ManagerAvatarRendererConsole"; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // The library's start, from its archive (only the first call counts).
    void SetPFLAsset(void* data, u32 size, const cPloskFileIdentifier* file);
    void InitPFL();
    void InitBufferedPersonas();

    [[nodiscard]] bool IsPersonaDatabaseCorrupt() const { return m_bPersonaDBCorrupt; }
    [[nodiscard]] bool IsLibraryStarted() const { return m_bPFLInit; }
    [[nodiscard]] bool ArePersonasCreated() const { return m_bPersonasCreated; }
    void SetRenderEnabled(bool enabled) { m_bRenderEnabled = enabled; }
    [[nodiscard]] bool IsRenderEnabled() const { return m_bRenderEnabled; }
    [[nodiscard]] u32 GetNumStoredPersonas() const { return m_nNumStoredPersonas; }

    // Heads. personaIndex -1, or one that names no stored avatar, takes the
    // first free stored avatar, else the next extra one.
    s32 CreateAvatar(u32 unused, s32 personaIndex);
    bool DeleteAvatar(s32 id);
    [[nodiscard]] UserPersonaData* FindUserPersonaData(s32 id);
    [[nodiscard]] const std::vector<UserPersonaData>& GetUserPersonas() const { return m_lPersonaUserData; }
    bool ChangePersonaSourceData(s32 id, u32 personaIndex);
    bool CreatePersonaHeadLocator(s32 id, const char* node, const char* variable, const cTime& time);
    void UpdateAvatarVisibility(s32 id, bool visible);
    // The ready model of the index-th stored avatar (counting stored ones only,
    // whatever console slot holds it) or of an extra one; null otherwise.
    [[nodiscard]] const PFLCharModel* GetPFLCharModel(u32 source, u32 index) const;

    void UpdateHeadLocators(const cTime& time);
    // 0, or kCannotDraw when the database is corrupt or no camera is known.
    s32 RenderConsole();

    // The database. Names and creation ids by a stored avatar's position.
    bool GetPersonaNameFromDatabaseIndex(u32 n, std::u16string& out) const;
    bool GetCreateIDFromDatabaseIndex(u32 n, PFLCreateID* out);
    bool GetDatabaseIndexFromCreateId(const PFLCreateID* id, u32* out);
    // The database slot of the n-th stored avatar (0 when there is none), and
    // the position of a slot among the stored avatars (0 for an empty slot).
    [[nodiscard]] u32 GetOfficialDBNthEntry(u32 n) const;
    [[nodiscard]] u32 GetPersonaDBFromOfficialDB(u32 slot) const;

    // Preview characters: the pedestrians of the menu scene.
    bool InitPreviewCharacters();
    void DelegatePreviewCharacters(u32 entityId);
    void DeInitPreviewCharacters();
    bool EnablePreviewCharacter(u32 slot, u32 personaIndex, f32 x, f32 y, f32 distance);
    void DisablePreviewCharacter(u32 slot);
    void UpdatePreviewCharacters();
    [[nodiscard]] u32 GetNumPreviewEntities() const { return static_cast<u32>(m_nNumPreviewEntities); }
    [[nodiscard]] u32 GetPreviewEntityId(u32 slot) const
    {
        return slot < kPreviewCharacters ? m_aPreviewEntityIds[slot] : 0xFFFFFFFFu;
    }

private:
    class AssetHandler final : public cPloskAssetHandler
    {
    public:
        // Every asset of the type is the library's archive (SetPFLAsset checks
        // its size).
        bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
        bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    };
    class Lock;

    void ResetPersonaCounters();
    void DestroyReader(UserPersonaData& record);
    void ReleaseModels();
    [[nodiscard]] PersonaModelData* ModelFor(const UserPersonaData& record);
    void SetCamera(const cVector& at, const cVector& up, const cVector& position);
    static void PersonaInitCharactersCallback();
    static void RenderCallback(short material, void* self);
    [[nodiscard]] UserPersonaData* PreviewRecord(u32 slot);

    std::vector<UserPersonaData> m_lPersonaUserData;
    // Each head's placement for the camera (one entry per head, in the head
    // list's order), kept with the camera and the head matrix it was worked out
    // from: it is worked out again only when either moved.
    struct HeadPlacement
    {
        PersonaModelData* m_pModel = nullptr;
        alignas(16) f32 m_afMatrix[3][4] = {};
        f32 m_afPlacedFrom[3][4] = {};
        u64 m_nPlacedForCamera = 0; // 0: not placed yet
        bool m_bPlaced = false;
    };
    std::vector<HeadPlacement> m_lHeadPlacements;
    short m_Material = -1;
    cTime m_LastUpdateTime;
    cTime m_LastBufferedDataUpdate;
    void* m_pPFLWorkMem = nullptr;
    u32 m_nArcSize = 0;
    void* m_pPFLArcMem = nullptr;
    cMatrix m_mProj;
    cMatrix m_mView;
    cVector m_vCamAt{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_vCamUp{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_vCamPos{0.0f, 0.0f, 0.0f, 0.0f};
    // The look-at of the remembered camera, worked out when it arrives, and
    // its number, a new one whenever it changes (0: no usable camera).
    f32 m_afCamera[3][4] = {};
    u64 m_nCamera = 0;
    u64 m_nCamerasSeen = 0;
    const sRenderView* m_pRenderView = nullptr;
    bool m_bViewRemembered = false;
    u32 m_nNextPersonaId = 0;
    f32 m_fGlobalScaleMatrix[3][4] = {};
    void* m_pMiddleDBMem = nullptr;
    PFLMiddleDB m_PFLMiddleDB;
    bool m_abTakenPersonas[kMaxStoredPersonas] = {};
    u32 m_nSecondaryPersonasCreated = 0;
    u32 m_nNumStoredPersonas = 0;
    std::vector<std::u16string> m_lPersonaNames;
    bool m_abOfficialIsAvailable[kPFLOfficialSlots] = {};
    // Each available slot's position among the stored avatars (0 for the rest).
    u8 m_anPositionOfSlot[kPFLOfficialSlots] = {};
    bool m_bPersonaDBCorrupt = false;
    bool m_bPFLInit = false;
    bool m_bPersonasCreated = false;
    OSMutex m_PFLMutex;
    bool m_bRenderEnabled = true;
    u32 m_nExpressionCreateFlags = 1;
    u32 m_PFLResolution = 64;
    u32 m_aPreviewEntityIds[kPreviewCharacters] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    s32 m_nNumPreviewEntities = 0;
    PersonaModelData m_aoOfficialPersonaData[kMaxStoredPersonas];
    PersonaModelData m_aoMiddleDBPersonaData[kMiddleDBEntries];
    AssetHandler m_AssetHandler;
    bool m_bHandlerAdded = false;
};
