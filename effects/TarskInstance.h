// What game code holds to play an effect: it names an effect file ("LEF"),
// follows the file's loading and unloading as its client, owns the locator,
// scaler and trigger of one effect instance, creates the instance when
// switched on and destroys it when it has finished (Update) or its file goes.
//
// Typical use: Init, SetLef, SetTrigger(1, now), SetLocator, then Update every
// step. Switched on before the file has loaded, the effect is made when it
// arrives and its trigger goes on at the next Update. A full runtime leaves it
// without an effect. Main thread only.
#pragma once

#include "effects/TarskFX.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskAssetHandler.h"

class cTarskInstance final : public cPloskAssetClient
{
public:
    enum : u32
    {
        FLAG_REQUESTED = 0x1, // a client of an asset
        FLAG_ON = 0x2,        // the owner wants the effect on
        FLAG_PLACED = 0x4,    // a locator matrix given since Init
    };

    cTarskInstance() = default;
    // Withdraws the request; the owner gives the effect back (DeInit) first.
    ~cTarskInstance() override;
    cTarskInstance(const cTarskInstance&) = delete;
    cTarskInstance& operator=(const cTarskInstance&) = delete;

    // Gives up whatever it held and starts afresh, filter tag 0.
    void Init();
    // Gives the effect and the request back; the filter tag stays.
    void DeInit();
    // Requests the "LEF" asset of that name hash (or name, which need not
    // outlive the call) instead of any earlier one.
    void SetLef(u32 nameHash);
    void SetLefName(const char* name);

    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Makes the effect with sources from the runtime where missing.
    void EffectInstantiate();
    // Destroys the effect and gives its sources back.
    void EffectDestantiate();
    void EffectDestroy() { EffectDestantiate(); }

    // A trigger is held and it is on.
    [[nodiscard]] bool GetIsOn() const { return mpTrigger != nullptr && mpTrigger->mFlag != 0; }
    // Switched on before its file's first arrival, and the file is still to
    // come. (Once placed, it has had its file; a refused file is loaded.)
    [[nodiscard]] bool IsWaitingForItsFile() const;
    // Made when its file arrived after the switch-on: its trigger is still
    // off and goes on at the next Update.
    [[nodiscard]] bool IsMadeOnArrival() const;
    // On, or switched on and still to start (waiting for its file or made
    // on its arrival): an owner neither ends nor reuses it.
    [[nodiscard]] bool IsOnOrToStart() const
    {
        return GetIsOn() || IsWaitingForItsFile() || IsMadeOnArrival();
    }
    // on 1 switches the effect on (making it when its definition is there),
    // 0 off.
    void SetTrigger(u32 on, const cTime& time);
    // Moves a held locator (both the same; nothing without a locator).
    void SetLocator(const cMatrix& matrix, const cTime& time);
    void Teleport(const cMatrix& matrix, const cTime& time) { SetLocator(matrix, time); }
    // Switches on an effect made while loading and destroys one whose on or
    // off time is over.
    void Update(const cTime& time);

    [[nodiscard]] cTarskEffectInstance* GetEffect() const { return mpEff; }
    [[nodiscard]] cTarskEffectDefinition* GetDefinition() const { return mpDef; }
    [[nodiscard]] cParticleLocator* GetLocator() const { return mpLocator; }
    [[nodiscard]] cParticleScaler* GetScaler() const { return mpScaler; }
    [[nodiscard]] cParticleTrigger* GetTrigger() const { return mpTrigger; }
    [[nodiscard]] u32 GetFlags() const { return mFilterTagFlags & 0xFFFFFFu; }
    [[nodiscard]] u32 GetFilterTag() const { return mFilterTagFlags >> 24; }
    [[nodiscard]] f32 GetDuration() const { return mDuration; }
    [[nodiscard]] f32 GetParticleDuration() const { return mParticleDuration; }

private:
    void Request(const cPloskFileIdentifier& id);
    void Withdraw();
    void SetFlags(u32 flags) { mFilterTagFlags |= flags; }
    void ClearFlags(u32 flags) { mFilterTagFlags &= ~flags; }

    cTarskEffectInstance* mpEff = nullptr;
    cTarskEffectDefinition* mpDef = nullptr;
    cParticleLocator* mpLocator = nullptr;
    cParticleTrigger* mpTrigger = nullptr;
    cParticleScaler* mpScaler = nullptr;
    u32 mFilterTagFlags = 0; // filter tag in the top 8 bits, flags below
    f32 mDuration = 0.0f;
    f32 mParticleDuration = 0.0f;
};

// The loaders of the two effect asset types: each turns a loaded file into a
// definition and stores the definition's address (0 when refused) in the
// file's first word, and unloads it again.
class cTarskEffectHandler : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;
};

class cTarskLebHandler final : public cTarskEffectHandler
{
public:
    static cTarskLebHandler mSingleton;
};

class cTarskLefHandler final : public cTarskEffectHandler
{
public:
    static cTarskLefHandler mSingleton;
};
