#pragma once
#include <cstdint>

namespace defaults {

// How one configured field is filled: the DefaultType column of qsysDefaultsMain.
// A record type's fields are filled kind by kind in the order 1, 7, 5, 6, 2, 3, 4; a row with
// any other code still gives its field to the new record but never fills or writes it.
enum DefaultTypes : int32_t {
    edtLiteralValue = 1, // DefaultValue itself
    edtSequence = 2, // next number of the qsysSequences row DefaultValue names
    edtFunction = 3, // first column of the SQL statement in DefaultValue, after token replacement
    edtComposite = 4, // DefaultValue with @Field@ tokens replaced by formatted field values
    edtPrompt = 5, // text typed in answer to the question DefaultValue
    edtPromptList = 6, // item picked from the list DefaultValue describes ("Caption|0a|b" or "Caption|1SELECT ...")
    edtPassedParam = 7, // the foreign key passed to CreateRecord
};

} // namespace defaults
