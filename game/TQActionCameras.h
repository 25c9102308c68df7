// What the scene actions ask of the board's camera paths: a path through
// named placed cameras (cleared, filled, with a blend time), an animated
// camera path built from an animation file at a playback speed, and an
// orbiting camera stopped on request. Until the board's cameras step these
// each frame, an action's path only keeps what the action set, so that a
// caller (and a test) reads which cameras and animations a presentation
// would show. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

// A path through placed cameras named one by one.
class cTQActionCameraPath
{
public:
    static constexpr u32 kMaxCameras = 40;
    static constexpr u32 kNameChars = 32;

    f32 mBlendTime = 1.0f;

    // No cameras; the blend time of a new path.
    void Clear();
    // Appends a camera by its placed object's name (copied; cut to fit). A
    // path already holding kMaxCameras keeps them.
    void AddCamera(const char* name);
    [[nodiscard]] u32 GetNumCameras() const { return m_NumCameras; }
    // The i-th camera's name, "" outside the path.
    [[nodiscard]] const char* GetCameraName(u32 i) const { return i < m_NumCameras ? m_Names[i] : ""; }

private:
    char m_Names[kMaxCameras][kNameChars] = {};
    u32 m_NumCameras = 0;
};

// A camera path played from an animation file.
class cTQActionAnimCamera
{
public:
    static constexpr u32 kNameChars = 64;

    // Builds the path from the animation (copied; cut to fit) with a starting
    // value and a playback speed; counts the builds.
    void Build(const char* animation, f32 start, f32 speed);
    [[nodiscard]] const char* GetAnimation() const { return m_Animation; }
    [[nodiscard]] f32 GetStart() const { return m_Start; }
    [[nodiscard]] f32 GetSpeed() const { return m_Speed; }
    [[nodiscard]] u32 GetBuilds() const { return m_Builds; }

private:
    char m_Animation[kNameChars] = {};
    f32 m_Start = 0.0f;
    f32 m_Speed = 0.0f;
    u32 m_Builds = 0;
};

// A camera circling the board until it is stopped.
class cTQActionOrbitCamera
{
public:
    bool mStop = false;
};

} // namespace Tenz
