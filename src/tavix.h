// tavix.h -- TEMPORARY stand-in of the library API declared for issue 29, so
// that the language server builds before the real header lands.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct Request {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> files;
  std::function<std::optional<std::string>(const std::string& name)> open;
  bool file_system = false;
  std::string keyboard;
};
struct Message {
  std::string file;
  int line = 0;
  enum class Level { error, warning, note } level;
  std::string text;
};
struct Result {
  std::string output;
  std::string errors;
  std::vector<Message> messages;
  std::map<std::string, std::string> written;
  int status = 0;
};
Result format(const Request& request);

}  // namespace tavix
