/*
 * Draws avatar heads with the PFL library, from its official and middle databases. SetPFLAsset
 * copies the archive and InitPFL opens the databases; InitBufferedPersonas then builds the models
 * once, and CreateAvatar hands out head records that name a model by source and index. Each frame
 * RenderUpdate queues the drawing callback and reads the head matrices, Render remembers the
 * camera, and RenderConsole joins the two into placements drawn in two passes. Preview characters
 * are entities placed in front of the remembered view. The methods that create, delete, place and
 * draw heads take m_PFLMutex.
 */
#include "game/world/ManagerAvatarRendererConsole.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Delegate.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "renderframework/FadeRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"
#include "streaming/PloskAssetManager.h"

namespace
{

constexpr u32 kAlign = 32;
// Serves both as the length below which a vector is not normalised and as the smallest pivot
// Invert4x4 accepts.
constexpr f32 kTinyLength = 1.1920929e-7f;
// While this is null, RenderConsole draws without asking about the home menu.
ManagerAvatarRendererConsole::HomeMenuQuery s_HomeMenuQuery = nullptr;

void* AllocAligned(u32 size, const char* name)
{
    // A size of zero gives null, which callers treat like a failed allocation.
    if (size == 0)
        return nullptr;
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, kAlign, 0);
}

void FreeBlock(void*& block)
{
    if (block != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
    // The caller's own pointer is cleared through the reference, so freeing the same block again
    // does nothing.
    block = nullptr;
}

// The inverse of a general 4x4 matrix (rows xa, ya, za, wa); false when it is
// singular.
bool Invert4x4(const cMatrix& in, cMatrix& out)
{
    // Gauss-Jordan elimination: the left four columns start as the matrix and the right four as
    // the identity. The row operations that turn the left half into the identity leave the inverse
    // in the right half.
    f32 a[4][8];
    const cVector* rows[4] = {&in.xa, &in.ya, &in.za, &in.wa};
    for (u32 r = 0; r < 4; ++r)
    {
        const f32 values[4] = {rows[r]->x, rows[r]->y, rows[r]->z, rows[r]->w};
        for (u32 c = 0; c < 4; ++c)
        {
            a[r][c] = values[c];
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    for (u32 c = 0; c < 4; ++c)
    {
        u32 pivot = c;
        // Taking the largest entry at or below the diagonal limits rounding error and lets a
        // matrix with a zero on its diagonal be inverted: rows starting (0, 1) and (1, 0) are
        // simply swapped.
        for (u32 r = c + 1; r < 4; ++r)
            pivot = std::fabs(a[r][c]) > std::fabs(a[pivot][c]) ? r : pivot;
        // No usable pivot means the matrix is singular. The output has not been touched at this
        // point.
        if (std::fabs(a[pivot][c]) <= kTinyLength)
            return false;
        std::swap(a[pivot], a[c]);
        // Computed before the loop, because the loop turns the pivot itself into 1.
        const f32 scale = 1.0f / a[c][c];
        for (f32& v : a[c])
            v *= scale;
        for (u32 r = 0; r < 4; ++r)
        {
            if (r == c)
                continue;
            // Copied first, since the loop below overwrites this very entry when k reaches c.
            const f32 f = a[r][c];
            for (u32 k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    // The input was copied into the work array, so in and out may be the same matrix.
    cVector* outRows[4] = {&out.xa, &out.ya, &out.za, &out.wa};
    for (u32 r = 0; r < 4; ++r)
        *outRows[r] = cVector(a[r][4], a[r][5], a[r][6], a[r][7]);
    return true;
}

// A row vector times the matrix (the left factor applied first).
cVector Transform(const cVector& v, const cMatrix& m)
{
    // The vector's w decides whether the translation row counts. With identity axes and wa = (10,
    // 0, 0, 1), the point (1, 2, 3, 1) becomes (11, 2, 3, 1), while the direction (1, 2, 3, 0)
    // stays as it is.
    return cVector(v.x * m.xa.x + v.y * m.ya.x + v.z * m.za.x + v.w * m.wa.x,
                   v.x * m.xa.y + v.y * m.ya.y + v.z * m.za.y + v.w * m.wa.y,
                   v.x * m.xa.z + v.y * m.ya.z + v.z * m.za.z + v.w * m.wa.z,
                   v.x * m.xa.w + v.y * m.ya.w + v.z * m.za.w + v.w * m.wa.w);
}

f32 Length(const cVector& v)
{
    // The w component is left out, so points and directions measure alike.
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

cVector Unit(const cVector& v)
{
    const f32 l = Length(v);
    // A vector too short to have a direction gives the zero vector instead of a division by almost
    // nothing. The result's w is 0, which makes it a direction for Transform.
    return l > kTinyLength ? cVector(v.x / l, v.y / l, v.z / l, 0.0f) : cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

cVector CrossOf(const cVector& a, const cVector& b)
{
    // The order of the factors matters: swapping them negates the result.
    return cVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

Entities::ModuleAnimateTenuraCharacter* CharacterOf(u32 entityId)
{
    const Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
    Entities::Entity* entity = manager != nullptr ? manager->FindEntity(entityId) : nullptr;
    if (entity == nullptr)
        return nullptr;
    // The cast relies on the kind asked for here; searching for another kind would make it
    // invalid.
    return static_cast<Entities::ModuleAnimateTenuraCharacter*>(entity->FindModuleOfType(
        Entities::KindOf::KINDOF_ANIMATETENURACHARACTER, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0));
}

} // namespace

// Holds a mutex for the length of a scope, so that every early return releases it. It keeps only a
// reference, so the mutex must outlive it, and it cannot be copied because a copy would unlock a
// second time.
class ManagerAvatarRendererConsole::Lock
{
public:
    explicit Lock(OSMutex& mutex) : m_Mutex(mutex) { OSLockMutex(&m_Mutex); }
    ~Lock() { OSUnlockMutex(&m_Mutex); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    OSMutex& m_Mutex;
};

bool ManagerAvatarRendererConsole::AssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    // Without a renderer the asset is still accepted, but nothing is done with it.
    if (ManagerAvatarRendererConsole* self = ManagerAvatarRendererConsole::GetSingleton())
        self->SetPFLAsset(data, size, file);
    return true;
}

void ManagerAvatarRendererConsole::SetHomeMenuQuery(HomeMenuQuery query)
{
    s_HomeMenuQuery = query;
}

ManagerAvatarRendererConsole::ManagerAvatarRendererConsole()
    : BasicSingleton<ManagerAvatarRendererConsole>(this)
{
    // Done in the constructor because the other methods lock the mutex without checking that it is
    // ready.
    OSInitMutex(&m_PFLMutex);
}

ManagerAvatarRendererConsole::~ManagerAvatarRendererConsole()
{
    (void)DeInit();
}

// ---- module calls

eCallResult ManagerAvatarRendererConsole::Init()
{
    m_Material = LayerManager::_Register_Material(0, "CHARS", 0, 0, 0, LayerManager::LT_TRANSPARENT, nullptr);
    // The states are set only when the handle leads to a real material.
    if (EngineMaterialManager::GetMaterial(m_Material) != nullptr)
    {
        EngineMaterialManager::SetAlphaMode(m_Material, BLENDMODE_COPYRGB);
        EngineMaterialManager::SetZCompareEnable(m_Material, true);
        EngineMaterialManager::SetZTestMode(m_Material, ZDEPTHTEST_GEQUAL);
        EngineMaterialManager::SetZWriteEnable(m_Material, true);
        EngineMaterialManager::SetIsWrapping(m_Material, 0, 0);
        EngineMaterialManager::SetFramemask(m_Material, 0);
    }
    // Heads left from an earlier run hold raw reader pointers, which clearing the list alone would
    // not destroy.
    for (UserPersonaData& record : m_lPersonaUserData)
        DestroyReader(record);
    m_lPersonaUserData.clear();
    m_pRenderView = nullptr;
    m_bViewRemembered = false;
    m_bPersonaDBCorrupt = false;
    m_bPFLInit = false;
    m_bPersonasCreated = false;
    m_nNumStoredPersonas = 0;
    m_lPersonaNames.clear();
    m_PFLResolution = 64;
    m_nExpressionCreateFlags = 1;
    ResetPersonaCounters();
    // Only the diagonal is filled, and UpdateHeadLocators reads just those three entries.
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c)
            m_fGlobalScaleMatrix[r][c] = r == c ? kGlobalScale : 0.0f;
    // The flag keeps a repeated Init from adding the same handler twice.
    if (!m_bHandlerAdded)
    {
        gPloskAssetManager.AssetHandlerAdd(&m_AssetHandler, "ConsolePFLAssets");
        m_bHandlerAdded = true;
    }
    m_LastUpdateTime = cTime();
    m_LastBufferedDataUpdate = cTime();
    m_bRenderEnabled = true;
    return eCALL_SUCCESS;
}

// May run more than once, as the destructor calls it again: the material handle, the memory blocks
// and the handler flag are each reset when released.
eCallResult ManagerAvatarRendererConsole::DeInit()
{
    m_bPFLInit = false;
    m_bPersonasCreated = false;
    if (m_Material >= 0)
        (void)LayerManager::UnRegister_Material(m_Material);
    m_Material = -1;
    {
        Lock lock(m_PFLMutex);
        for (UserPersonaData& record : m_lPersonaUserData)
            DestroyReader(record);
        m_lPersonaUserData.clear();
        ReleaseModels();
        // The library works inside these blocks, so it is shut down after the models are released
        // and before the memory is freed.
        if (m_pPFLWorkMem != nullptr)
            PFLExit();
        FreeBlock(m_pPFLWorkMem);
        FreeBlock(m_pPFLArcMem);
        FreeBlock(m_pMiddleDBMem);
        m_nArcSize = 0;
    }
    if (m_bHandlerAdded)
    {
        gPloskAssetManager.AssetHandlerRemove(&m_AssetHandler);
        m_bHandlerAdded = false;
    }
    m_lPersonaNames.clear();
    return eCALL_SUCCESS;
}

eCallResult ManagerAvatarRendererConsole::SimUpdate(const cTime&)
{
    UpdatePreviewCharacters();
    return eCALL_SUCCESS;
}

eCallResult ManagerAvatarRendererConsole::RenderUpdate(sRenderScene&, const cTime& time)
{
    // The models are built here, once, before the scene's lists are made.
    if (m_bPFLInit && !m_bPersonasCreated)
        InitBufferedPersonas();
    // When rendering is off, no callback is queued and the head matrices keep their last values.
    if (!m_bRenderEnabled)
        return eCALL_SUCCESS;
    // The callback gets this object back as its argument, which leads to RenderConsole.
    Scene::AddCallbackPrimitive(m_Material, &RenderCallback, this);
    // Kept because DestroyReader needs a time when a head is deleted outside the render update.
    m_LastUpdateTime = time;
    UpdateHeadLocators(time);
    return eCALL_SUCCESS;
}

eCallResult ManagerAvatarRendererConsole::Render(sRenderView& view, const cTime&)
{
    if (!m_bRenderEnabled)
    {
        // Only the pointer is dropped. The copied matrices and m_bViewRemembered stay, so preview
        // characters go on using the last view.
        m_pRenderView = nullptr;
        return eCALL_SUCCESS;
    }
    // Copied rather than read through the pointer later, because UpdatePreviewCharacters needs
    // them during the simulation update.
    m_mProj = view.mProjMat;
    m_mView = view.mCam.mView;
    SetCamera(view.mCam.mDir, view.mCam.mUp, view.mCam.mPos);
    m_pRenderView = &view;
    m_bViewRemembered = true;
    return eCALL_SUCCESS;
}

void ManagerAvatarRendererConsole::SetCamera(const cVector& at, const cVector& up, const cVector& position)
{
    m_vCamAt = at;
    m_vCamUp = up;
    m_vCamPos = position;
    if (Length(at) <= kTinyLength || Length(up) <= kTinyLength)
    {
        // Without a direction or an up vector there is no camera; RenderConsole reads 0 as being
        // unable to draw.
        m_nCamera = 0;
        return;
    }
    // A look-at from the position along the direction.
    const cVector f = Unit(at);
    // Side first, then a true up at right angles to both: the given up vector need not be
    // perpendicular to the direction.
    const cVector s = Unit(CrossOf(f, up));
    const cVector u = CrossOf(s, f);
    // The rows are side, up and backward, and the last column moves the camera to the origin. From
    // (0, 0, 5) looking along (0, 0, -1) with up (0, 1, 0), the third row is (0, 0, 1, -5), so the
    // world origin lands at z = -5, in front of the camera.
    const f32 camera[3][4] = {{s.x, s.y, s.z, -s.Dot(position)},
                              {u.x, u.y, u.z, -u.Dot(position)},
                              {-f.x, -f.y, -f.z, f.Dot(position)}};
    // An unchanged camera keeps its number, which lets RenderConsole reuse its placements. The
    // test for 0 is needed after a camera without direction: the array still holds the last good
    // camera, and returning on equality would leave the number at 0 and the heads undrawn.
    if (m_nCamera != 0 && std::memcmp(camera, m_afCamera, sizeof camera) == 0)
        return;
    std::memcpy(m_afCamera, camera, sizeof camera);
    // A new number makes each stored placement out of date.
    m_nCamera = ++m_nCamerasSeen;
}

void ManagerAvatarRendererConsole::RenderCallback(short, void* self)
{
    (void)static_cast<ManagerAvatarRendererConsole*>(self)->RenderConsole();
}

// ---- the library

void ManagerAvatarRendererConsole::SetPFLAsset(void* data, u32 size, const cPloskFileIdentifier*)
{
    // The first archive wins; later ones are ignored until DeInit has freed the work memory.
    if (m_pPFLWorkMem != nullptr)
        return;
    m_pPFLWorkMem = AllocAligned(PFLGetWorkSize(false), "ManagerAvatarRendererConsole::PFLWork");
    // The archive is copied by its size alone (rounded up to 32); the library
    // reads it. Too large a copy fails its allocation: the database is then
    // corrupt and nothing else is lost.
    const u64 rounded = (static_cast<u64>(size) + kAlign - 1) & ~static_cast<u64>(kAlign - 1);
    // A size of 100 rounds up to 128. The sum is made in 64 bits so that a size close to the
    // 32-bit limit cannot wrap round to a small one; it fails the range test and gives null
    // instead.
    m_pPFLArcMem = data != nullptr && size != 0 && rounded <= 0xFFFFFFFFull
                       ? AllocAligned(static_cast<u32>(rounded), "ManagerAvatarRendererConsole::PFLArchive")
                       : nullptr;
    if (m_pPFLWorkMem == nullptr || m_pPFLArcMem == nullptr)
    {
        // InitPFL is not reached on this path, so m_bPFLInit stays false and no models are built.
        m_bPersonaDBCorrupt = true;
        FreeBlock(m_pPFLArcMem);
        return;
    }
    std::memcpy(m_pPFLArcMem, data, size);
    // The size before rounding is kept, so the padding is not counted as archive data.
    m_nArcSize = size;
    InitPFL();
}

void ManagerAvatarRendererConsole::PersonaInitCharactersCallback()
{
    // The scene calls this without an object, hence the singleton. InitBufferedPersonas decides
    // for itself whether there is anything left to build.
    if (ManagerAvatarRendererConsole* self = ManagerAvatarRendererConsole::GetSingleton())
        self->InitBufferedPersonas();
}

// A failure only sets the corrupt flag. The function still runs to its end, so the slot tables,
// the count and the names describe an empty database and the queries have something consistent to
// answer from.
void ManagerAvatarRendererConsole::InitPFL()
{
    Lock lock(m_PFLMutex);
    ARCHandle handle;
    ARCFileInfo file;
    const bool found =
        ARCInitHandle(m_pPFLArcMem, m_nArcSize, &handle) && ARCOpen(&handle, PFLGetArcFilePath(), &file);
    if (!found)
        m_bPersonaDBCorrupt = true;
    else if (PFLInitRes(m_pPFLWorkMem, file.start, file.length, false) != PFL_RESULT_SUCCESS)
        m_bPersonaDBCorrupt = true;
    else
    {
        PFLSetCoordinate(0x10000, 0x100);
        Scene::msPersonaInitCharactersCallback = &PersonaInitCharactersCallback;
        m_pMiddleDBMem = AllocAligned(PFLGetMiddleDBBufferSize(kMiddleDBEntries),
                                      "ManagerAvatarRendererConsole::MiddleDB");
        PFLInitMiddleDB(&m_PFLMiddleDB, 3, m_pMiddleDBMem, kMiddleDBEntries);
        // The order of the tests matters: without a buffer no update is started, and the wait is
        // reached only when one was started successfully.
        if (m_pMiddleDBMem == nullptr || PFLUpdateMiddleDBAsync(&m_PFLMiddleDB) != PFL_RESULT_SUCCESS ||
            PFLWaitAsync() == PFL_RESULT_BROKEN)
            m_bPersonaDBCorrupt = true;
    }
    // Numbers the available slots in order. If slots 0, 3 and 7 are available, their positions are
    // 0, 1 and 2. Unavailable slots also hold 0, so a position means something only together with
    // the availability flag.
    u8 stored = 0;
    for (u16 slot = 0; slot < kPFLOfficialSlots; ++slot)
    {
        m_abOfficialIsAvailable[slot] = !m_bPersonaDBCorrupt && PFLIsAvailableOfficialData(slot);
        m_anPositionOfSlot[slot] = m_abOfficialIsAvailable[slot] ? stored++ : 0;
    }
    // Limited to the number of model buffers; stored avatars beyond it are not used.
    m_nNumStoredPersonas =
        m_bPersonaDBCorrupt ? 0 : std::min(PFLGetAvailableOfficialDataNum(), kMaxStoredPersonas);
    m_lPersonaNames.clear();
    for (u32 n = 0; n < m_nNumStoredPersonas; ++n)
    {
        PFLAdditionalInfo info;
        const bool named = PFLGetAdditionalInfo(&info, PFL_DATASOURCE_OFFICIAL,
                                                static_cast<u16>(GetOfficialDBNthEntry(n)), nullptr);
        // A failed lookup adds an empty name, so that the n-th name still belongs to the n-th
        // stored avatar.
        m_lPersonaNames.push_back(named ? std::u16string(info.name) : std::u16string());
    }
    m_bPFLInit = true;
}

void ManagerAvatarRendererConsole::InitBufferedPersonas()
{
    // Both RenderUpdate and the scene's callback come here, and m_bPersonasCreated makes the later
    // call do nothing.
    if (!m_bPFLInit || !m_bRenderEnabled || m_bPersonaDBCorrupt || m_bPersonasCreated)
        return;
    Lock lock(m_PFLMutex);
    bool attempted = false;
    const auto build = [&](PersonaModelData& model, PFLDataSource source, u16 index, const PFLMiddleDB* db)
    {
        if (model.m_bCharModelReady)
            return;
        // A buffer left by an earlier failed attempt is used again instead of allocating another.
        if (model.m_pBufferData == nullptr)
            model.m_pBufferData =
                AllocAligned(PFLGetModelBufferSize(m_PFLResolution, m_nExpressionCreateFlags),
                             "ManagerAvatarRendererConsole::Model");
        attempted = true;
        model.m_bCharModelReady =
            model.m_pBufferData != nullptr &&
            PFLInitCharModel(&model.m_PFLModel, source, index, db, model.m_pBufferData, m_PFLResolution,
                             m_nExpressionCreateFlags) == PFL_RESULT_SUCCESS;
    };
    // The n-th stored avatar's model is buffer n, whichever console slot holds it.
    for (u32 n = 0; n < m_nNumStoredPersonas; ++n)
        build(m_aoOfficialPersonaData[n], PFL_DATASOURCE_OFFICIAL, static_cast<u16>(GetOfficialDBNthEntry(n)),
              nullptr);
    for (u16 i = 0; i < kMiddleDBEntries; ++i)
        build(m_aoMiddleDBPersonaData[i], PFL_DATASOURCE_MIDDLEDB, i, &m_PFLMiddleDB);
    // Set even if some models failed. Those stay not ready, RenderConsole skips them, and the
    // build is not repeated every frame.
    m_bPersonasCreated = true;
    // Building a model changes render states the scene relies on, so they are put back once a
    // build has been attempted.
    if (attempted)
        Scene::ResetRenderStatesUsedByPFLInitCharModel();
}

void ManagerAvatarRendererConsole::ReleaseModels()
{
    for (PersonaModelData& model : m_aoOfficialPersonaData)
    {
        // Freed before the reset below, which would lose the pointer.
        FreeBlock(model.m_pBufferData);
        model = PersonaModelData{};
    }
    for (PersonaModelData& model : m_aoMiddleDBPersonaData)
    {
        FreeBlock(model.m_pBufferData);
        model = PersonaModelData{};
    }
}

const PFLCharModel* ManagerAvatarRendererConsole::GetPFLCharModel(u32 source, u32 index) const
{
    // For the official source the index is the position among the stored avatars, not the console
    // slot. An index out of range or a model that was not built gives null.
    const PersonaModelData* model = nullptr;
    if (source != kSourceOfficial)
        model = index < kMiddleDBEntries ? &m_aoMiddleDBPersonaData[index] : nullptr;
    else
        model = index < kMaxStoredPersonas ? &m_aoOfficialPersonaData[index] : nullptr;
    return model != nullptr && model->m_bCharModelReady ? &model->m_PFLModel : nullptr;
}

// ---- heads

void ManagerAvatarRendererConsole::ResetPersonaCounters()
{
    // Identifiers start again at 0. This cannot produce duplicates, because both callers run it
    // when the head list is empty.
    m_nNextPersonaId = 0;
    m_nSecondaryPersonasCreated = 0;
    std::fill(std::begin(m_abTakenPersonas), std::end(m_abTakenPersonas), false);
}

void ManagerAvatarRendererConsole::DestroyReader(UserPersonaData& record)
{
    if (record.m_pHeadLocatorReader != nullptr)
        PRUVO::ReaderDestroy(record.m_pHeadLocatorReader, m_LastUpdateTime);
    // Cleared so that a later call for the same head does not destroy the reader twice.
    record.m_pHeadLocatorReader = nullptr;
}

u32 ManagerAvatarRendererConsole::GetOfficialDBNthEntry(u32 n) const
{
    // Counts through the available slots: with slots 2 and 5 available, n = 1 gives 5. An n past
    // the last one gives 0, which is also a valid slot, so callers that need to know must check n
    // first.
    u32 seen = 0;
    for (u32 slot = 0; slot < kPFLOfficialSlots; ++slot)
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
    // The reverse of GetOfficialDBNthEntry. The answer is 0 for an unavailable slot too.
    return slot < kPFLOfficialSlots ? m_anPositionOfSlot[slot] : 0;
}

s32 ManagerAvatarRendererConsole::CreateAvatar(u32 unused, s32 personaIndex)
{
    (void)unused;
    Lock lock(m_PFLMutex);
    UserPersonaData record;
    // An index past the stored avatars counts as "any": it would name no
    // stored avatar and mark another's flag.
    if (personaIndex >= 0 && static_cast<u32>(personaIndex) < m_nNumStoredPersonas)
    {
        // The record keeps the console slot, not the position; ModelFor translates it back.
        record.m_nCreateIndex = static_cast<u16>(GetOfficialDBNthEntry(static_cast<u32>(personaIndex)));
        record.m_PFLDataSource = kSourceOfficial;
        // A head asked for by index is granted even if another head already has that avatar. Only
        // the search below looks at the flags.
        m_abTakenPersonas[static_cast<u32>(personaIndex) % kMaxStoredPersonas] = true;
    }
    else
    {
        bool found = false;
        // Takes the first free avatar in order. With three stored and number 0 already taken, the
        // next two heads get 1 and 2, and the one after that comes from the middle database.
        for (u32 n = 0; n < m_nNumStoredPersonas && !found; ++n)
        {
            if (m_abTakenPersonas[n])
                continue;
            m_abTakenPersonas[n] = true;
            record.m_nCreateIndex = static_cast<u16>(GetOfficialDBNthEntry(n));
            record.m_PFLDataSource = kSourceOfficial;
            found = true;
        }
        if (!found)
        {
            // Starts over at 0 after kMiddleDBEntries heads, so from then on heads share models.
            record.m_nCreateIndex = static_cast<u16>(m_nSecondaryPersonasCreated % kMiddleDBEntries);
            record.m_PFLDataSource = kSourceMiddleDB;
            ++m_nSecondaryPersonasCreated;
        }
    }
    record.m_nId = static_cast<s32>(m_nNextPersonaId++);
    record.m_mHeadMatrix.BuildIdentity();
    record.m_bInView = true;
    m_lPersonaUserData.push_back(record);
    // Creating a head turns rendering back on if it was off.
    m_bRenderEnabled = true;
    return record.m_nId;
}

bool ManagerAvatarRendererConsole::DeleteAvatar(s32 id)
{
    Lock lock(m_PFLMutex);
    const auto found = std::find_if(m_lPersonaUserData.begin(), m_lPersonaUserData.end(),
                                    [id](const UserPersonaData& record) { return record.m_nId == id; });
    if (found == m_lPersonaUserData.end())
        return false;
    // The record holds only a raw pointer, so erasing it first would leave the reader alive with
    // no owner.
    DestroyReader(*found);
    m_lPersonaUserData.erase(found);
    // quirk: the head's stored avatar stays taken until no head remains.
    if (m_lPersonaUserData.empty())
        ResetPersonaCounters();
    return true;
}

ManagerAvatarRendererConsole::UserPersonaData* ManagerAvatarRendererConsole::FindUserPersonaData(s32 id)
{
    // Takes no lock. The pointer leads into the list, so it must not be kept across a call that
    // adds or deletes a head.
    for (UserPersonaData& record : m_lPersonaUserData)
    {
        if (record.m_nId == id)
            return &record;
    }
    return nullptr;
}

bool ManagerAvatarRendererConsole::ChangePersonaSourceData(s32 id, u32 personaIndex)
{
    Lock lock(m_PFLMutex);
    UserPersonaData* record = FindUserPersonaData(id);
    if (record == nullptr)
        return false;
    // Only the source changes: the head keeps its identifier, matrix and reader, and the taken
    // flags stay as they were. The models are built in advance, so the next RenderConsole simply
    // draws another one.
    record->m_nCreateIndex = static_cast<u16>(GetOfficialDBNthEntry(personaIndex));
    record->m_PFLDataSource = kSourceOfficial;
    return true;
}

bool ManagerAvatarRendererConsole::CreatePersonaHeadLocator(s32 id, const char* node, const char* variable,
                                                            const cTime& time)
{
    Lock lock(m_PFLMutex);
    UserPersonaData* record = FindUserPersonaData(id);
    if (record == nullptr)
        return false;
    // A head has at most one reader, so the old one goes before its pointer is overwritten.
    DestroyReader(*record);
    record->m_pHeadLocatorReader = PRUVO::ReaderCreate(nullptr, node, variable, "cMatrix", time, 64);
    // After a failure the pointer is null, and UpdateHeadLocators leaves the head's matrix alone.
    return record->m_pHeadLocatorReader != nullptr;
}

void ManagerAvatarRendererConsole::UpdateAvatarVisibility(s32 id, bool visible)
{
    Lock lock(m_PFLMutex);
    // An unknown identifier is ignored. The flag matters only to ordinary heads; a preview
    // character's status overrides it in RenderConsole.
    if (UserPersonaData* record = FindUserPersonaData(id))
        record->m_bInView = visible;
}

ManagerAvatarRendererConsole::PersonaModelData*
ManagerAvatarRendererConsole::ModelFor(const UserPersonaData& record)
{
    if (record.m_PFLDataSource != kSourceOfficial)
        return record.m_nCreateIndex < kMiddleDBEntries ? &m_aoMiddleDBPersonaData[record.m_nCreateIndex]
                                                        : nullptr;
    const u32 slot = record.m_nCreateIndex;
    // The availability test must come before the translation: an unavailable slot has position 0
    // and would otherwise borrow the first avatar's model.
    if (slot >= kPFLOfficialSlots || !m_abOfficialIsAvailable[slot])
        return nullptr;
    const u32 n = GetPersonaDBFromOfficialDB(slot);
    // A slot may be available and still lie past the limit on stored avatars; it then has no model
    // buffer.
    return n < m_nNumStoredPersonas ? &m_aoOfficialPersonaData[n] : nullptr;
}

void ManagerAvatarRendererConsole::UpdateHeadLocators(const cTime& time)
{
    Lock lock(m_PFLMutex);
    // The axes take the uniform scale; the translation stays.
    const f32 sx = m_fGlobalScaleMatrix[0][0];
    const f32 sy = m_fGlobalScaleMatrix[1][1];
    const f32 sz = m_fGlobalScaleMatrix[2][2];
    // Every head's matrix is read before any is scaled: the scaling reads back
    // what each read has just stored, and reading them all first spares the
    // processor a wait on each copy's stores (a speed choice only; the results
    // are the same either way).
    for (UserPersonaData& record : m_lPersonaUserData)
    {
        if (record.m_pHeadLocatorReader != nullptr)
            (void)PRUVO::ReaderUpdate(record.m_pHeadLocatorReader, &record.m_mHeadMatrix, time);
    }
    for (UserPersonaData& record : m_lPersonaUserData)
    {
        if (record.m_pHeadLocatorReader == nullptr)
            continue;
        const cMatrix& m = record.m_mHeadMatrix;
        // The engine keeps axes as rows, while the library takes three rows of four with the axes
        // as columns, so the matrix is transposed here. With identity axes, scale s and
        // translation (4, 5, 6), the rows become (s, 0, 0, 4), (0, s, 0, 5) and (0, 0, s, 6).
        f32(&out)[3][4] = record.m_renderMatrix;
        out[0][0] = m.xa.x * sx;
        out[0][1] = m.ya.x * sy;
        out[0][2] = m.za.x * sz;
        out[0][3] = m.wa.x;
        out[1][0] = m.xa.y * sx;
        out[1][1] = m.ya.y * sy;
        out[1][2] = m.za.y * sz;
        out[1][3] = m.wa.y;
        out[2][0] = m.xa.z * sx;
        out[2][1] = m.ya.z * sy;
        out[2][2] = m.za.z * sz;
        out[2][3] = m.wa.z;
    }
}

// Returns 0 both after drawing and when there is nothing to draw; kCannotDraw is kept for a
// corrupt database or a missing camera.
s32 ManagerAvatarRendererConsole::RenderConsole()
{
    s32 homeState = 0;
    // A query that returns false does not stop the drawing; one that succeeds stops it in every
    // state but 4.
    if (s_HomeMenuQuery != nullptr && s_HomeMenuQuery(homeState) && homeState != 4)
        return 0;
    if (!m_bRenderEnabled)
        return 0;
    if (m_bPersonaDBCorrupt || m_nCamera == 0)
        return kCannotDraw;
    Lock lock(m_PFLMutex);
    if (m_lPersonaUserData.empty())
        return 0;
    // Lighting: the ambient light alone (the scene's local lights are not
    // gathered on this host).
    PFLDrawSetting setting;
    setting.lightEnable = true;
    setting.lightMask = 1;
    setting.diffuseFunction = 2;
    setting.attenuationFunction = 2;
    for (u8& channel : setting.ambient)
        channel = 0x50;
    setting.zCompareBeforeTexturing = true;
    PFLLoadDrawSetting(&setting);
    const auto visible = [](const UserPersonaData& record)
    {
        // Status 0 is an ordinary head, which follows its visibility flag. Status 1 is an enabled
        // preview character, drawn whatever that flag says, and -1 is a disabled one, which is
        // hidden.
        return (record.m_nPreviewCharacterStatus == 0 && record.m_bInView) ||
               record.m_nPreviewCharacterStatus == 1;
    };
    // Every drawable head is placed at most once a frame; both passes draw
    // from that placement. The buffer follows the head list and keeps its
    // room across frames; a head whose matrix and camera are those it was
    // placed for keeps its placement.
    m_lHeadPlacements.resize(m_lPersonaUserData.size());
    for (size_t n = 0; n < m_lPersonaUserData.size(); ++n)
    {
        const UserPersonaData& record = m_lPersonaUserData[n];
        HeadPlacement& head = m_lHeadPlacements[n];
        // Looked up every frame, even when the placement is kept, because ChangePersonaSourceData
        // can give the head another model without moving it.
        head.m_pModel = ModelFor(record);
        head.m_bPlaced = head.m_pModel != nullptr && head.m_pModel->m_bCharModelReady && visible(record);
        if (!head.m_bPlaced)
            continue;
        // Placements go by position in the list, so deleting a head moves the later ones to other
        // entries. Comparing the source matrix as well as the camera catches that.
        if (head.m_nPlacedForCamera == m_nCamera &&
            std::memcmp(head.m_afPlacedFrom, record.m_renderMatrix, sizeof head.m_afPlacedFrom) == 0)
            continue;
        std::memcpy(head.m_afPlacedFrom, record.m_renderMatrix, sizeof head.m_afPlacedFrom);
        head.m_nPlacedForCamera = m_nCamera;
        // Multiplies two matrices whose missing fourth row is (0, 0, 0, 1), which is why the
        // camera's translation enters only in the last column. With a third camera row of (0, 0,
        // 1, -5), a head at z = 2 ends up at 2 - 5 = -3.
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                head.m_afMatrix[r][c] = m_afCamera[r][0] * record.m_renderMatrix[0][c] +
                                        m_afCamera[r][1] * record.m_renderMatrix[1][c] +
                                        m_afCamera[r][2] * record.m_renderMatrix[2][c] +
                                        (c == 3 ? m_afCamera[r][3] : 0.0f);
    }
    // The opaque parts of all heads are drawn before the translucent parts of any, so the latter
    // blend over what is already there, other heads included.
    for (u32 pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
        {
            setting.zCompareBeforeTexturing = false;
            PFLLoadDrawSetting(&setting);
        }
        for (HeadPlacement& head : m_lHeadPlacements)
        {
            if (!head.m_bPlaced)
                continue;
            PFLSetMtx(&head.m_pModel->m_PFLModel, head.m_afMatrix);
            if (pass == 0)
                PFLDrawOpa(&head.m_pModel->m_PFLModel);
            else
                PFLDrawXlu(&head.m_pModel->m_PFLModel);
        }
    }
    // Restores the states the library changed. The early returns above need no such call, as they
    // leave before the first draw setting is loaded.
    Scene::ResetRenderStatesUsedByPFL();
    return 0;
}

// ---- the database

bool ManagerAvatarRendererConsole::GetPersonaNameFromDatabaseIndex(u32 n, std::u16string& out) const
{
    // Answers from the names cached by InitPFL, so neither the library nor the lock is needed.
    if (m_bPersonaDBCorrupt || n >= m_lPersonaNames.size())
        return false;
    out = m_lPersonaNames[n];
    return true;
}

bool ManagerAvatarRendererConsole::GetCreateIDFromDatabaseIndex(u32 n, PFLCreateID* out)
{
    // n is checked against the stored avatars: past them there is no id.
    if (m_bPersonaDBCorrupt || out == nullptr || n >= m_nNumStoredPersonas)
        return false;
    Lock lock(m_PFLMutex);
    PFLAdditionalInfo info;
    // The output is written only after a successful lookup.
    if (!PFLGetAdditionalInfo(&info, PFL_DATASOURCE_OFFICIAL, static_cast<u16>(GetOfficialDBNthEntry(n)),
                              nullptr))
        return false;
    *out = info.createID;
    return true;
}

bool ManagerAvatarRendererConsole::GetDatabaseIndexFromCreateId(const PFLCreateID* id, u32* out)
{
    if (m_bPersonaDBCorrupt || id == nullptr || out == nullptr)
        return false;
    Lock lock(m_PFLMutex);
    // The library answers with a console slot, which is turned into the position that the other
    // database queries take as n. If nothing matches, the output is left alone.
    u16 slot = 0;
    if (!PFLSearchOfficialData(id, &slot))
        return false;
    *out = GetPersonaDBFromOfficialDB(slot);
    return true;
}

// ---- preview characters

bool ManagerAvatarRendererConsole::InitPreviewCharacters()
{
    // Empties the slots first, so that the enumeration fills them from 0.
    DeInitPreviewCharacters();
    Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return false;
    // The lambda captures nothing and gets this object as its first argument; it is called for
    // each pedestrian entity found.
    auto delegate = Delegates::Delegate1<u32, void>::FromFunction(
        [](void* self, u32 id)
        { static_cast<ManagerAvatarRendererConsole*>(self)->DelegatePreviewCharacters(id); },
        this);
    manager->EnumerateEntitiesByKindOf(Entities::MakeKindOfBits({Entities::KindOf::KINDOF_AI_PEDESTRIAN}),
                                       delegate, Entities::MatchAnyBits);
    // The full number is required. After a shortfall the entities already found stay in their
    // slots, disabled, and no fade is requested.
    if (m_nNumPreviewEntities != static_cast<s32>(kPreviewCharacters))
        return false;
    cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_IN, 0.001f, false, 0x80000000u));
    return true;
}

void ManagerAvatarRendererConsole::DelegatePreviewCharacters(u32 entityId)
{
    // Further entities are ignored, which keeps the count within the array.
    if (m_nNumPreviewEntities >= static_cast<s32>(kPreviewCharacters))
        return;
    // Stored before the call below, which finds the character through this slot.
    m_aPreviewEntityIds[m_nNumPreviewEntities] = entityId;
    DisablePreviewCharacter(static_cast<u32>(m_nNumPreviewEntities));
    ++m_nNumPreviewEntities;
}

void ManagerAvatarRendererConsole::DeInitPreviewCharacters()
{
    std::fill(std::begin(m_aPreviewEntityIds), std::end(m_aPreviewEntityIds), 0xFFFFFFFFu);
    // The count of 0 is what stops UpdatePreviewCharacters. The head records keep their preview
    // status.
    m_nNumPreviewEntities = 0;
}

ManagerAvatarRendererConsole::UserPersonaData* ManagerAvatarRendererConsole::PreviewRecord(u32 slot)
{
    if (slot >= kPreviewCharacters)
        return nullptr;
    // Goes from slot to entity, from entity to character module and from its m_nPersonaId to the
    // head record; a gap in that chain gives null.
    Entities::ModuleAnimateTenuraCharacter* character = CharacterOf(m_aPreviewEntityIds[slot]);
    return character != nullptr ? FindUserPersonaData(character->m_nPersonaId) : nullptr;
}

bool ManagerAvatarRendererConsole::EnablePreviewCharacter(u32 slot, u32 personaIndex, f32 x, f32 y,
                                                          f32 distance)
{
    if (slot >= kPreviewCharacters || CharacterOf(m_aPreviewEntityIds[slot]) == nullptr)
        return false;
    UserPersonaData* record = PreviewRecord(slot);
    if (record == nullptr)
        return false;
    // Makes the head visible and lets UpdatePreviewCharacters place it; the entity does not move
    // until that next runs.
    record->m_nPreviewCharacterStatus = 1;
    record->m_fPreviewPosX = x;
    record->m_fPreviewPosY = y;
    record->m_fPreviewDistance = distance;
    (void)ChangePersonaSourceData(record->m_nId, personaIndex);
    return true;
}

void ManagerAvatarRendererConsole::DisablePreviewCharacter(u32 slot)
{
    if (slot >= kPreviewCharacters)
        return;
    Entities::ModuleAnimateTenuraCharacter* character = CharacterOf(m_aPreviewEntityIds[slot]);
    if (character == nullptr)
        return;
    (void)character->SetCharacterAnimation(std::string("Forward"), false);
    (void)character->SetCharacterAnimation(std::string("Idle"), true);
    // Hides the head and stops further placement. The entity itself stays where it is.
    if (UserPersonaData* record = FindUserPersonaData(character->m_nPersonaId))
        record->m_nPreviewCharacterStatus = -1;
}

void ManagerAvatarRendererConsole::UpdatePreviewCharacters()
{
    // Without a view there is nothing to place the characters in front of.
    if (!m_bViewRemembered || m_nNumPreviewEntities <= 0)
        return;
    cMatrix inverseProj;
    cMatrix inverseView;
    // Inverted once for all slots. If either matrix is singular, the characters stay where they
    // were.
    if (!Invert4x4(m_mProj, inverseProj) || !Invert4x4(m_mView, inverseView))
        return;
    Lock lock(m_PFLMutex);
    const Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
    for (u32 slot = 0; manager != nullptr && slot < static_cast<u32>(m_nNumPreviewEntities); ++slot)
    {
        const UserPersonaData* record = PreviewRecord(slot);
        Entities::Entity* entity = manager->FindEntity(m_aPreviewEntityIds[slot]);
        if (record == nullptr || entity == nullptr || record->m_nPreviewCharacterStatus != 1)
            continue;
        // Turns fractions of the screen, with y running down, into the range -1 to 1 with y
        // running up. For x = 0.75 and y = 0.25 both coordinates become 0.5.
        const cVector screen(2.0f * record->m_fPreviewPosX - 1.0f,
                             2.0f * (1.0f - record->m_fPreviewPosY) - 1.0f, -1.0f, 1.0f);
        cVector direction = Transform(screen, inverseProj);
        // Scaling all three components slides the point along its ray from the eye, so it keeps
        // its place on the screen. The distance is a factor, not a length: with 2, the point (0.1,
        // 0.2, -1) becomes (0.2, 0.4, -2).
        direction =
            cVector(direction.x * record->m_fPreviewDistance, direction.y * record->m_fPreviewDistance,
                    direction.z * record->m_fPreviewDistance, 0.0f);
        // The w of 1 makes the camera's position count, which takes the point from view space into
        // the world.
        cVector position = Transform(cVector(direction.x, direction.y, direction.z, 1.0f), inverseView);
        position.w = 1.0f;
        const cVector z = Unit(m_vCamAt);
        const cVector y = Unit(m_vCamUp);
        const cVector x = Unit(CrossOf(y, z));
        // Turned by pi about y: facing the camera.
        cMatrix world;
        world.BuildIdentity();
        // Two axes are negated, x and z, which is a half turn; negating only one would mirror the
        // character.
        world.xa = cVector(-x.x, -x.y, -x.z, 0.0f);
        world.ya = cVector(y.x, y.y, y.z, 0.0f);
        world.za = cVector(-z.x, -z.y, -z.z, 0.0f);
        world.wa = position;
        entity->SetWorldMatrix(world, nullptr, true);
    }
}
