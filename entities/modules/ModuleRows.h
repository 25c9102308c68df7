// Helpers for the attribute tables of the module types in this folder: one row
// per blueprint field, its offset and size taken from the host object.
//
// A table is an array of Entities::MetaBlueprintModuleVar: KILNOR_BASE_ROWS
// first (the three fields every blueprint module has), then one KILNOR_ROW per
// field in field order, closed by KILNOR_END_ROW. Types derived from another
// module type list the inherited fields again with the derived type's name, so
// the offsets are the derived object's. Wrap a table in KILNOR_ROWS_BEGIN and
// KILNOR_ROWS_END: offsetof on these (non-standard-layout) types is what the
// registry is built on, and the compilers agree on it.
//
// A type's registration row names its unit, its place in the unit's list, the
// blueprint class (its name is the name registered), the type's record and its
// attribute table: KILNOR_TYPE_ROW for a type whose Construct makes
// blueprints, KILNOR_ABSTRACT_TYPE_ROW for a base type that only lends its
// attributes. A record type (built in place, often registered under a name of
// its own) spells its row out.
#pragma once

#include <cstddef>

#include "entities/Enums/InfoBlueprintModule.h"
#include "registration/RegistrationTables.h"

#define KILNOR_ROWS_BEGIN                                                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define KILNOR_ROWS_END _Pragma("GCC diagnostic pop")

#define KILNOR_ROW(Type, name, field, typeName)                                                              \
    Entities::MetaBlueprintModuleVar                                                                         \
    {                                                                                                        \
        name, 0, static_cast<u32>(offsetof(Type, field)), static_cast<u32>(sizeof(Type::field)), typeName    \
    }
#define KILNOR_BASE_ROWS(Type)                                                                               \
    KILNOR_ROW(Type, "InitialActivated", m_InitialActivated, "bool"),                                        \
        KILNOR_ROW(Type, "Seed", m_Seed, "S32"),                                                             \
        KILNOR_ROW(Type, "StringSeed", m_StringSeed, "jxstl::string")
// The scripted state machine's rows, which every machine kind shares.
#define KILNOR_HFSM_ROWS(T)                                                                                  \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "CreationScriptName", m_CreationScriptName, "jxstl::string"),         \
        KILNOR_ROW(T, "DebugKindOf", m_DebugKindOf, "KindOf::KindOf"),                                       \
        KILNOR_ROW(T, "DebugDrawHFSMInfo", m_DebugDrawHFSMInfo, "jxstl::string"),                            \
        KILNOR_ROW(T, "DebugDrawHFSMLine", m_DebugDrawHFSMLine, "U32"),                                      \
        KILNOR_ROW(T, "DebugDrawNames", m_DebugDrawNames, "bool"),                                           \
        KILNOR_ROW(T, "DebugDrawStates", m_DebugDrawStates, "bool")
#define KILNOR_END_ROW                                                                                       \
    Entities::MetaBlueprintModuleVar                                                                         \
    {                                                                                                        \
        "", 0, Entities::kNoOffset, 0, ""                                                                    \
    }

#define KILNOR_TYPE_ROW(unit, order, Class, record, vars)                                                    \
    Registration::ModuleTypeRow                                                                              \
    {                                                                                                        \
        unit, order, #Class, &(record), &Class::Construct, nullptr, vars                                     \
    }
#define KILNOR_ABSTRACT_TYPE_ROW(unit, order, Class, record, vars)                                           \
    Registration::ModuleTypeRow                                                                              \
    {                                                                                                        \
        unit, order, #Class, &(record), nullptr, nullptr, vars                                               \
    }
