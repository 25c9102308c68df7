// The prop manager: a static render module for models whose locator, shadow
// locator and hidden word come from render-data bridge variables instead of
// calls. A prop binds real bridge readers to the variables it is told of; its
// model instance is the instance manager's.
//
// Until models draw, the props are records of what their callers set. While
// recording (StartRecording) every call is also kept in the order made
// (GetCalls, GetBindings), the way the props' users are checked; an operation
// given a null prop changes nothing but is still noted. Main thread only.
// Its module name finds its place in start-up's name order, which gives
// the framework's call order at pre-initialisation.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"
#include "renderframework/ModelInstanceManager.h"

class cPruvoReader;

class cModelProp
{
public:
    cPruvoReader* mpLocatorReader = nullptr;
    cPruvoReader* mpShadowLocatorReader = nullptr;
    cPruvoReader* mpHiddenReader = nullptr;
    cModelInstance* mpInstance = nullptr;
};

// One binding of a prop to a bridge variable.
struct sModelBinding
{
    const char* mpName = nullptr;
    const cModelProp* mpProp = nullptr;
    std::string mNode;
    std::string mElement;
};

class cModelPropManager final : public iModule
{
public:
    static cModelPropManager* GetSingleton();

    const char* GetpModuleName() const override { return "ModelPropManager"; }

    // apModelName as cModelInstanceManager::Create takes it; aMode is the
    // instance's attach type.
    cModelProp* Create(const char* apModelName, long aMode);
    void Destroy(cModelProp* apProp);
    void SetLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                    const cTime& aTime);
    void SetShadowLocator(cModelProp* apProp, const char* apNodeName, const char* apElementName,
                          const cTime& aTime);
    void SetHidden(cModelProp* apProp, const char* apNodeName, const char* apElementName, const cTime& aTime);
    void SetLightingType(cModelProp* apProp, cModelInstanceManager::eLightingType aType);
    void SetSpecularLevel(cModelProp* apProp, u32 aLevel);
    void SetWorldIndex(cModelProp* apProp, u32 aWorld);
    void SetShadowLevel(cModelProp* apProp, f32 aLevel);
    void SetShadowType(cModelProp* apProp, cModelInstanceManager::eShadowType aType);
    cModelInstance* GetModelInstance(const cModelProp* apProp) const;

    // The props alive now.
    [[nodiscard]] u32 GetPropCount() const { return mPropCount; }
    [[nodiscard]] const std::vector<sModelCall>& GetCalls() const { return mCalls; }
    [[nodiscard]] const std::vector<sModelBinding>& GetBindings() const { return mBindings; }
    // Forgets the calls kept so far and keeps every later one until
    // StopRecording.
    void StartRecording()
    {
        mCalls.clear();
        mBindings.clear();
        mRecording = true;
    }
    void StopRecording() { mRecording = false; }

private:
    cModelPropManager() = default;
    void Note(const char* name, const void* target, u32 word = 0, f32 level = 0.0f);
    void Bind(const char* name, cModelProp* prop, cPruvoReader* cModelProp::*reader, const char* node,
              const char* element, const char* type, const cTime& time);

    static cModelPropManager s_Singleton;
    u32 mPropCount = 0;
    bool mRecording = false;
    std::vector<sModelCall> mCalls;
    std::vector<sModelBinding> mBindings;
};
