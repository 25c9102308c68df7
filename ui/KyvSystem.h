// The movies' "system" object: the UI tick, the screens' load and sound
// reports, the platform and language questions and one free call into the
// game (CallFunction, through the function the game's UI manager sets).
// Registered with the movie runtime when it starts. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Mirel::Kyv
{

class KyvSystem final : public KyvExtObject
{
public:
    static constexpr long kMethods = 14;

    KyvSystem() : KyvExtObject(kMethods) {}
    const char* GetName() override { return "system"; }
    void Initialize() override;
    // Makes the object and registers it with the running runtime; false when
    // the runtime refuses it or has no memory for it.
    static bool RegisterExtension();

    // The text of the running method's argument index ("" when it has none).
    [[nodiscard]] static JxStringC TextArgument(long index);
    // The locale's language code; "" without a locale.
    [[nodiscard]] static const char* LanguageCode();
    // Whether a language code is one of the two English ones.
    [[nodiscard]] static bool IsEnglish(const char* code);

    // CallFunction's target; null until the game sets it.
    static inline void (*m_KyvCallbackFunction)(s32, s32) = nullptr;
};

} // namespace Mirel::Kyv
