// Small engine services: the log, settings, the device and the scene list.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Settings.h"

namespace rk {

void Log::write(LogLevel level, std::string text) {
  if (level >= echo_) {
    // Indexed by the level's value, so this order must match LogLevel. The echo threshold affects
    // stderr only; a quieter line is still kept below.
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "%s: %s\n", names[static_cast<int>(level)], text.c_str());
  }
  lines_.push_back({level, std::move(text)});
  if (lines_.size() > kKeep) lines_.pop_front();
}

bool Log::contains(const std::string& fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(std::string(key));
  return it != values_.end() ? it->second : std::string(fallback);
}

double Settings::getNumber(std::string_view key, double fallback) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(it->second.c_str(), &end);
  // The whole text must be a number: "12" gives 12, while "12px" stops at the p and gives the
  // fallback. Comparing end with the start catches text where nothing was read, such as an empty
  // value.
  return end && *end == '\0' && end != it->second.c_str() ? v : fallback;
}

std::string Device::today() const {
  if (!fixedDate_.empty()) return fixedDate_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%d-%m-%Y", &local);
  return date;
}

bool isSlipDate(const std::string& text) {
  // The length is tested first, so the fixed positions below are in range.
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  // atoi stops at the dash, so "07-11-" gives 7 and 11. The digit check has already ruled out the
  // signs and spaces it would accept.
  const int day = std::atoi(text.c_str()), month = std::atoi(text.c_str() + 3);
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

bool Device::openUrl(const std::string& url) {
  // rfind from position 0 can match only at the start, which makes it a prefix test.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) return false;
  opened_.push_back(url);
  calls_.record("openUrl " + url);
  // Without an opener the address is still recorded and the call succeeds.
  if (opener_) opener_->open(url);
  return true;
}

void SceneList::add(std::string name, std::shared_ptr<SceneSource> source) {
  for (auto& e : entries_)
    if (e.name == name) {
      // A known name gets its source replaced in place, so the indexes that indexOf gave out stay
      // right.
      e.source = std::move(source);
      return;
    }
  entries_.push_back({std::move(name), std::move(source)});
}

int SceneList::indexOf(const std::string& name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace rk
