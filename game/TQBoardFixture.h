// The board's entities where no board world gives them (the table, tests, a
// program whose disc holds no board level yet): the twelve dice
// "Tenura_Die1_Rev" to "Tenura_Die12_Rev", each with a die locomotor, an
// emitter and a render module, as in-memory records behind the scene's
// entity views. Each record keeps what the scene did to it (its matrix,
// whether it is in the world, its modules' activity, the effects applied and
// its variables) and counts the calls, so that a test reads what a picture
// would show. The dice module is there and the thrower's character does not
// hold the dice. Main thread only.
#pragma once

#include "game/TQSceneViews.h"

namespace Tenz
{

class cTQBoardFixture final : public iTQBoardEntities
{
public:
    static constexpr u32 kNumDice = 12;
    static constexpr u32 kMaxVariables = 4;

    class Record final : public iTQSceneEntity
    {
    public:
        [[nodiscard]] u32 GetId() const override { return m_Id; }
        [[nodiscard]] bool IsInWorld() const override { return m_bInWorld; }
        void AddToWorld() override
        {
            m_bInWorld = true;
            ++m_Adds;
        }
        void RemoveFromWorld() override
        {
            m_bInWorld = false;
            ++m_Removes;
        }
        [[nodiscard]] cMatrix GetWorldMatrix() const override { return m_Matrix; }
        void SetWorldMatrix(const cMatrix& matrix) override
        {
            m_Matrix = matrix;
            ++m_MatrixSets;
        }
        [[nodiscard]] bool HasModule(eTQSceneModule module) const override
        {
            return (m_Modules & Bit(module)) != 0;
        }
        void SetModuleActive(eTQSceneModule module, bool on) override;
        void ApplyEffect(const char* blueprintName) override;
        [[nodiscard]] s32 GetVariable(const char* name) const override;
        void SetVariable(const char* name, s32 value) override;

        [[nodiscard]] bool IsModuleActive(eTQSceneModule module) const
        {
            return (m_Active & Bit(module)) != 0;
        }
        [[nodiscard]] const char* GetName() const { return m_Name; }
        [[nodiscard]] const char* GetLastEffect() const { return m_LastEffect; }
        [[nodiscard]] u32 GetEffectCount() const { return m_Effects; }
        [[nodiscard]] u32 GetMatrixSets() const { return m_MatrixSets; }

    private:
        friend class cTQBoardFixture;
        static u32 Bit(eTQSceneModule module) { return 1u << static_cast<u32>(module); }

        char m_Name[32] = {};
        u32 m_Id = 0;
        bool m_bInWorld = false;
        u32 m_Modules = 0;
        u32 m_Active = 0;
        cMatrix m_Matrix;
        u32 m_Adds = 0;
        u32 m_Removes = 0;
        u32 m_MatrixSets = 0;
        u32 m_Effects = 0;
        char m_LastEffect[32] = {};
        struct sVariable
        {
            char m_Name[16] = {};
            s32 m_Value = 0;
        };
        sVariable m_Variables[kMaxVariables];
    };

    cTQBoardFixture() { Reset(); }

    // Every record as it was made: out of the world, nothing done to it.
    void Reset();
    // Takes the dice away (a board whose disc holds none) or gives them back.
    void SetDicePresent(bool present) { m_bDicePresent = present; }

    [[nodiscard]] iTQSceneEntity* FindEntity(const char* name) override;
    [[nodiscard]] iTQSceneEntity* FindEntityById(u32 id) override;
    [[nodiscard]] bool HasDiceModule() const override { return m_bDicePresent; }
    [[nodiscard]] bool DiceHeldByCharacter() const override { return m_bDiceHeld; }
    // The thrower's character holds the dice (the table's never does).
    void SetDiceHeldByCharacter(bool held) { m_bDiceHeld = held; }

    [[nodiscard]] Record& GetDie(u32 i) { return m_Dice[i < kNumDice ? i : 0]; }

private:
    Record m_Dice[kNumDice];
    bool m_bDicePresent = true;
    bool m_bDiceHeld = false;
};

} // namespace Tenz
