// A screen as the movie scripts see it: an extension object registered under
// the screen's name while the movie runtime runs, whose methods drive the
// screen's flow ("CloseAndOpen", "Close", "Back", "HasPredecessor",
// "SetPredecessor", "LoadComplete", and "OpenChild", which does nothing).
//
// The screens themselves outlive the runtime (they are made once, before it
// starts, and kept across its restarts), so each is reached through one of
// these objects, made when the runtime starts and gone with it. A script value
// names a screen only when it is one of these objects; anything else is no
// screen. Main thread only.
#pragma once

#include "uiruntime/SDK/KyvExtObject.h"

namespace Mirel::Kyv
{

class KyvScreen;

class KyvScreenObject final : public KyvExtObject
{
public:
    static constexpr long kMethods = 7;

    explicit KyvScreenObject(KyvScreen& screen);
    ~KyvScreenObject() override;

    const char* GetName() override;
    void Initialize() override;

    // The screen value names, or null when it names none.
    [[nodiscard]] static KyvScreen* ScreenOf(const KyvValue* value);
    // One object for every listed screen with a name, registered with the
    // running runtime; the count registered.
    static u32 RegisterScreenObjects();
    // The objects alive (registered and not yet taken by the runtime's stop).
    [[nodiscard]] static u32 GetObjectCount();
    // The screen is going: its objects name no screen from now on.
    static void Forget(const KyvScreen* screen);

    KyvScreen* m_pScreen;
};

} // namespace Mirel::Kyv
