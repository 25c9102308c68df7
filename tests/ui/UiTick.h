// Drives the screens' open and close steps in tests: the UI tick, and the
// report a screen's movie makes once it has loaded.
#pragma once

#include "ui/KyvScreen.h"
#include "ui/KyvTick.h"
#include "ui/KyvUiHost.h"

namespace UiTest
{

inline void UiTick()
{
    static_cast<void>(QXS::SendMsg(Mirel::Kyv::KyvTickMessage()));
}

// One tick loads the movie, its report lets the screen show on the next.
inline void LoadAndShow(const char* path)
{
    UiTick();
    static_cast<void>(Mirel::Kyv::KyvScreen::OnLoadComplete(path));
    UiTick();
}

// A row whose container the tools' host has: it opens at the host's next
// update, its movie loads on level `path` and the screen shows.
inline void OpenThroughHost(const char* path)
{
    Mirel::Kyv::KyvUiHost::Update(33);
    LoadAndShow(path);
    for (int i = 0; i < 2; ++i)
        Mirel::Kyv::KyvUiHost::Update(33);
}

} // namespace UiTest
