// The language built-ins. Eval, Assign and IsDeclared work on variable names as a
// script would write them without the "$"; no expression is ever evaluated.
#include "engine/builtins_language.h"

#include "core/platform.h"
#include "core/variable_store.h"
#include "core/variant.h"
#include "engine/engine.h"

namespace zarnik {

int builtinSetError(Engine& engine, VariantList& args, Variant&) {
  engine.error = args[0].toInt32();
  return 0;
}

int builtinBreak(Engine& engine, VariantList& args, Variant&) {
  engine.host.pausingAllowed = args[0].toInt32() != 0;
  return 0;
}

int builtinEval(Engine& engine, VariantList& args, Variant& result) {
  const std::string& name = args[0].toText();
  if (engine.variables.isDeclared(name) != 0) {
    if (VariableRef variable = engine.variables.lookup(name, Scope::Auto)) {
      result.assign(*variable.value);
      return 0;
    }
  }
  engine.error = 1;
  result.setString(std::string());
  return 0;
}

int builtinAssign(Engine& engine, VariantList& args, Variant& result) {
  const std::string& name = args[0].toText();
  const Variant& value = args[1];
  int32_t flags = args[2].toInt32();
  Scope scope = (flags & 2) ? Scope::Global : (flags & 1) ? Scope::Local : Scope::Auto;
  bool mayCreate = (flags & 4) == 0;

  const VariableRef variable = engine.variables.lookup(name, scope);
  if (variable.gone) {
    // A parameter whose element no longer exists: there is nothing to assign to.
    result.setInt32(0);
    return 0;
  }
  if (variable) {
    // A constant keeps its value, as the assignment statement keeps it; the call
    // reports the refusal through its result.
    if (variable.isConstant) {
      result.setInt32(0);
      return 0;
    }
    variable.value->assign(value);
    result.setInt32(1);
    return 0;
  }
  if (!mayCreate) {
    result.setInt32(0);
    return 0;
  }
  engine.variables.declare(name, value, false, scope);
  result.setInt32(1);
  return 0;
}

int builtinIsDeclared(Engine& engine, VariantList& args, Variant& result) {
  result.setInt32(engine.variables.isDeclared(args[0].toText()));
  return 0;
}

int builtinConsoleWrite(Engine&, VariantList& args, Variant&) {
  platform::writeStandardOutput(args[0].toText());
  return 0;
}

int builtinUBound(Engine& engine, VariantList& args, Variant& result) {
  const Variant& array = args[0];
  if (!array.isArray()) {
    result.setInt32(0);
    engine.error = 1;
    return 0;
  }
  bool dimensionGiven = args.count() >= 2;
  int32_t size = array.dimensionSize(dimensionGiven ? args[1].toInt32() : 1);
  result.setInt32(size);
  if (dimensionGiven && size == 0) engine.error = 2;
  return 0;
}

int builtinVarType(Engine&, VariantList& args, Variant& result) {
  result.setInt32(static_cast<int32_t>(args[0].type()));
  return 0;
}

}  // namespace zarnik
