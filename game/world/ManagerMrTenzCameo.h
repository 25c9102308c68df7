// The settings of the host character's cameo scenes: whether they are skipped
// and whether its tutorial cameos apply. Created with the game's own services;
// Initialize sets the sequences not skipped. The tutorial setting is the current
// profile's, kept by the game shell. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"
#include "rules/PresenterHostCameo.h"

namespace Tenz
{
class cTQGameState;
}

namespace Entities
{

class ManagerMrTenzCameo final : public BasicSingleton<ManagerMrTenzCameo>, public Tenz::iTQPresenterHostCameo
{
public:
    static constexpr u32 kNoCameoEntity = 0xffffffffu;

    ManagerMrTenzCameo() : BasicSingleton<ManagerMrTenzCameo>(this) {}

    void Initialize() { m_SkipMrTenzSequences = false; }
    // The live game whose current player the tutorial mode is asked for (not
    // owned; none: no live game).
    void Bind(const Tenz::cTQGameState* liveGame) { m_pLiveGame = liveGame; }

    [[nodiscard]] bool GetSkipMrTenzSequences() const override { return m_SkipMrTenzSequences; }
    void SetSkipMrTenzSequences(bool skip) { m_SkipMrTenzSequences = skip; }
    // False with the "notutorial" option, without a live game, or while the
    // live game's current player is a computer; else the profile's setting.
    [[nodiscard]] bool GetMrTenzTutorialMode(s32 player) const override;
    void SetMrTenzTutorialMode(s32 player, bool on) override;
    void SetMrTenzTutorialMode_Options(bool on);
    [[nodiscard]] bool IsTutorialEnabled() const override;

    bool m_SkipMrTenzSequences = false;
    bool m_InIntroRoll = false;
    bool m_InEndgameRoll = false;
    u32 mCurrentCameoEntity = kNoCameoEntity;

private:
    const Tenz::cTQGameState* m_pLiveGame = nullptr;
};

} // namespace Entities
