// A renderer for the animated-material slots that makes nothing: every
// operation answers nothing or zero. Tests derive from it and override what
// they watch.
#pragma once

#include "effects/Vraners/Vraner.h"

// InstanceGetValue has two overloads, and a derived class that overrides one of them hides the
// other for calls made through the derived type. Calls through iVraner still reach both.
class NullVranerRenderer : public iVraner
{
public:
    u32 MaterialRegister(u32, const cVranerMaterialSettings*, const char*, s32, s32, u32, f32, u32,
                         const char*) override
    {
        return 0;
    }
    void MaterialUnRegister(u32) override {}
    // Both references are left as the caller set them, so a handle passed in survives the call.
    void MaterialPostRegister(u32&, u32&, u8) override {}
    // The output value is not written; the false result is all the caller gets.
    bool FogBuild(void*, u32&) override { return false; }
    void SetMipMapBias(u32, f32) override {}
    void SetAlphaTestValue(u32, u8) override {}
    u32 TextureRegister(const char*, const cVranerMaterialSettings*, bool) override { return 0; }
    void TextureUnRegister(u32) override {}
    void TextureBind(u32, const cVranerMaterialSettings*) override {}
    bool IsInstance(void*, const cVranerBindGroup*) override { return false; }
    u32 InstanceGetValue(void*, const cTime&) override { return 0; }
    bool InstanceGetValue(void*, const cTime&, void*) override { return false; }
    void* UVMatrixRegister(void*, const cVranerBindGroup*, const cVranerBinding*) override { return nullptr; }
    void UVMatrixUnRegister(void*) override {}
    // The matrix is purely an output, so it is filled with the identity: a caller that uses it
    // without asking whether a reader exists gets an unchanged UV transform instead of unset
    // values.
    void GetUVMatrix(void*, cMatrix& m) override { m.BuildIdentity(); }
    void* LocatorRegister(void*, const cVranerBindGroup*, const cVranerBinding*) override { return nullptr; }
    void LocatorUnRegister(void*) override {}
    void* InstanceRegister(void*, const char*, const char*) override { return nullptr; }
    void InstanceUnRegister(void*) override {}
    void* InstanceTemplateRegister(const cVranerBindGroup*) override { return nullptr; }
    void InstanceTemplateUnRegister(void*) override {}
};
