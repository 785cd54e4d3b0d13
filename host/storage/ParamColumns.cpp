/*
 * Converts between a ParamValue and two adjacent SQL columns, the type name first and the value
 * second. The type names come from TypeName and ParseTypeName.
 */
#include "host/storage/ParamColumns.h"

#include <stdexcept>
#include <string>

namespace host::storage {

ParamValue ReadParam(const Statement& row, int typeColumn) {
  const std::string typeName = row.Text(typeColumn);
  const auto type = ParseTypeName(typeName);
  // An unknown type name is an error here, not a value read as text.
  if (!type)
    throw std::runtime_error("parameter of unknown type \"" + typeName + "\" in the database");
  const int valueColumn = typeColumn + 1;
  switch (*type) {
    case ParamValue::Type::String:
      return ParamValue::String(row.Text(valueColumn));
    case ParamValue::Type::Int:
      // The column is read as 64 bits and narrowed to LONG.
      return ParamValue::Int(static_cast<LONG>(row.Int(valueColumn)));
    case ParamValue::Type::Flag:
      // Any nonzero integer reads as true.
      return ParamValue::Flag(row.Int(valueColumn) != 0);
  }
  // This is reached only when the type holds a value outside the enum.
  throw std::logic_error("unhandled parameter type");
}

void BindParam(Statement& statement, int typeIndex, const ParamValue& value) {
  statement.Bind(typeIndex, TypeName(value.GetType()));
  switch (value.GetType()) {
    case ParamValue::Type::String:
      statement.Bind(typeIndex + 1, *value.AsString());
      break;
    case ParamValue::Type::Int:
      statement.Bind(typeIndex + 1, *value.AsInt());
      break;
    case ParamValue::Type::Flag:
      // Flags are stored as 1 or 0, the integer form the schema describes for "flag".
      statement.Bind(typeIndex + 1, *value.AsFlag() ? 1 : 0);
      break;
  }
}

}  // namespace host::storage
