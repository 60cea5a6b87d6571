#include "tests/motion/hostile/exports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

#include "mover.h"

namespace hostile {
namespace {

using Names = std::initializer_list<const char*>;
using Bytes = std::vector<uint8_t>;

bool IsOneOf(const std::string& name, Names names) { return std::ranges::count(names, name) != 0; }

Argument Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return {text, value, {}};
}

template <class T>
Argument Block(std::string label, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  return {std::move(label), 0, Bytes(bytes, bytes + sizeof value)};
}

template <class T>
Argument Patched(Argument record, size_t offset, T value) {
  record.label = Number(value).label + " at byte " + std::to_string(offset);
  std::memcpy(&record.block[offset], &value, sizeof value);
  return record;
}

const Argument kNull = {"null", 0, {}};
constexpr double kNotFinite[] = {NAN, INFINITY, -INFINITY};

template <class Real>
std::vector<double> ExtremeReals() {
  using Limits = std::numeric_limits<Real>;
  return {Limits::max(), Limits::lowest(), std::sqrt(Limits::max()), 5e9, 1e-9, Limits::denorm_min(), -0.0, -1};
}

// ---- The arguments for each kind of parameter ----

Parameter IntegerParameter(const std::string& name, double lowest, double highest) {
  const bool isIndex = IsOneOf(name, {"group", "card", "channel", "axis", "set", "port", "input", "side"});
  const bool isBinding = lowest < INT16_MIN && name.size() == 1;  // the channel of an axis
  const bool isCurve = highest == INT8_MAX;
  const double plain = isIndex ? 0 : isBinding ? KOR_UNUSED : isCurve ? 'T' : name == "mask" ? KOR_AXIS_ALL : 1;
  Parameter parameter = {Parameter::kInteger, name, Number(plain), {}, {}};
  if (isIndex) {
    parameter.bad = {Number(name == "group" ? +KOR_MAX_GROUPS : VARNO_MAX_CARDS), Number(highest)};
    parameter.extreme = {Number(1), Number(5), Number(6)};
  } else {
    parameter.extreme = {Number(0), Number(3), Number(highest)};
    if (lowest < 0) parameter.extreme.push_back(Number(lowest));
  }
  return parameter;
}

// The plain values differ, so that no three points lie on a line.
Parameter RealParameter(const std::string& name, size_t place, const std::vector<double>& extremes) {
  Parameter parameter = {Parameter::kReal, name, Number(1 + 0.25 * place * place), {}, {}};
  for (const double value : kNotFinite)
    (name == "ignored" ? parameter.extreme : parameter.bad).push_back(Number(value));
  for (const double value : extremes) parameter.extreme.push_back(Number(value));
  return parameter;
}

Parameter PointerParameter(Parameter::Kind kind, const std::string& name, size_t size) {
  const bool oneOfSix = name.size() == 1 || (name.back() >= '0' && name.back() <= '5');
  const bool optional = kind == Parameter::kProcedure || oneOfSix || IsOneOf(name, {"text", "userData"});
  Parameter parameter = {kind, name, {"given", 0, Bytes(size)}, {}, {}};
  (optional ? parameter.extreme : parameter.bad).push_back(kNull);
  return parameter;
}

// `reals` are the offsets of the record's doubles; each 16 bits of the rest of its head are tried as an integer.
Parameter RecordParameter(const std::string& name, const Argument& plain, const std::vector<size_t>& reals) {
  constexpr size_t kLongestHead = sizeof(_MACH_PARAM);
  Parameter parameter = {Parameter::kInput, name, plain, {kNull}, {}};
  for (size_t offset = 0; offset < std::min(plain.block.size(), kLongestHead); offset += sizeof(uint16_t)) {
    if (std::ranges::count(reals, offset) == 0) {
      for (const uint16_t word : {0, INT16_MAX, UINT16_MAX}) parameter.extreme.push_back(Patched(plain, offset, word));
      continue;
    }
    for (const double value : kNotFinite) parameter.bad.push_back(Patched(plain, offset, value));
    for (const double value : ExtremeReals<double>()) parameter.extreme.push_back(Patched(plain, offset, value));
    offset += sizeof(double) - sizeof(uint16_t);
  }
  return parameter;
}

// The plain records differ from the fixture's, so that a part which is stored by mistake shows.
Parameter Record(const std::string& name, const _MAC_PARAM*) {
  const _MAC_PARAM plain = {1, 900, 4000, 5, 2, 500, -500, 1, 1, 1, 50, 0, 0, 1, 1};
  return RecordParameter(name, Block("plain", plain), {8, 16, 24, 32, 40, 48});
}
Parameter Record(const std::string& name, const _MAC_PARAM_EX*) {
  const _MAC_PARAM_EX plain = {1, 1, 50, 0, 900, 4000, 5, 2, 500, -500, 1, 1, 1, 1};
  return RecordParameter(name, Block("plain", plain), {16, 24, 32, 40, 48, 56});
}
Parameter Record(const std::string& name, const _ENCODER_CONFIG*) {
  return RecordParameter(name, Block("plain", _ENCODER_CONFIG{1, 1, 0, 1, 0, 2}), {});
}
Parameter Record(const std::string& name, const _HOME_CONFIG*) {
  return RecordParameter(name, Block("plain", _HOME_CONFIG{17, 1, 0, 0, 1, 0, 1, 1, 20, 2, 3}), {16, 24, 32, 40, 48});
}
Parameter Record(const std::string& name, const _HOME_CONFIG_EX*) {
  const _HOME_CONFIG_EX plain = {17, 1, 0, 0, 1, 0, 1, 1, 20, 2, 0.001, 1, 1, 5, 3, 3};
  return RecordParameter(name, Block("plain", plain), {16, 24, 32, 40, 48, 56, 64, 72});
}
Parameter Record(const std::string& name, const _MACH_PARAM*) {
  const _MACH_PARAM plain = {1, 900, 4000, 5, 2, 500, -500, 1, 1, 1, 50, 0, 0, 4, 1, 0, 1, 3, {1, 1, 0, 1, 0, 2},
                             0, 1,   1};
  return RecordParameter(name, Block("plain", plain), {8, 16, 24, 32, 40, 48, 72});
}
Parameter Record(const std::string& name, const _COMP_PARAM*) {
  _COMP_PARAM plain = {.interval = 1, .origin = 1, .unused = 0, .positive = {}, .negative = {}};
  for (int point = 0; point < KOR_COMP_POINTS; ++point) plain.negative[point] = point % 2 ? INT32_MAX : INT32_MIN;
  return RecordParameter(name, Block("plain", plain), {});
}
Parameter Record(const std::string& name, const _CARD_ENTRY*) {
  _CARD_ENTRY plain[VARNO_MAX_CARDS];
  std::ranges::fill(plain, _CARD_ENTRY{CARD_ISA_6AXIS, 0x200, 3, 0});
  Parameter parameter = RecordParameter(name, Block("plain", plain), {});
  parameter.extreme.resize(9);  // the first entry
  return parameter;
}

template <class T>
Parameter Describe(const std::string& name, size_t place) {
  using Target = std::remove_pointer_t<T>;
  if constexpr (std::is_same_v<T, char>) {
    return IntegerParameter(name, 0, INT8_MAX);
  } else if constexpr (std::is_integral_v<T>) {
    return IntegerParameter(name, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
  } else if constexpr (std::is_floating_point_v<T>) {
    return RealParameter(name, place, ExtremeReals<T>());
  } else if constexpr (std::is_const_v<Target>) {
    return Record(name, T{});
  } else if constexpr (std::is_function_v<Target> || std::is_void_v<Target>) {
    return PointerParameter(Parameter::kProcedure, name, 1);
  } else {
    const Parameter::Kind kind = std::is_same_v<Target, double> ? Parameter::kRealOutput : Parameter::kOutput;
    return PointerParameter(kind, name, std::is_same_v<Target, char> ? sizeof "5.10" : sizeof(Target));
  }
}

// ---- From an export's signature to its entry ----

template <class Result, class... Types>
Result MOVER_CALL Agree(Types...) {
  return static_cast<Result>(1);
}

template <class T>
T Convert(Argument& argument) {
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(argument.number);
  } else if (argument.block.empty()) {
    return nullptr;
  } else if constexpr (std::is_function_v<std::remove_pointer_t<T>>) {
    return Agree;
  } else {
    return reinterpret_cast<T>(argument.block.data());
  }
}

std::string NameAt(const char* declaration, size_t place) {
  std::istringstream list(declaration);
  std::string parameter;
  for (size_t skipped = 0; skipped <= place; ++skipped) std::getline(list, parameter, ',');
  return parameter.substr(parameter.rfind(' ') + 1);
}

template <class Result, class... Types>
void Add(std::vector<Export>& list, const char* name, const char* declaration, Result(MOVER_CALL* function)(Types...)) {
  [&]<size_t... kPlace>(std::index_sequence<kPlace...>) {
    Export& entry = list.emplace_back();
    entry.name = name;
    (entry.parameters.push_back(Describe<Types>(NameAt(declaration, kPlace), kPlace)), ...);
    entry.call = [function]([[maybe_unused]] Arguments& arguments) -> double {
      if constexpr (std::is_void_v<Result>) {
        return function(Convert<Types>(arguments[kPlace])...), 0;
      } else {
        return function(Convert<Types>(arguments[kPlace])...);
      }
    };
  }
  (std::index_sequence_for<Types...>());
}

// Moves a value of the first parameter from the bad ones to those that the export takes.
void Allow(std::vector<Export>& list, const char* name, double value) {
  Parameter& first = std::ranges::find(list, name, &Export::name)->parameters[0];
  const auto bad = std::ranges::find(first.bad, value, &Argument::number);
  first.extreme.push_back(*bad);
  first.bad.erase(bad);
}

std::vector<Export> ListExports() {
  std::vector<Export> list;
#define EXPORT(name, declaration) Add(list, #name, declaration, name);
#include "mover_exports.inc"
  const auto delay = std::ranges::find(list, "KOR_TimeDelay", &Export::name);
  std::erase_if(delay->parameters[0].extreme, [](const Argument& ms) { return ms.number > 0; });  // it would sleep
  // An infinite speed asks for the most allowed, and its magnitude is stored; a start speed may not be below 0.
  for (const char* setter : {"KOR_SetFeedSpeed", "KOR_SetInitSpeed", "KOR_SetDryRunFeedSpeed"})
    Allow(list, setter, INFINITY);
  for (const char* setter : {"KOR_SetFeedSpeed", "KOR_SetDryRunFeedSpeed"}) Allow(list, setter, -INFINITY);
  return list;
}

std::vector<Trial> Trials(const Export& target, std::vector<Argument> Parameter::*which) {
  std::vector<Trial> trials;
  for (size_t place = 0; place < target.parameters.size(); ++place) {
    const Parameter& parameter = target.parameters[place];
    for (const Argument& argument : parameter.*which) {
      const std::string label = target.name + ", " + parameter.name + ": " + argument.label;
      trials.push_back({target, target.Plain(), label, parameter.kind});
      trials.back().arguments[place] = argument;
    }
  }
  return trials;
}

// Left out are those that end the run, that block other threads, or that make the card interrupt without pause.
std::vector<const Export*> ListSurvivable() {
  std::vector<const Export*> list;
  for (const Export& each : AllExports()) {
    const Names unfit = {"KOR_Init",      "KOR_CloseSystem", "KOR_Lock",
                         "KOR_TimeDelay", "KOR_EnableTimer", "KOR_SetCycleInterruptRoutine"};
    if (std::ranges::none_of(unfit, [&](const char* prefix) { return each.Is(prefix); })) list.push_back(&each);
  }
  return list;
}

}  // namespace

bool Export::Has(const char* parameter) const {
  return std::ranges::count(parameters, parameter, &Parameter::name) != 0;
}

Arguments Export::Plain() const {
  Arguments arguments;
  for (const Parameter& parameter : parameters) arguments.push_back(parameter.plain);
  return arguments;
}

const std::vector<Export>& AllExports() {
  static const std::vector<Export> kExports = ListExports();
  return kExports;
}

std::vector<Trial> BadTrials(const Export& target) { return Trials(target, &Parameter::bad); }

std::vector<Trial> ExtremeTrials(const Export& target) {
  std::vector<Trial> trials = Trials(target, &Parameter::extreme);
  trials.push_back({target, target.Plain(), target.name, Parameter::kInteger});
  if (std::ranges::count(target.parameters, Parameter::kReal, &Parameter::kind) < 2) return trials;
  for (const double value : ExtremeReals<double>()) {
    trials.push_back({target, target.Plain(), target.name + ", all: " + Number(value).label, Parameter::kReal});
    for (size_t place = 0; place < target.parameters.size(); ++place) {
      if (target.parameters[place].kind == Parameter::kReal) trials.back().arguments[place] = Number(value);
    }
  }
  return trials;
}

void CallAtRandom(const std::function<uint32_t()>& random) {
  static const std::vector<const Export*> kSurvivable = ListSurvivable();
  const Export& target = *kSurvivable[random() % kSurvivable.size()];
  Arguments arguments;
  for (const Parameter& parameter : target.parameters) {
    const uint32_t die = random() % 16;
    const std::vector<Argument>& odd = die == 0 ? parameter.bad : parameter.extreme;
    arguments.push_back(die > 3 || odd.empty() ? parameter.plain : odd[random() % odd.size()]);
  }
  target.call(arguments);
}

}  // namespace hostile
