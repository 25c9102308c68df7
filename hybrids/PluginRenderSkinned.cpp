/*
 * Gives a placed object its skin, plus extra models that hang on that skin, and keeps them in step
 * with the object's placement and on/off switch. Init builds the meshes from the seed and passes
 * on their settings; Tweak changes them while they live and DeInit removes them. The main plugin
 * does step work: it sends the owner's scaled matrix to the skin, then moves the blob shadow. The
 * other two look up that plugin's skin when they are given a model, so it has to exist first. The
 * hidden flags hold the wanted state, apart from the object being off.
 */
#include "hybrids/PluginRenderSkinned.h"

#include <cstring>

#include "foundation/loop/Clocks.h"
#include "foundation/memory/SdbmHash.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/detail/TweakValue.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace
{

using HybridDetail::TweakWord;

// Added to the origin's height: an object standing at 2.0 has its blob at 2.1.
constexpr f32 kBlobProbe = 0.1f;

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

cModelSkinManager& Skins()
{
    return *cModelSkinManager::GetSingleton();
}

bool IsSet(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

// A Tweak's identifier, copied out of bytes that may lie anywhere.
ResourceIdentifier TweakIdentifier(const void* value)
{
    ResourceIdentifier id;
    std::memcpy(static_cast<void*>(&id), value, sizeof(id));
    return id;
}

// A subordinate of the model on the skin of the object's skinned render
// plugin, under the object's node; nothing without that plugin or its skin.
void SetSubordinate(Hybrid* object, SkinnedMeshSubordinate& mesh, const ResourceIdentifier* id)
{
    // The main skin is looked up at the moment of the call and nothing is tried again later: a
    // subordinate set before the main plugin has its skin stays without a model until the next
    // SetMeshResource.
    auto* main =
        static_cast<PluginRenderSkinned*>(gHybridManager.GetpPlugin(object, PluginRenderSkinned::kEnum));
    if (id == nullptr || main == nullptr || main->mSkinnedMesh.m_pSkin == nullptr)
        return;
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*object, 0, node, sizeof(node));
    mesh.SetResource(*main->mSkinnedMesh.m_pSkin, *id, node);
}

} // namespace

// ---- PluginRenderSkinned ---------------------------------------------------------------------

void PluginRenderSkinned::ReleaseWriter()
{
    if (mpPruvoWriter != nullptr)
        PRUVO::WriterDestroy(mpPruvoWriter, Now());
    // Cleared so that Init, SetShadow, DeInit and the destructor can each call this without
    // destroying one writer twice.
    mpPruvoWriter = nullptr;
}

void PluginRenderSkinned::Init(HybridPluginSeed* seed)
{
    // The blob writer of an earlier Init goes even when the new seed names no model and the rest
    // is skipped.
    ReleaseWriter();
    const auto* s = reinterpret_cast<const PluginSeedRenderSkinned*>(seed);
    if (s == nullptr || s->mMeshName.IsNull())
        return;
    mOldPosition = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    // The skin has to be made before the settings below are applied; SetShadow, for one, returns
    // early when m_pSkin is null.
    SetMeshResource(&s->mMeshName);
    mSkinnedMesh.SetLightingType(static_cast<long>(s->mLightType));
    mSkinnedMesh.SetSpecularLevel(static_cast<long>(s->mSpecularLevel));
    if (mSkinnedMesh.IsValid())
        mSkinnedMesh.SetWorldFrame(mpHybrid->mPosition);
    mSkinnedMesh.SetRigidAnimation(s->mRigidFlag != 0);
    mHidden = s->mHidden != 0;
    mHybridOff = mpHybrid->IsOff();
    mSkinnedMesh.SetHidden(mHidden);
    mScale = 1.0f;
    if (IsSet(s->mClipNode))
    {
        mSkinnedMesh.SetClipNode(s->mClipNode);
        // The animation plugin takes the clip node as a hash where the mesh takes its name, so
        // both are told. An object without that plugin skips this.
        if (auto* animate =
                static_cast<PluginAnimate*>(gHybridManager.GetpPlugin(mpHybrid, PluginAnimate::kEnum)))
            animate->SetClipNode(PELK::Common::HashString_SDBM(s->mClipNode));
    }
    if (IsSet(s->mLightNode))
        mSkinnedMesh.SetLightNode(s->mLightNode);
    SetShadow(s->mShadow);
    mSkinnedMesh.SetWorldIndex(static_cast<long>(s->mWorldIndex));
}

void PluginRenderSkinned::DeInit()
{
    ReleaseWriter();
    mSkinnedMesh.RemoveResource();
}

void PluginRenderSkinned::SetMeshResource(const ResourceIdentifier* id)
{
    if (id == nullptr)
        return;
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*mpHybrid, 0, node, sizeof(node));
    mSkinnedMesh.SetResource(*id, node);
}

void PluginRenderSkinned::SetShadow(u32 type)
{
    // A type from data that names no shadow kind draws none.
    mShadowType = type <= SHADOW_SQUARE ? type : SHADOW_NONE;
    cModelSkin* skin = mSkinnedMesh.m_pSkin;
    if (skin == nullptr)
        return;
    Skins().SetShadowType(skin, static_cast<cModelSkinManager::eShadowType>(mShadowType));
    // Other types need no locator. A writer left from an earlier fast blob may remain, but the
    // step no longer writes to it.
    if (mShadowType != SHADOW_FAST_BLOB)
        return;
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*mpHybrid, 0, node, sizeof(node));
    // The old writer goes before its successor is made for the same node and name, so this plugin
    // holds one blob writer at a time.
    ReleaseWriter();
    mpPruvoWriter = PRUVO::WriterCreate(nullptr, node, "shadowLoc", "cMatrix", Now(), 64, true, false);
    // The skin is pointed at the node and name the writer above was created with. The two must
    // match, or the blob would not follow what the step writes.
    Skins().SetShadowLocator(skin, node, "shadowLoc", Now());
}

void PluginRenderSkinned::UpdateWorldFrame()
{
    const cMatrix& owner = mpHybrid->mPosition;
    // Starting from a copy keeps the translation as it is; just the three axes are scaled. With
    // mScale 2, an xa of (1, 0, 0) becomes (2, 0, 0) while a wa of (5, 0, 3) stays, so the object
    // grows about its own origin.
    cMatrix frame = owner;
    frame.xa = cVector(owner.xa.x * mScale, owner.xa.y * mScale, owner.xa.z * mScale, 0.0f);
    frame.ya = cVector(owner.ya.x * mScale, owner.ya.y * mScale, owner.ya.z * mScale, 0.0f);
    frame.za = cVector(owner.za.x * mScale, owner.za.y * mScale, owner.za.z * mScale, 0.0f);
    if (mSkinnedMesh.IsValid())
        mSkinnedMesh.SetWorldFrame(frame);
}

void PluginRenderSkinned::SimUpdate(const cTime&)
{
    // Sent on each step whether or not the object moved, so a new mScale shows at the next step
    // without further calls.
    UpdateWorldFrame();
    if (mShadowType == SHADOW_FAST_BLOB)
        ProcessFastBlobRayCast();
}

void PluginRenderSkinned::ProcessFastBlobRayCast()
{
    const cVector& origin = mpHybrid->mPosition.wa;
    mOldPosition = cVector(origin.x, origin.y + kBlobProbe, origin.z, origin.w);
    // quirk: no ray is cast; the hit lies at the probe's start (fraction 0).
    const f32 fraction = 0.0f;
    cMatrix locator;
    // Identity axes keep the blob level and unscaled whatever the object's tilt or mScale; the
    // position is all it takes from the owner.
    locator.BuildIdentity();
    locator.SetTrans(mOldPosition.x, mOldPosition.y, mOldPosition.z);
    PRUVO::WriterUpdate(mpPruvoWriter, &locator, Now());
    // With fraction 0 this is 2, which the clamp below brings to 1. The formula holds full
    // strength up to a fraction of 0.5 and then falls: 0.75 would give 0.5.
    const f32 level = 2.0f * (1.0f - fraction);
    if (cModelSkin* skin = mSkinnedMesh.m_pSkin)
        Skins().SetShadowLevel(skin, level < 1.0f ? level : 1.0f);
}

void PluginRenderSkinned::SetHiddenFlag(bool hidden)
{
    // Recorded even while the object is off, when the skin has to stay hidden; HybridTurnedOn
    // applies it later.
    mHidden = hidden;
    if (!mHybridOff)
        mSkinnedMesh.SetHidden(mHidden);
}

void PluginRenderSkinned::HybridTurnedOff()
{
    // mHidden is left alone, so turning on again restores the wanted state instead of showing a
    // skin that was meant to be hidden.
    mSkinnedMesh.SetHidden(true);
    mHybridOff = true;
}

void PluginRenderSkinned::HybridTurnedOn()
{
    mHybridOff = false;
    mSkinnedMesh.SetHidden(mHidden);
}

void PluginRenderSkinned::Tweak(u32 attribute, const void* value)
{
    if (value == nullptr)
        return;
    // The codes have gaps: 2, 3, 5 and those above 9 change nothing.
    switch (attribute)
    {
    case 0:
    {
        mSkinnedMesh.RemoveResource();
        const ResourceIdentifier id = TweakIdentifier(value);
        SetMeshResource(&id);
        break;
    }
    case 1:
        mSkinnedMesh.SetRigidAnimation(TweakWord(value) != 0);
        break;
    case 4:
        mSkinnedMesh.SetLightingType(static_cast<long>(TweakWord(value)));
        break;
    case 6:
        SetHiddenFlag(TweakWord(value) != 0);
        break;
    case 7:
        SetShadow(TweakWord(value));
        break;
    case 8:
        mSkinnedMesh.SetWorldIndex(static_cast<long>(TweakWord(value)));
        break;
    case 9:
        mSkinnedMesh.SetSpecularLevel(static_cast<long>(TweakWord(value)));
        break;
    default:
        break;
    }
}

// ---- PluginRenderSkinnedSubordinate ----------------------------------------------------------

void PluginRenderSkinnedSubordinate::SetMeshResource(const ResourceIdentifier* id)
{
    SetSubordinate(mpHybrid, mSkinnedMeshSubordinateMain, id);
}

void PluginRenderSkinnedSubordinate::Init(HybridPluginSeed* seed)
{
    const auto* s = reinterpret_cast<const PluginSeedRenderSkinnedSubordinate*>(seed);
    if (s == nullptr)
        return;
    if (!s->mMeshName.IsNull())
        SetMeshResource(&s->mMeshName);
    // One seed flag starts both meshes alike. This runs even when the seed names no model, so the
    // flags match the seed in either case.
    mMainHidden = mAlternateHidden = s->mHidden != 0;
    mHybridOff = mpHybrid->IsOff();
    mSkinnedMeshSubordinateMain.SetHidden(mMainHidden);
    mSkinnedMeshSubordinateAlternate.SetHidden(mAlternateHidden);
}

void PluginRenderSkinnedSubordinate::DeInit()
{
    mSkinnedMeshSubordinateMain.RemoveResource();
    mSkinnedMeshSubordinateAlternate.RemoveResource();
}

void PluginRenderSkinnedSubordinate::HybridTurnedOff()
{
    mSkinnedMeshSubordinateMain.SetHidden(true);
    mSkinnedMeshSubordinateAlternate.SetHidden(true);
    mHybridOff = true;
}

void PluginRenderSkinnedSubordinate::HybridTurnedOn()
{
    mHybridOff = false;
    mSkinnedMeshSubordinateMain.SetHidden(mMainHidden);
    mSkinnedMeshSubordinateAlternate.SetHidden(mAlternateHidden);
}

SkinnedMeshSubordinate* PluginRenderSkinnedSubordinate::GetVisibleMesh()
{
    // Goes by the wanted flags and not by mHybridOff, so an object that is off can still report a
    // mesh. A main mesh that is shown but not yet loaded falls through to the alternate.
    if (!mMainHidden && mSkinnedMeshSubordinateMain.IsLoaded())
        return &mSkinnedMeshSubordinateMain;
    if (!mAlternateHidden && mSkinnedMeshSubordinateAlternate.IsLoaded())
        return &mSkinnedMeshSubordinateAlternate;
    return nullptr;
}

void PluginRenderSkinnedSubordinate::Tweak(u32 attribute, const void* value)
{
    if (attribute != 0 || value == nullptr)
        return;
    // Removed before the lookup of the main skin: if that finds none, the object ends up with no
    // main mesh, not with the old one.
    mSkinnedMeshSubordinateMain.RemoveResource();
    const ResourceIdentifier id = TweakIdentifier(value);
    SetMeshResource(&id);
}

// ---- PluginRenderSkinnedSubordinateSimple ----------------------------------------------------

void PluginRenderSkinnedSubordinateSimple::SetMeshResource(const ResourceIdentifier* id)
{
    SetSubordinate(mpHybrid, mSkinnedMeshSubordinate, id);
}

void PluginRenderSkinnedSubordinateSimple::Init(HybridPluginSeed* seed)
{
    // The seed layout is shared with PluginRenderSkinnedSubordinate, so a change to it affects
    // both plugins.
    const auto* s = reinterpret_cast<const PluginSeedRenderSkinnedSubordinate*>(seed);
    if (s == nullptr)
        return;
    if (!s->mMeshName.IsNull())
        SetMeshResource(&s->mMeshName);
    mHidden = s->mHidden != 0;
    mHybridOff = mpHybrid->IsOff();
    mSkinnedMeshSubordinate.SetHidden(mHidden);
}

void PluginRenderSkinnedSubordinateSimple::DeInit()
{
    mSkinnedMeshSubordinate.RemoveResource();
}

void PluginRenderSkinnedSubordinateSimple::HybridTurnedOff()
{
    // Hides the mesh directly and leaves mHidden as it was, for HybridTurnedOn to apply.
    mSkinnedMeshSubordinate.SetHidden(true);
    mHybridOff = true;
}

void PluginRenderSkinnedSubordinateSimple::HybridTurnedOn()
{
    mHybridOff = false;
    mSkinnedMeshSubordinate.SetHidden(mHidden);
}

void PluginRenderSkinnedSubordinateSimple::Tweak(u32 attribute, const void* value)
{
    // Code 0, the model, is the one attribute handled; a null value leaves the present model in
    // place.
    if (attribute != 0 || value == nullptr)
        return;
    mSkinnedMeshSubordinate.RemoveResource();
    const ResourceIdentifier id = TweakIdentifier(value);
    SetMeshResource(&id);
}
