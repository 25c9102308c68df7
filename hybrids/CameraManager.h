// The camera system's managers.
//
// CameraManager: a module and message handler with its camera director, two
// render cameras, three camera references and a far clip plane of 7000.
// Initialise sets up its shot table and director; Clean resets them for a new
// level. GameCameraManager: the board game's camera lists, made and dropped
// with the level services. Shots, shakes and the director come with the camera
// system; until then no camera is active. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

class CameraManager final : public iModule, public QXS::CEventHandler, public BasicSingleton<CameraManager>
{
public:
    static constexpr f32 kDefaultFarClip = 7000.0f;

    CameraManager() : BasicSingleton<CameraManager>(this) {}

    const char* GetpModuleName() const override { return "CameraManager"; }
    void HandleEvents(QXS::CMsg& msg) override;

    void Initialise();
    void Clean();

    f32 GetFarClip() const { return m_FarClip; }
    bool IsInitialised() const { return m_bInitialised; }
    u32 GetCleanCount() const { return m_CleanCount; }

private:
    f32 m_FarClip = kDefaultFarClip;
    s32 m_CurrentShot = -1;
    bool m_bInitialised = false;
    u32 m_CleanCount = 0;
};

class GameCameraManager final : public BasicSingleton<GameCameraManager>
{
public:
    static constexpr u32 kListCount = 3;

    GameCameraManager() : BasicSingleton<GameCameraManager>(this) {}

    // Empties the three camera lists.
    void Initialise();
    void Deinitialise() {}
    u32 GetCameraCount(u32 list) const { return list < kListCount ? m_Counts[list] : 0; }

private:
    u32 m_Counts[kListCount] = {};
};
