// Dynamic text fields as scripts see them: the text members, the layout
// request to the host and the three text-format methods.
//
// The runtime lays out nothing itself: when a member needs a measurement, or
// the field is drawn after a change, EnsureStringAllocated hands the field's
// state to the host's pfnAllocateString, which answers a string handle and
// the measured box, sizes and scroll limit. A field whose layout is current
// (state flag 1) asks nothing, so unchanged fields cost no host call. A
// handle of 0 (the host had no memory) leaves the layout out of date: the
// field draws nothing and asks again next time.
#pragma once

#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/String/JxStringC.h"

class KyvCIH;
class KyvValue;

// State flags of a field (the render item's meFlags).
namespace KyvTextFlags
{
inline constexpr u32 kCurrent = 0x1;
inline constexpr u32 kChanged = 0x2;
inline constexpr u32 kNew = 0x4;
} // namespace KyvTextFlags

// 1 autoSize ... 21 mouseWheelEnabled; 0 for any other name.
int TextMembersIndex(const JxStringC& name);

// Lays the field of clip out when its layout is not current.
void EnsureStringAllocated(KyvCIH* clip);

// The text member name answers on a text-field clip (null: not a text
// member, the clip's other members answer).
KyvValue* KyvTextMemberLookup(KyvCIH* clip, const JxStringC& name);
// True when the assignment was consumed; false lets the clip's other members
// (and then the member table) take it.
bool KyvTextMemberSet(KyvCIH* clip, const JxStringC& name, KyvValue* value);
// The box's left (x) or top edge a text field adds to _x or _y.
float KyvTextBoxEdge(const KyvCIH* clip, bool bTop);
// Releases the text-format methods' shared objects (runtime shutdown).
void KyvCleanTextFieldNativeFunctions();
