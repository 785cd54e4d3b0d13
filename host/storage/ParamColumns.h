#pragma once

#include "host/storage/ParamValue.h"
#include "host/storage/Sqlite.h"

namespace host::storage {

// A parameter is stored as two columns: its type name and its value.

// Reads the value from the columns `typeColumn` and `typeColumn + 1` of the current row. Throws
// std::runtime_error for a type name this host does not know.
ParamValue ReadParam(const Statement& row, int typeColumn);

// Binds the value to the parameters `typeIndex` and `typeIndex + 1` of `statement`.
void BindParam(Statement& statement, int typeIndex, const ParamValue& value);

}  // namespace host::storage
