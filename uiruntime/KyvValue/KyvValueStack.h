// The interpreter's value stack and scope stacks, and the view of interpreter
// state that value code reads (name resolution, native arguments).
//
// Every slot holds one reference, taken on push and dropped on pop (PushNoInc
// stores a pointer whose reference the caller hands over). Pushes beyond the
// capacity are refused: the stack's metric reports the overflow and the push
// answers false. Reads outside the stack answer the undefined value.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

class KyvBasePtrStack
{
public:
    bool Init(s32 capacity, KyvHighwaterMemoryMetrics* metrics);
    void Shutdown();
    [[nodiscard]] bool Push(KyvValue* v)
    {
        if (m_nElements >= m_nCapacity) [[unlikely]]
            return Refuse(v);
        KyvAddRefFast(v);
        m_aElements[m_nElements++] = v;
        RaiseMark();
        return true;
    }
    [[nodiscard]] bool PushNoInc(KyvValue* v)
    {
        if (m_nElements >= m_nCapacity) [[unlikely]]
            return Refuse(v);
        m_aElements[m_nElements++] = v;
        RaiseMark();
        return true;
    }
    void Pop()
    {
        if (m_nElements <= 0)
            return;
        KyvValue* v = m_aElements[--m_nElements];
        m_aElements[m_nElements] = nullptr;
        KyvReleaseFast(v);
    }
    // The top n values; nothing when n is negative or exceeds the depth.
    void Pop(s32 n)
    {
        if (n < 0 || n > m_nElements)
            return;
        while (n-- > 0)
            Pop();
    }
    void SafePop(s32 n);
    void PopAndPush(s32 n, KyvValue* v);
    // depth places below the top (0 is the top); undefined outside.
    KyvValue* At(s32 depth) const
    {
        if (depth < 0 || depth >= m_nElements) [[unlikely]]
            return gpUndefinedValue;
        return m_aElements[m_nElements - 1 - depth];
    }
    s32 Depth() const { return m_nElements; }
    s32 Capacity() const { return m_nCapacity; }

    s32 m_nElements = 0;
    s32 m_nCapacity = 0;
    KyvValue** m_aElements = nullptr;
    KyvHighwaterMemoryMetrics* m_pMetrics = nullptr;

private:
    bool Refuse(KyvValue* v);
    void RaiseMark()
    {
        if (m_pMetrics && m_nElements > m_pMetrics->mHighwaterMaxCount) [[unlikely]]
            m_pMetrics->mHighwaterMaxCount = m_nElements;
    }
};

class KyvValuePtrStack
{
public:
    bool init(s32 capacity, KyvHighwaterMemoryMetrics* metrics);
    void shutdown();
    [[nodiscard]] bool push(KyvValue* v);
    void pop();
    // i places below the top; null outside.
    KyvValue* at(s32 i) const;
    bool empty() const { return m_nElements == 0; }
    s32 depth() const { return m_nElements; }

    s32 m_nElements = 0;
    s32 m_nSize = 0;
    KyvValue** m_aElements = nullptr;
    KyvHighwaterMemoryMetrics* m_pMetrics = nullptr;
};

// What value code reads of the interpreter. The interpreter fills it at its
// start-up; before that every field is empty.
struct KyvInterpreterView
{
    KyvBasePtrStack* stack = nullptr;
    KyvValuePtrStack* thisStack = nullptr;
    KyvValuePtrStack* withStack = nullptr;
    // Arguments of the innermost native call (GetParam reads no further).
    s32 nNativeParams = 0;
    // The parent animation of the running script function, or null.
    KyvValue* (*pfnCurrentParentAnim)() = nullptr;
    // The clip of a level (created when missing), or null without a target.
    KyvValue* (*pfnAnimationAtLevel)(long nLevel) = nullptr;
};

extern KyvInterpreterView gKyvInterpreterView;

// Argument i of the running native call: undefined outside its arguments.
KyvValue* KyvNativeArgument(s32 i, s32 nParams);

// Brackets a native call: records its argument count for the duration.
class KyvNativeCallScope
{
public:
    explicit KyvNativeCallScope(s32 nParams) : m_nSaved(gKyvInterpreterView.nNativeParams)
    {
        gKyvInterpreterView.nNativeParams = nParams;
    }
    ~KyvNativeCallScope() { gKyvInterpreterView.nNativeParams = m_nSaved; }
    KyvNativeCallScope(const KyvNativeCallScope&) = delete;
    KyvNativeCallScope& operator=(const KyvNativeCallScope&) = delete;

private:
    s32 m_nSaved;
};
