/*
 * Turns a file's text into a JSON tree, or into one SceneError placed at "line:column". readJson
 * gets the text from the given reader and passes it to parseJson, which scans the bracket depth,
 * then parses, and turns the library's exceptions into the error. Callers look at `error` before
 * `root`, because root stays null when anything failed. The remaining functions build JSON
 * pointers and describe values for error messages.
 */
#include "engine/scene/JsonFile.h"

#include <fmt/format.h>

#include "engine/TextFile.h"

namespace rk::scene {
namespace {

struct TextPlace {
  std::size_t line = 1, column = 1;
};

TextPlace placeOf(const std::string& text, std::size_t offset) {
  TextPlace p;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// The offset of the first bracket past the depth limit, if any. Strings are skipped so that
// brackets inside names do not count.
std::optional<std::size_t> tooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so the quote in \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With the limit at 128, the 129th bracket open at once is the first one refused.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// nlohmann's message without its exception name and position, which we give ourselves.
std::string parseMessage(const std::string& what) {
  std::string message = what;
  if (const auto bracket = message.find("] ");
      !message.empty() && message[0] == '[' && bracket != std::string::npos)
    message = message.substr(bracket + 2);
  if (const auto colon = message.find(": ");
      message.rfind("parse error", 0) == 0 && colon != std::string::npos)
    message = message.substr(colon + 2);
  const auto dash = message.find(" - ");
  return dash == std::string::npos ? message : message.substr(dash + 3);
}

}  // namespace

FileReader diskReader() {
  return [](const std::string& path) -> FileText {
    std::string why;
    auto text = readTextFile(path, why);
    if (!text) return {std::nullopt, why};
    return text;
  };
}

JsonFile parseJson(const std::string& file, const std::string& text) {
  JsonFile out;
  if (auto deep = tooDeep(text)) {
    const TextPlace p = placeOf(text, *deep);
    out.error = SceneError{file, fmt::format("{}:{}", p.line, p.column), "", "",
                           fmt::format("nesting is deeper than {} levels", kMaxJsonDepth)};
    return out;
  }
  try {
    out.root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The library counts bytes from 1, so byte 5 is offset 4; 0 must not be decremented, as the
    // unsigned value would wrap.
    const TextPlace p = placeOf(text, e.byte == 0 ? 0 : e.byte - 1);
    out.error = SceneError{file, fmt::format("{}:{}", p.line, p.column), "", "",
                           "malformed JSON: " + parseMessage(e.what())};
  } catch (const Json::exception& e) {
    // A number too large for a double: find the literal for its line and column.
    const std::string message = parseMessage(e.what());
    // The library quotes the literal, as in '1e999'. With fewer than two quotes the token is empty
    // and the place falls back to 1:1.
    const auto open = message.find('\''), close = message.rfind('\'');
    const std::string token = open < close ? message.substr(open + 1, close - open - 1) : "";
    const auto offset = token.empty() ? std::string::npos : text.find(token);
    const TextPlace p = placeOf(text, offset == std::string::npos ? 0 : offset);
    out.error = SceneError{file, fmt::format("{}:{}", p.line, p.column), "", "",
                           "malformed JSON: " + message};
  }
  return out;
}

JsonFile readJson(const std::string& file, const FileReader& reader) {
  auto read = reader(file);
  if (!read.text) {
    JsonFile out;
    // No text means no line or column, so the place stays empty.
    out.error = SceneError{file, "", "", "",
                           "cannot read the file" + (read.why.empty() ? "" : ": " + read.why)};
    return out;
  }
  return parseJson(file, *read.text);
}

// An unescaped '/' in a key would read as two steps: "/x" with key "a/b~c" gives "/x/a~1b~0c".
std::string pointerTo(const std::string& pointer, const std::string& key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string pointerTo(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

std::string describeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "a string " + quoted(value.get<std::string>());
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    default:
      return "a value of an unknown kind";
  }
}

}  // namespace rk::scene
