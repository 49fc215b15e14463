#pragma once
// The device around the game: the back key, screen sleep, quitting, opening web addresses.

#include <string>
#include <vector>

#include "platform/CallLog.h"
#include "platform/InputListener.h"

namespace rk {

// Opens a web address outside the game. Implementations never pass it through a shell.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

class Device {
 public:
  explicit Device(UrlOpener* opener = nullptr) : opener_(opener) {}

  // The back key went down during this frame.
  bool backKeyDown() const { return backKeyDown_; }
  void pressBackKey() {
    if (listener_) listener_->backKeyPressed();
    backKeyPending_ = true;
  }

  // Seconds before the screen dims; -1 keeps it on.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  void quit() {
    calls_.record("quit");
    quitRequested_ = true;
  }
  bool quitRequested() const { return quitRequested_; }

  // Opens an http or https address; anything else is refused and logged by the caller's engine.
  // Returns whether the address was handed on.
  bool openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // What the game asked of the device, in order: "openUrl ADDRESS" for each address handed on,
  // "quit".
  const CallLog& calls() const { return calls_; }

  // Today's date as the trip slip shows it, "DD-MM-YYYY": the device's own, in local time, unless
  // the session fixed one (headless runs do, so that a seeded run prints the same bytes anywhere
  // and at any hour).
  std::string today() const;
  void fixDate(std::string date) { fixedDate_ = std::move(date); }

  // Releasing resources that nothing references: counted, nothing else to do headless.
  void releaseUnusedResources() { ++releases_; }
  int releaseCount() const { return releases_; }

 private:
  friend class Engine;
  void beginFrame() {
    backKeyDown_ = backKeyPending_;
    backKeyPending_ = false;
  }
  UrlOpener* opener_;
  InputListener* listener_ = nullptr;  // the engine's, see Engine::setInputListener
  bool backKeyPending_ = false;
  bool backKeyDown_ = false;
  int sleepTimeout_ = 0;
  bool quitRequested_ = false;
  int releases_ = 0;
  std::vector<std::string> opened_;
  CallLog calls_;
  std::string fixedDate_;  // empty: the device's own
};

// "DD-MM-YYYY" of a real day (1 to 31, 1 to 12); the slip's date format.
bool isSlipDate(const std::string& text);

}  // namespace rk
