#include "charanim/ChrCntl.h"

namespace
{
const ChrCntl_VariableFnEntry* s_pTable = nullptr;
s32 s_Count = 0;
} // namespace

void ChrCntl_RegisterVariableFnTable(const ChrCntl_VariableFnEntry* entries, s32 count)
{
    s_pTable = count > 0 ? entries : nullptr;
    s_Count = entries != nullptr && count > 0 ? count : 0;
}

namespace ChrCntl
{

const ChrCntl_VariableFnEntry* RegisteredTable()
{
    return s_pTable;
}

s32 RegisteredCount()
{
    return s_Count;
}

f32 EvaluateVariable(ChrCntl_AnimViewInfo_s* view, s32 index)
{
    if (s_pTable == nullptr || index < 0 || index >= s_Count || s_pTable[index].evalFn == nullptr)
        return 0.0f;
    return s_pTable[index].evalFn(view, index);
}

} // namespace ChrCntl
