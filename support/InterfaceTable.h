#pragma once
// Expansions for the operation tables of the library's large interfaces. An interface lists
// its operations once, in slot order, as a table macro taking one expansion per kind:
//   UNKNOWN(name)                        QueryInterface, AddRef, Release (from iUnknown)
//   RESERVED(index)                      ReservedN: raises ReservedCall with its listed index
//   DEFAULT(type, name, params, value)   answers a constant; reads no argument
//   ABSTRACT(type, name, params)         supplied by every implementation
//   OP(type, name, params)               implemented by the interface itself
// The class body expands the table with the BN_DECLARE_* macros below and checks the slot
// count with BN_COUNT_SLOTS, so the order cannot drift from the table.
#include "support/ThrowText.h"

#define BN_DECLARE_UNKNOWN(name)
#define BN_DECLARE_RESERVED(index)                                                                                     \
    virtual void Reserved##index()                                                                                     \
    {                                                                                                                  \
        ::bn::ReservedCall(this, index, GetIID());                                                                     \
    }
#define BN_DECLARE_DEFAULT(type, name, params, value)                                                                  \
    virtual type name params                                                                                           \
    {                                                                                                                  \
        return value;                                                                                                  \
    }
#define BN_DECLARE_ABSTRACT(type, name, params) virtual type name params = 0;
#define BN_DECLARE_OP(type, name, params) virtual type name params;

#define BN_COUNT_SLOT(...) +1
#define BN_COUNT_SLOTS(table) (0 table(BN_COUNT_SLOT, BN_COUNT_SLOT, BN_COUNT_SLOT, BN_COUNT_SLOT, BN_COUNT_SLOT))

#define BN_DECLARE_OPERATIONS(table)                                                                                   \
    table(BN_DECLARE_UNKNOWN, BN_DECLARE_RESERVED, BN_DECLARE_DEFAULT, BN_DECLARE_ABSTRACT, BN_DECLARE_OP)
