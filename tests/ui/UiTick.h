// Drives the screens' open and close steps in tests: the UI tick, and the
// report a screen's movie makes once it has loaded.
#pragma once

#include "ui/KyvScreen.h"
#include "ui/KyvTick.h"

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

} // namespace UiTest
