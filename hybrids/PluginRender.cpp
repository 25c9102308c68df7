/*
 * Connects placed objects to the renderer: the plugins create a model from their seed, pass on
 * later attribute changes and release it all in DeInit. PluginRender and PluginMultiRender share
 * RenderPluginBase, whose DynamicMesh owns the model and publishes placement and visibility
 * through writers at a node path. cPluginModel works without that layer and drives a model
 * instance directly. Init must come first, since the other calls use the model it made, and DeInit
 * gives back what Init registered.
 */
#include "hybrids/PluginRender.h"

#include <cassert>
#include <charconv>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/detail/IdentifierBytes.h"
#include "hybrids/detail/TweakValue.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"

namespace
{

constexpr unsigned long kShadowTextureFlags = 0x000C0000u;
constexpr short kShadowLayer = 8;

// Creation, update and destruction of the writers in this code all take their time from this one
// clock.
const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// Fetched at each call and used without a null test, here and in Instances(), so both managers
// must exist for as long as plugins are set up, stepped or released.
cModelPropManager* Props()
{
    return cModelPropManager::GetSingleton();
}

cModelInstanceManager* Instances()
{
    return cModelInstanceManager::GetSingleton();
}

using HybridDetail::IdentifierBytes;
using HybridDetail::TweakWord;

// The owner's x or z axis with y dropped, normalised (a vertical axis stays
// zero).
cVector Flattened(const cVector& axis)
{
    // Axis (3, 5, 4) becomes (0.6, 0, 0.8): the heading stays and the tilt is lost.
    cVector flat(axis.x, 0.0f, axis.z, 0.0f);
    return flat * flat.RecipLength();
}

} // namespace

// ---- DynamicMesh --------------------------------------------------------------------------

void DynamicMesh::SetResource(const ResourceIdentifier& id, const char* node, long attachType, u32 index)
{
    // The old model goes before the new one is made, so the mesh owns at most one. The names below
    // are built in place: to_chars writes no terminator, hence the byte held back and the '\0'
    // stored at the returned end. Index 12 gives "position.12" and "hidden12"; ten digits, the
    // most a u32 needs, still fit in 32 bytes.
    RemoveResource();
    m_pModel = Props()->Create(IdentifierBytes(id).Get(), attachType);
    char locator[32] = "position.";
    *std::to_chars(locator + 9, locator + sizeof(locator) - 1, index).ptr = '\0';
    m_Locator.Create(node, locator);
    Props()->SetLocator(m_pModel, node, "position", Now());
    char hidden[32] = "hidden";
    *std::to_chars(hidden + 6, hidden + sizeof(hidden) - 1, index).ptr = '\0';
    m_Hidden.Create(node, hidden);
    Props()->SetHidden(m_pModel, node, hidden, Now());
}

// Clearing the pointer makes a second call do nothing, which TweakMesh relies on: it calls this
// and then SetResource, which calls it again. The two writers stay; ReleaseMesh destroys them.
void DynamicMesh::RemoveResource()
{
    if (m_pModel != nullptr)
        Props()->Destroy(m_pModel);
    m_pModel = nullptr;
}

void DynamicMesh::SetWorldFrameForTeleport(const cMatrix& matrix)
{
    // The writers are created together with a model, so without one there is nothing to update.
    if (m_pModel != nullptr)
        m_Locator.UpdateForTeleport(matrix);
}

void DynamicMesh::SetHidden(bool hidden)
{
    if (m_pModel != nullptr)
        m_Hidden.Update(hidden ? 1u : 0u);
}

void DynamicMesh::SetLightingType(long type)
{
    Props()->SetLightingType(m_pModel, static_cast<cModelInstanceManager::eLightingType>(type));
}

void DynamicMesh::SetSpecularLevel(long level)
{
    Props()->SetSpecularLevel(m_pModel, static_cast<u32>(level));
}

void DynamicMesh::SetWorldIndex(long index)
{
    Props()->SetWorldIndex(m_pModel, static_cast<u32>(index));
}

void DynamicMesh::SetShadowReceive(bool receive)
{
    Instances()->SetShadowReceive(Props()->GetModelInstance(m_pModel), receive);
}

void DynamicMesh::SetShadowMaterial(short material, const cVector& offset, const cVector& scale)
{
    Instances()->SetShadowMaterial(Props()->GetModelInstance(m_pModel), material, offset, scale);
}

// ---- the render plugins ------------------------------------------------------------------

RenderPluginBase::~RenderPluginBase()
{
    ReleaseWriter();
}

// The plugin owns this writer. The null test and the reset let SetShadow, ReleaseMesh and the
// destructor each call this in any order.
void RenderPluginBase::ReleaseWriter()
{
    if (mpPruvoWriter != nullptr)
        PRUVO::WriterDestroy(mpPruvoWriter, Now());
    mpPruvoWriter = nullptr;
}

void RenderPluginBase::InitMesh(const MeshSettings& s)
{
    // Kept for TweakMesh, which must create a replacement model with the same attach type but
    // receives only the mesh name.
    mAttachType = s.mAttachType;
    if (!s.mMeshName.IsNull())
    {
        // The model has to exist before the settings that follow, as they act on it. With a null
        // mesh name they are all skipped and no model is made.
        SetMeshResource(s.mMeshName, static_cast<long>(s.mAttachType));
        mDynamicMesh.SetLightingType(static_cast<long>(s.mLightType));
        mDynamicMesh.SetSpecularLevel(static_cast<long>(s.mSpecularLevel));
        mDynamicMesh.SetWorldFrame(mpHybrid->mPosition);
        mDynamicMesh.SetHidden(s.mHidden != 0);
        SetShadow(s.mShadow);
    }
    mDynamicMesh.SetWorldIndex(static_cast<long>(s.mWorldIndex));
}

void RenderPluginBase::InitState(u32 hidden)
{
    // Two separate facts: mHybridOff says that the object is off, mHidden that the mesh was asked
    // to be hidden. Keeping them apart lets HybridTurnedOn restore the requested state.
    mHybridOff = mpHybrid->IsOff();
    mHidden = hidden != 0;
    mOldPosition = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    mpPhysics = static_cast<PluginPhysics*>(gHybridManager.GetpPlugin(mpHybrid, PluginPhysics::kEnum));
}

// Shared by two plugins that number the same attributes differently, hence the table of codes. For
// the mesh code, value points to a ResourceIdentifier; for the others it is read as one word. A
// code outside the table is ignored.
void RenderPluginBase::TweakMesh(const TweakCodes& codes, u32 attribute, const void* value)
{
    if (attribute == codes.mMesh)
    {
        mDynamicMesh.RemoveResource();
        SetMeshResource(*static_cast<const ResourceIdentifier*>(value), static_cast<long>(mAttachType));
    }
    else if (attribute == codes.mLighting)
        mDynamicMesh.SetLightingType(static_cast<long>(TweakWord(value)));
    else if (attribute == codes.mHidden)
        SetHiddenAttribute(TweakWord(value));
    else if (attribute == codes.mShadow)
        SetShadow(TweakWord(value));
    else if (attribute == codes.mWorldIndex)
        mDynamicMesh.SetWorldIndex(static_cast<long>(TweakWord(value)));
    else if (attribute == codes.mSpecular)
        mDynamicMesh.SetSpecularLevel(static_cast<long>(TweakWord(value)));
}

// The model is destroyed first, while the writers it was pointed at still exist.
void RenderPluginBase::ReleaseMesh()
{
    mDynamicMesh.RemoveResource();
    mDynamicMesh.m_Locator.Destroy();
    mDynamicMesh.m_Hidden.Destroy();
    ReleaseWriter();
}

void RenderPluginBase::SetMeshResource(const ResourceIdentifier& id, long attachType)
{
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*mpHybrid, NodeAddend(), node, sizeof(node));
    // The index is always 0 here, so the writers are named "position.0" and "hidden0"; only the
    // path can tell two meshes of one object apart.
    mDynamicMesh.SetResource(id, node, attachType, 0);
}

void RenderPluginBase::SetShadow(u32 type)
{
    mShadowType = type;
    mFastBlob = type == SHADOW_FAST_BLOB || type == SHADOW_FAST_SQUARE;
    Props()->SetShadowType(mDynamicMesh.m_pModel, static_cast<cModelInstanceManager::eShadowType>(type));
    // Other shadow types need no locator. A writer left from an earlier blob type stays until the
    // next blob type, ReleaseMesh or the destructor releases it.
    if (!mFastBlob)
        return;
    // The blob's node is the object's, whatever the model's.
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*mpHybrid, 0, node, sizeof(node));
    // Releasing first keeps a change between the two blob types from losing the old writer.
    ReleaseWriter();
    mpPruvoWriter = PRUVO::WriterCreate(nullptr, node, "shadowLoc", "cMatrix", Now(), 64, true, false);
    Props()->SetShadowLocator(mDynamicMesh.m_pModel, node, "shadowLoc", Now());
}

void RenderPluginBase::ProcessFastBlob(float probe, bool teleport)
{
    const cMatrix& owner = mpHybrid->mPosition;
    const cVector position = owner.wa;
    // Only the translation is compared, so an owner that merely turns on the spot publishes
    // nothing. The comparison is exact: the smallest move counts.
    if (position.x == mOldPosition.x && position.y == mOldPosition.y && position.z == mOldPosition.z &&
        position.w == mOldPosition.w)
        return;
    mOldPosition = position;
    // quirk: no ray is cast; the hit lies at the probe's start (fraction 0).
    const float fraction = 0.0f;
    cMatrix locator;
    locator.BuildIdentity();
    // With x and z flattened and y left from the identity, the blob lies level however the owner
    // tilts, yet follows its heading.
    locator.xa = Flattened(owner.xa);
    locator.za = Flattened(owner.za);
    locator.SetTrans(position.x, position.y + probe, position.z);
    if (teleport)
        PRUVO::WriterUpdateForTeleport(mpPruvoWriter, &locator, Now());
    else
        PRUVO::WriterUpdate(mpPruvoWriter, &locator, Now());
    // Full strength up to half of the probe, then fading to 0 at its end: a fraction of 0.75 would
    // give 0.5. The present fraction 0 gives 2, cut to 1.
    const float level = 2.0f * (1.0f - fraction);
    Props()->SetShadowLevel(mDynamicMesh.m_pModel, level < 1.0f ? level : 1.0f);
}

// While the object is off the value is only stored. If it is set to 1 then, HybridTurnedOn later
// finds mHidden true and the mesh stays hidden.
void RenderPluginBase::SetHiddenAttribute(u32 value)
{
    mHidden = value != 0;
    if (!mHybridOff)
        mDynamicMesh.SetHidden(mHidden);
}

// mHidden is not touched, since HybridTurnedOn needs it.
void RenderPluginBase::HybridTurnedOff()
{
    mDynamicMesh.SetHidden(true);
    mHybridOff = true;
}

void RenderPluginBase::HybridTurnedOn()
{
    mHybridOff = false;
    mDynamicMesh.SetHidden(mHidden);
}

void PluginRender::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedRender*>(seed);
    // These are overwritten, not released, so Init needs a new plugin or one that went through
    // DeInit. The zeros also tell DeInit what was never registered.
    mpPruvoWriter = nullptr;
    m_ShadowMaterial = 0;
    m_ShadowTexture = 0;
    InitMesh(MeshSettings{s.mMeshName, s.mAttachType, s.mLightType, s.mSpecularLevel, s.mHidden, s.mShadow,
                          s.mWorldIndex});
    mDynamicMesh.SetShadowReceive(s.mRecieveShadows != 0);
    InitState(s.mHidden);
    if (s.mTexture != nullptr)
    {
        const long texture = EngineTextureManager::Register_Texture(s.mTexture, kShadowTextureFlags);
        if (texture > 0)
        {
            // Stored before the material is tried: if that fails, DeInit still gives the texture
            // back.
            m_ShadowTexture = texture;
            const short material = LayerManager::_Register_Material(
                texture, LayerManager::GROUP_DEFAULT_SHADOW, kShadowLayer,
                OSPrintableAddress(&m_ShadowMaterial), 0, LayerManager::LT_OPAQUE, nullptr);
            if (material != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            {
                m_ShadowMaterial = material;
                // Depth is compared but not written, so nearer surfaces hide the shadow while the
                // shadow blocks nothing drawn after it.
                EngineMaterialManager::SetZWriteEnable(m_ShadowMaterial, false);
                EngineMaterialManager::SetTextureMode(m_ShadowMaterial, static_cast<TextureMode>(1));
                EngineMaterialManager::SetZCompareEnable(m_ShadowMaterial, true);
            }
        }
    }
    // Reached on every path; with no texture name, or after a failed registration, the material
    // passed is 0.
    mDynamicMesh.SetShadowMaterial(m_ShadowMaterial, s.mShadowOffset,
                                   cVector(s.mShadowScale, s.mShadowScale, s.mShadowScale));
}

void PluginRender::DeInit()
{
    ReleaseMesh();
    // The material goes before the texture it was registered with.
    if (m_ShadowMaterial != 0)
        (void)LayerManager::UnRegister_Material(m_ShadowMaterial);
    m_ShadowMaterial = 0;
    if (m_ShadowTexture != 0)
    {
        long texture = m_ShadowTexture;
        (void)EngineTextureManager::UnRegister_Texture(texture);
    }
    m_ShadowTexture = 0;
}

void PluginRender::SimUpdate(const cTime&)
{
    Step(mpHybrid->mPosition);
}

// The assertion guards the shortcut: a second updating plugin on this type would not be stepped
// here, and with assertions compiled out nothing would report it.
void cHybridRender::SimUpdate(const cTime& time)
{
    // Render objects are the most numerous placed objects: their one plugin
    // is stepped directly, not through the type's list of updating plugins,
    // with this object's placement (its owner's). The plugin reads no mail,
    // so the mail goes first and the step ends the call.
    assert(gHybridManager.GetUpdatingPlugins(mTypeID).size() == 1 && mRender.mpHybrid == this);
    MailboxUpdate(time);
    mRender.Step(mPosition);
}

void PluginRender::Tweak(u32 attribute, const void* value)
{
    // These numbers are this plugin's own: 4 is the third entry here but the fourth in the table
    // of PluginMultiRender, so a code valid for one plugin may mean something else to the other.
    static constexpr TweakCodes kCodes{0, 2, 4, 5, 7, 9};
    TweakMesh(kCodes, attribute, value);
}

void PluginMultiRender::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedMultiRender*>(seed);
    mpPruvoWriter = nullptr;
    // Stored before InitMesh, which builds the node path with the help of NodeAddend().
    mThisIndex = s.mThisIndex;
    InitMesh(MeshSettings{s.mMeshName, s.mAttachType, s.mLightType, s.mSpecularLevel, s.mHidden, s.mShadow,
                          s.mWorldIndex});
    InitState(s.mHidden);
}

void PluginMultiRender::DeInit()
{
    ReleaseMesh();
}

void PluginMultiRender::SimUpdate(const cTime&)
{
    // SetShadow sets this flag and creates the shadow writer together, so the flag stands for
    // both.
    if (mFastBlob)
        ProcessFastBlobRayCast();
}

void PluginMultiRender::Tweak(u32 attribute, const void* value)
{
    static constexpr TweakCodes kCodes{0, 1, 3, 4, 6, 8};
    TweakMesh(kCodes, attribute, value);
}

// ---- the model plugin --------------------------------------------------------------------

namespace
{
// The colour as the instance takes it at Init: the most significant byte
// stays, the other three reverse.
u32 InitColour(u32 c)
{
    // 0x11223344 becomes 0x11443322.
    return (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// The colour a Tweak sets: the least significant byte moves to the top.
u32 TweakColour(u32 c)
{
    // 0x11223344 becomes 0x44112233.
    return (c << 24) | (c >> 8);
}
} // namespace

void cPluginModel::SetMeshResource(const ResourceIdentifier& id, long attachType)
{
    // Destroys the instance held so far, so mpIns must be null or valid on entry; Init clears it
    // for that reason. A negative attach type counts as 0, which is what Tweak gets by passing -1.
    if (mpIns != nullptr)
        Instances()->Destroy(mpIns);
    mpIns =
        Instances()->Create(IdentifierBytes(id).Get(), 0,
                            static_cast<cModelInstanceManager::eAttachType>(attachType < 0 ? 0 : attachType));
}

void cPluginModel::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const cPluginSeedModel*>(seed);
    cModelInstanceManager* m = Instances();
    mpIns = nullptr;
    SetMeshResource(s.mMeshName, static_cast<long>(s.mCameraAttach));
    m->SetHiddenFlag(mpIns, s.mHiddenFlag);
    m->SetLightingType(mpIns, static_cast<cModelInstanceManager::eLightingType>(s.mLightingType));
    m->SetSpecularLevel(mpIns, s.mSpecularLevel);
    m->SetShadowType(mpIns, static_cast<cModelInstanceManager::eShadowType>(s.mShadowType));
    // quirk: Init and Tweak order the colour's bytes differently.
    m->SetRGBA(mpIns, InitColour(s.mColour));
    // Attach values 1 and 2 put the model in the backdrop group, all others in the world group;
    // mRenderLayer is the layer within the chosen group.
    const bool backdrop = s.mCameraAttach == 1 || s.mCameraAttach == 2;
    (void)m->SetBaseLayer(mpIns,
                          backdrop ? LayerManager::GROUP_DEFAULT_BACKDROP : LayerManager::GROUP_DEFAULT_WORLD,
                          s.mRenderLayer);
    m->SetShadowReceive(mpIns, s.mShadowReceive != 0);
    m->SetWorldIndex(mpIns, static_cast<u32>(s.mWorldIndex));
    m->SetAttachMode(mpIns, static_cast<cModelInstanceManager::eAttachType>(s.mCameraAttach));
    m->SetFadeEnable(mpIns, s.mFadeFlag != 0);
    m->SetFadeLevel(mpIns, s.mFadeLevel);
    m->SetLocator(mpIns, mpHybrid->mPosition);
    const cMatrix shadow = mpHybrid->mPosition;
    m->SetShadowLocator(mpIns, shadow);
    // The visibility cell named by mVizCellName is looked up in the zone
    // holding the instance once visibility levels load; with none loaded
    // there is no zone and nothing is set.
    mLightSet = LIGHTSET_GLOBAL | (s.mLightPeople != 0 ? LIGHTSET_PEOPLE : 0u) |
                (s.mLightCreature != 0 ? LIGHTSET_CREATURE : 0u) | (s.mLightProp != 0 ? LIGHTSET_PROP : 0u);
    // The global bit is part of every set; the seed adds the other three. The set is kept in
    // mLightSet because the manager takes it whole, while Tweak changes one bit at a time.
    m->SetLightSet(mpIns, mLightSet);
}

void cPluginModel::DeInit()
{
    if (mpIns != nullptr)
        Instances()->Destroy(mpIns);
    // Keeps a later SetMeshResource or DeInit from destroying the same instance twice.
    mpIns = nullptr;
}

void cPluginModel::SimUpdate(const cTime&)
{
    // Sent at each step without a test for movement, unlike the blob shadow's locator.
    Instances()->SetLocator(mpIns, mpHybrid->mPosition);
}

void cPluginModel::HybridTurnedOn()
{
    Instances()->SetHiddenFlag(mpIns, 0);
}

void cPluginModel::HybridTurnedOff()
{
    Instances()->SetHiddenFlag(mpIns, 1);
}

void cPluginModel::Tweak(u32 attribute, const void* value)
{
    cModelInstanceManager* m = Instances();
    // Read for every attribute, before the switch, so value must be readable as a word even where
    // a case below takes it as another type.
    const u32 word = TweakWord(value);
    switch (attribute)
    {
    case 0:
        SetMeshResource(*static_cast<const ResourceIdentifier*>(value), -1);
        break;
    case 1:
        m->SetHiddenFlag(mpIns, word);
        break;
    case 2:
        m->SetLightingType(mpIns, static_cast<cModelInstanceManager::eLightingType>(word));
        break;
    case 3:
        m->SetShadowType(mpIns, static_cast<cModelInstanceManager::eShadowType>(word));
        break;
    case 4:
        m->SetRGBA(mpIns, TweakColour(word));
        break;
    case 5:
        (void)m->SetBaseLayer(mpIns, LayerManager::GROUP_DEFAULT_WORLD, static_cast<s32>(word));
        break;
    case 6:
        m->SetShadowReceive(mpIns, word != 0);
        break;
    case 7:
        m->SetWorldIndex(mpIns, word);
        break;
    case 8:
        m->SetAttachMode(mpIns, static_cast<cModelInstanceManager::eAttachType>(word));
        break;
    case 9:
        m->SetFadeEnable(mpIns, word != 0);
        break;
    case 10:
        m->SetFadeLevel(mpIns, *static_cast<const f32*>(value));
        break;
    case 11:
    case 12:
    case 13:
    {
        const u32 bit = attribute == 11   ? LIGHTSET_PEOPLE
                        : attribute == 12 ? LIGHTSET_CREATURE
                                          : LIGHTSET_PROP;
        // Clearing people from global, people and prop leaves global and prop. The global bit has
        // no attribute and so cannot be cleared here.
        mLightSet = word != 0 ? mLightSet | bit : mLightSet & ~bit;
        m->SetLightSet(mpIns, mLightSet);
        break;
    }
    case 15:
        m->SetSpecularLevel(mpIns, word);
        break;
    // Unknown numbers change nothing; that includes 14, which has no case.
    default:
        break;
    }
}
