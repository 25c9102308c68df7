#include "shadercore/Screen.h"

#include "platform/sc/SC.h"
#include "platform/vi/VI.h"
#include "shadercore/Scene.h"

f32 Screen::m_TVSystemRefreshRate = 59.94f;
u16 Screen::current_ScreenWidth = 0;
u16 Screen::current_ScreenHeight = 0;
s32 Screen::m_TVAspectType = 0;
Screen::eTvSystemType Screen::m_TVSystem = Screen::eTVSYSTEM_NTSC;
void* Screen::s_pFrameBuffers[2] = {};

bool Screen::Open(unsigned long width, unsigned long height, unsigned long, unsigned long,
                  eTvSystemType tvSystem, bool, bool, short, bool, Jx::Allocator::ITaggedAllocator* allocator)
{
    if (allocator == nullptr || IsOpen() || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
    {
        return false;
    }
    const u32 frameBytes = static_cast<u32>(width * height * 2);
    void* first = allocator->Alloc(frameBytes, "Screen::FrameBuffer", 0, 32, 0);
    void* second = first ? allocator->Alloc(frameBytes, "Screen::FrameBuffer", 0, 32, 0) : nullptr;
    if (second == nullptr)
    {
        if (first)
        {
            allocator->Free(first, frameBytes);
        }
        return false;
    }
    s_pFrameBuffers[0] = first;
    s_pFrameBuffers[1] = second;
    m_TVSystem = tvSystem;
    m_TVAspectType = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 1 : 0;
    GXRenderModeObj mode = tvSystem == eTVSYSTEM_PAL ? GXPal528Int : GXNtsc480Int;
    mode.fbWidth = static_cast<u16>(width);
    mode.efbHeight = static_cast<u16>(height);
    mode.xfbHeight = static_cast<u16>(height);
    VIConfigure(&mode);
    m_TVSystemRefreshRate = VIGetRefreshRate();
    current_ScreenWidth = static_cast<u16>(width);
    current_ScreenHeight = static_cast<u16>(height);
    Scene::init = true;
    return true;
}
