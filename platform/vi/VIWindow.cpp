// The window: one thread makes every SDL call; the retrace hands it pictures.
#include "platform/vi/detail/VIWindow.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "platform/os/OSHost.h"
#include "platform/os/OSReset.h"
#include "platform/vi/VI.h"

#ifdef TENURA_HAVE_SDL
#include <SDL.h>
#endif

namespace
{
std::atomic<u32> s_Shown{0};
std::atomic<bool> s_bOpen{false};

#ifdef TENURA_HAVE_SDL
struct Mailbox
{
    std::mutex mLock;
    u8* mRgb = nullptr; // the newest picture, host memory
    u32 mCapacity = 0;
    u32 mWidth = 0, mHeight = 0;
    bool mbWide = false;
    bool mbNew = false;
};
alignas(Mailbox) unsigned char s_MailboxStorage[sizeof(Mailbox)];
Mailbox& s_Mailbox = *new (s_MailboxStorage) Mailbox(); // lives for the process
std::atomic<bool> s_bStarted{false};
std::atomic<bool> s_bFailed{false};

void WindowThread()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        s_bFailed.store(true);
        return;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    u32 texW = 0, texH = 0;
    u8* rgb = nullptr;
    u32 capacity = 0;
    for (;;)
    {
        SDL_Event e;
        while (SDL_WaitEventTimeout(&e, 5))
        {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            {
                OSPressPowerButton();
            }
        }
        u32 w = 0, h = 0;
        bool wide = false;
        {
            std::lock_guard<std::mutex> lock(s_Mailbox.mLock);
            if (!s_Mailbox.mbNew)
            {
                continue;
            }
            w = s_Mailbox.mWidth;
            h = s_Mailbox.mHeight;
            wide = s_Mailbox.mbWide;
            if (capacity < w * h * 3)
            {
                std::free(rgb);
                rgb = static_cast<u8*>(std::malloc(w * h * 3));
                capacity = rgb ? w * h * 3 : 0;
            }
            if (rgb != nullptr)
            {
                std::memcpy(rgb, s_Mailbox.mRgb, w * h * 3);
            }
            s_Mailbox.mbNew = false;
        }
        if (rgb == nullptr)
        {
            continue;
        }
        const int shownW = static_cast<int>(wide ? h * 16 / 9 : h * 4 / 3);
        if (window == nullptr)
        {
            window = SDL_CreateWindow("tenura", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shownW,
                                      static_cast<int>(h), SDL_WINDOW_RESIZABLE);
            renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
            if (renderer == nullptr)
            {
                s_bFailed.store(true);
                return;
            }
            SDL_RenderSetLogicalSize(renderer, shownW, static_cast<int>(h));
            s_bOpen.store(true);
        }
        if (texture == nullptr || texW != w || texH != h)
        {
            if (texture != nullptr)
            {
                SDL_DestroyTexture(texture);
            }
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        static_cast<int>(w), static_cast<int>(h));
            texW = w;
            texH = h;
        }
        if (texture != nullptr)
        {
            SDL_UpdateTexture(texture, nullptr, rgb, static_cast<int>(w * 3));
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            s_Shown.fetch_add(1);
        }
    }
}

bool DisplayThere()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    {
        const char* v = OSGetHostSetting(name);
        if (v != nullptr && *v != '\0')
        {
            return true;
        }
    }
    return false;
}
#endif
} // namespace

namespace VIDetail
{
void ShowInWindow(const u8* picture, u32 width, u32 height, bool wide)
{
#ifdef TENURA_HAVE_SDL
    if (s_bFailed.load() || !DisplayThere())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_Mailbox.mLock);
        const u32 bytes = width * height * 3;
        if (s_Mailbox.mCapacity < bytes)
        {
            std::free(s_Mailbox.mRgb);
            s_Mailbox.mRgb = static_cast<u8*>(std::malloc(bytes));
            s_Mailbox.mCapacity = s_Mailbox.mRgb ? bytes : 0;
            if (s_Mailbox.mRgb == nullptr)
            {
                return;
            }
        }
        ToRgb(picture, width, height, s_Mailbox.mRgb);
        s_Mailbox.mWidth = width;
        s_Mailbox.mHeight = height;
        s_Mailbox.mbWide = wide;
        s_Mailbox.mbNew = true;
    }
    if (!s_bStarted.exchange(true))
    {
        std::thread(&WindowThread).detach();
    }
#else
    (void)picture;
    (void)width;
    (void)height;
    (void)wide;
#endif
}
} // namespace VIDetail

bool VIHostHasWindow()
{
    return s_bOpen.load();
}

u32 VIHostWindowFrames()
{
    return s_Shown.load();
}
