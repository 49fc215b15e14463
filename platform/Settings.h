#pragma once
// Settings: web addresses, advertising and push identifiers, folders. Each has a default given by
// the code that reads it; the command line or a settings file can override it.

#include <map>
#include <string>
#include <string_view>

namespace rk {

class Settings {
 public:
  std::string get(std::string_view key, std::string_view fallback) const;
  double getNumber(std::string_view key, double fallback) const;
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  bool has(std::string_view key) const { return values_.find(std::string(key)) != values_.end(); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace rk
