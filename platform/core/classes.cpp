/*
 * Finds an object's class name at run time and routes the copying of persistent objects. Assign
 * hands the work to the source's AssignTo, and a pair of classes that no override handles ends in
 * AssignError, which throws with both names.
 */
#include "platform/core/classes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace mevane {

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespace and any template arguments' scope before the last name.
  const auto angle = name.find('<');
  // Searching back from '<' keeps template arguments whole: mevane::A<b::C> gives A<b::C>.
  const auto colon = name.rfind("::", angle);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr, this);
}

void TPersistent::AssignTo(TPersistent* Dest) const { AssignError(this, Dest); }

void TPersistent::AssignError(const TObject* Source, const TObject* Dest) {
  const std::string source = Source ? Source->ClassName() : "nil";
  const std::string dest = Dest ? Dest->ClassName() : "nil";
  throw EConvertError(FormatMessage("Cannot assign a %s to a %s", source.c_str(), dest.c_str()));
}

}  // namespace mevane
