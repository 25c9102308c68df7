// The built-in classes that connect movies with data outside them: LoadVars
// (URL-encoded variables through the host's load and send callbacks).
//
// What a url may name is the host's rule: the runtime hands urls over as
// scripts give them and takes back text. Methods are shared native-function
// objects released by each class's CleanNativeFunctions at shutdown.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/JxStringC.h"

// LoadVars: its variables are its ordinary members. "load" and
// "sendAndLoad" first drop every member but "__proto__" and "prototype".
class KyvLoadVars final : public KyvObject
{
public:
    KyvLoadVars();
    static KyvLoadVars* Create();
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();

    s32 iIsLoaded = 0;
};

// 1 load ... 8 contentType (the members LoadVars answers itself), 0 for any
// other name; exact comparison.
int LoadVarsMembersIndex(const JxStringC& name);
// "name=value" for each member of o's table in table order but "__proto__"
// and "prototype" (any case), joined with "&"; false without memory.
bool KyvUrlEncodedMembers(const KyvValue* o, JxStringC& out);
// Removes o's members but "__proto__" and "prototype": the names are gathered
// first, then removed, so the walk never meets a changed table.
void KyvRemoveLoadedMembers(KyvValue* o);
