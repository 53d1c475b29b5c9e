// A driver script, parsed against the standard command table (scripts come
// from test authors and tools, and a bad one must be a clear error).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/driver/Driver.h"
#include "engine/driver/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    sw::RegisterStandardDriverCommands();
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)sw::Driver::Parse(text);
  (void)sw::SplitArguments(text.substr(0, text.find('\n')));
  double number = 0;
  long long integer = 0;
  const std::string word(text.substr(0, 64));
  (void)sw::ParseNumber(word, &number);
  (void)sw::ParseInteger(word, &integer);
  return 0;
}
