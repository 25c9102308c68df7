// The model instance manager: a static render module that owns the placed,
// non-skinned models of the world. Its render waits for the fog-map renderer:
// until that has run in the pass it answers eCALL_DEFER. The movie player
// disables it while a movie plays (mIsModuleDisabled and
// ModuleEnableStateChanged).
//
// Until models load and draw, an instance is a record of what its callers set
// (locators, colour, lighting, shadow, layer, fade, visibility) and nothing is
// drawn. While recording (StartRecording) every call is also kept in the order
// made (GetCalls), the way the instances' users are checked; a setter given a
// null instance changes nothing but is still noted. Main thread only.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include <vector>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "streaming/PloskFileIdentifier.h"

class cModelInstance;

// One call made to the model managers: its name, the instance or prop it
// named (null included), and its argument where it has one.
struct sModelCall
{
    const char* mpName = nullptr;
    const void* mpTarget = nullptr;
    u32 mWord = 0;
    f32 mLevel = 0.0f;
    const char* mpGroup = nullptr;
};

class cModelInstanceManager final : public iModule
{
public:
    enum eLightingType : u32
    {
        eNONE = 0,
        eFLAT = 1,
        eLIT = 2,
        eFX_LIT = 3,
    };
    enum eShadowType : u32
    {
        eNOSHADOW = 0,
        eQBLOB = 1,
        eBLOB = 2,
        ePROJECTED = 3,
        eQSQUARE = 4,
        eSQUARE = 5,
        eQPROJECTEDBLOB = 6,
        ePROJECTEDGEOM = 7,
    };
    enum eAttachType : u32
    {
        eUNATTACHED = 0,
        eATTACH_XZ = 1,
        eATTACH_XYZ = 2,
        eATTACH_MATRIX = 3,
        eATTACH_SPRITE = 4,
        eATTACH_ROTATING_SPRITE = 5,
    };

    static cModelInstanceManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelInstanceManager"; }
    eCallResult Render(sRenderView& view, const cTime& time) override;

    // apModelName points at the model's 16-byte resource identifier, whose
    // first (big-endian) word is the model file's name hash. Null for a null
    // name hash.
    cModelInstance* Create(const char* apModelName, long aBaseLayer, eAttachType aMode);
    void Destroy(cModelInstance* apIns);

    void SetLocator(cModelInstance* apIns, const cMatrix& aMat);
    void SetShadowLocator(cModelInstance* apIns, const cMatrix& aMat);
    void SetRGBA(cModelInstance* apIns, u32 aRGBA);
    void SetSpecularLevel(cModelInstance* apIns, u32 aLevel);
    void SetFadeLevel(cModelInstance* apIns, f32 aLevel);
    void SetLightSet(cModelInstance* apIns, u32 aLightSet);
    void SetWorldIndex(cModelInstance* apIns, u32 aWorld);
    void SetShadowReceive(cModelInstance* apIns, bool aReceive);
    void SetShadowLevel(cModelInstance* apIns, f32 aLevel);
    void SetLightingType(cModelInstance* apIns, eLightingType aType);
    void SetShadowType(cModelInstance* apIns, eShadowType aType);
    void SetAttachMode(cModelInstance* apIns, eAttachType aMode);
    // The layer of the group's engine layers the instance draws in; answers
    // the layer.
    long SetBaseLayer(cModelInstance* apIns, const char* apGroupName, long aBaseLayer);
    void SetShadowMaterial(cModelInstance* apIns, short aMaterial, const cVector& aOffset,
                           const cVector& aScale);
    void SetFadeEnable(cModelInstance* apIns, bool aOn);
    void SetHiddenFlag(cModelInstance* apIns, unsigned long aBits);

    // The instances alive now.
    [[nodiscard]] u32 GetInstanceCount() const { return mInstanceCount; }
    // Forgets the calls kept so far and keeps every later one until
    // StopRecording.
    void StartRecording()
    {
        mCalls.clear();
        mRecording = true;
    }
    void StopRecording() { mRecording = false; }
    [[nodiscard]] const std::vector<sModelCall>& GetCalls() const { return mCalls; }

private:
    cModelInstanceManager() = default;
    void Note(const char* name, const void* target, u32 word = 0, f32 level = 0.0f,
              const char* group = nullptr);
    // Notes the call and sets the instance's field.
    template <class T>
    void Set(T cModelInstance::*field, cModelInstance* ins, const T& value, const char* name, u32 word = 0,
             f32 level = 0.0f);

    static cModelInstanceManager s_Singleton;
    u32 mInstanceCount = 0;
    bool mRecording = false;
    std::vector<sModelCall> mCalls;
};

class cModelInstance
{
public:
    cMatrix mLocator;
    cMatrix mShadowLocator;
    cModelInstanceManager::eLightingType mLightingType = cModelInstanceManager::eNONE;
    cModelInstanceManager::eShadowType mShadowType = cModelInstanceManager::eNOSHADOW;
    cModelInstanceManager::eAttachType mAttachMode = cModelInstanceManager::eUNATTACHED;
    u32 mSpecularLevel = 1;
    u32 mRGBA = 0x80808080u;
    u32 mWorldIndex = 0;
    f32 mFadeLevel = 0.0f;
    f32 mShadowLevel = 1.0f;
    u32 mLightSet = 0;
    bool mShadowReceive = false;
    bool mFadeEnable = false;
    short mShadowMaterial = 0;
    cVector mShadowOffset;
    cVector mShadowScale;
    u16 mHiddenFlag = 0;
    const char* mpGroupName = nullptr;
    long mBaseLayer = 0;
    // The file the instance shows.
    cPloskFileIdentifier mFileId;
};
