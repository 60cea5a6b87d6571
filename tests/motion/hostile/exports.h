// Every export of mover.h as data, with arguments to try it on. The list is made from the header at build time, and the
// arguments follow from each parameter's type and name, so a new export is tried without anybody thinking of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hostile {

struct Argument {
  std::string label;
  double number = 0;
  // What a pointer points to, in a block of exactly that size; empty for null. Any one byte stands for a procedure.
  std::vector<uint8_t> block;
};

struct Parameter {
  enum Kind { kInteger, kReal, kInput, kOutput, kRealOutput, kProcedure };

  Kind kind;
  std::string name;
  Argument plain;
  std::vector<Argument> bad;      // the call must be refused
  std::vector<Argument> extreme;  // the call may be accepted
};

using Arguments = std::vector<Argument>;

struct Export {
  std::string name;
  std::vector<Parameter> parameters;
  std::function<double(Arguments&)> call;  // gives 0 for an export that returns nothing

  bool Is(const char* prefix) const { return name.starts_with(prefix); }
  bool Has(const char* parameter) const;
  Arguments Plain() const;
};

// One call, with all arguments plain but those that the label names.
struct Trial {
  const Export& target;
  Arguments arguments;
  std::string label;
  Parameter::Kind kind;  // of the argument that is not plain

  double Run() { return target.call(arguments); }
};

// The plain arguments address group 0, card 0 and channel 0.
const std::vector<Export>& AllExports();

std::vector<Trial> BadTrials(const Export& target);
// With the plain call, and those in which all real numbers are extreme at once.
std::vector<Trial> ExtremeTrials(const Export& target);

// Draws one of the exports that a running machine survives, and calls it with mostly plain arguments.
void CallAtRandom(const std::function<uint32_t()>& random);

}  // namespace hostile
