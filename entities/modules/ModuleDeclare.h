// What every blueprint and module class of this folder declares the same way:
// the blueprint's factory pair (Construct, and InstantiateModule building its
// module) and the module's script access to its attribute tables. Put the
// declaration macros in the class body, followed by a semicolon; define the
// factory pair with KILNOR_MODULE_FACTORY in the source file. Inside namespace
// Entities.
#pragma once

// Declares the blueprint's Construct() and InstantiateModule.
#define KILNOR_MODULE_FACTORY_DECL                                                                           \
    static BlueprintModuleBase* Construct();                                                                 \
    ModuleBase* InstantiateModule(Entity& entity) override

// The Construct() and InstantiateModule of a blueprint class whose module is
// built from (blueprint, entity): the blueprint zero-filled in a 16-byte
// aligned block named "Generated" + the class name.
#define KILNOR_MODULE_FACTORY(BlueprintClass, ModuleClass)                                                   \
    BlueprintModuleBase* BlueprintClass::Construct()                                                         \
    {                                                                                                        \
        return ConstructBlueprintModule<BlueprintClass>("Generated" #BlueprintClass);                        \
    }                                                                                                        \
    ModuleBase* BlueprintClass::InstantiateModule(Entity& entity)                                            \
    {                                                                                                        \
        return new ModuleClass(this, entity);                                                                \
    }

// Declares the module's reads and writes of its script tables (the type hash
// names the table, the attribute id the row); a table that is not the
// module's own goes on to its base class.
#define KILNOR_SCRIPT_ACCESS_DECL                                                                            \
    bool GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32& kilnishParam)      \
        override;                                                                                            \
    bool SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId, s32 kilnishParam)       \
        override
