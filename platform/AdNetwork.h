#pragma once
// The advertising network the bridge talks to. It simulates one: a request loads after a delay of
// real time, a shown rewarded video runs for a set time and then reports its reward and its close,
// interstitials close themselves after a while, banners are shown or hidden. Tests and headless
// runs steer it: a request can be made to fail, a running video to finish or to be skipped.

#include <array>
#include <functional>
#include <string>

#include "platform/CallLog.h"

namespace rk {

enum class adFormat {
  banner,
  rectBanner,
  interstitialMediation,
  interstitialLoading,
  rewardedVideo
};

// The format's name as the call log writes it: "banner", "rectBanner", "rewardedVideo", ...
const char* adFormatName(adFormat format);

struct adNetworkTiming {
  double loadSeconds = 1;          // from a request to its load; 0 loads at the next update
  double videoSeconds = 15;        // a rewarded video's run until it has earned its reward
  double interstitialSeconds = 5;  // until a shown interstitial closes itself
};

class adNetwork {
 public:
  // What the network reports back; every callback runs inside update() or a test control.
  struct Listener {
    std::function<void(adFormat)> loaded;
    std::function<void(adFormat)> failedToLoad;
    std::function<void(adFormat)> closed;
    std::function<void()> rewarded;
  };

  // `realClock` gives real seconds; the network's delays run in real time, paused game or not.
  adNetwork(std::function<double()> realClock, adNetworkTiming timing);

  void initialise(std::string appId);
  const std::string& appId() const { return appId_; }
  void setListener(Listener listener) { listener_ = std::move(listener); }
  // Told of each request, load, failed load, show, hide, reward and close as it happens, beside
  // the listener (the developer screen's list of the bridge's events). It hears what the network
  // did, where calls() keeps what the game asked, taken or not: a show of an ad not loaded is a
  // call and no event, a load is an event and no call. Hence two records, not one.
  using Watcher = std::function<void(adFormat, const char* what)>;
  void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

  // Creates the ad of that format and starts loading it; an ad loading or loaded already stays.
  void request(adFormat format);
  bool exists(adFormat format) const { return slot(format).exists; }
  bool isLoaded(adFormat format) const { return slot(format).loaded; }
  // A banner counts as shown while it is both asked to show and loaded.
  bool isShown(adFormat format) const;
  // Shows a banner that exists, or a full-screen ad that is loaded (using it up). Returns whether
  // anything was shown.
  bool show(adFormat format);
  // Hides a banner; full-screen ads close by themselves or through the controls below.
  void hide(adFormat format);
  // Brings loads and shown ads up to the clock.
  void update();

  // Controls for tests and headless runs.
  void setFailing(adFormat format, bool failing) { slot(format).failing = failing; }
  // The running rewarded video reaches its end now: rewarded, then closed.
  void finishVideo();
  // The viewer closes the running rewarded video before its reward.
  void skipVideo();
  void closeInterstitial(adFormat format);
  // What the game asked of the network, in order: "initialise", then "request FORMAT",
  // "show FORMAT" and "hide FORMAT" as they came, whether or not the network had one to show.
  const CallLog& calls() const { return calls_; }

 private:
  struct Slot {
    bool exists = false;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
    bool failing = false;
    double due = 0;  // of the load while loading, of the close while a full-screen ad is shown
  };
  static bool isBanner(adFormat f) { return f == adFormat::banner || f == adFormat::rectBanner; }
  Slot& slot(adFormat f) { return slots_[static_cast<std::size_t>(f)]; }
  const Slot& slot(adFormat f) const { return slots_[static_cast<std::size_t>(f)]; }
  void finishLoad(adFormat f);
  void close(adFormat f, bool rewarded);
  void tell(adFormat f, const char* what) const {
    if (watcher_) watcher_(f, what);
  }

  std::function<double()> clock_;
  adNetworkTiming timing_;
  std::string appId_;
  Listener listener_;
  Watcher watcher_;
  std::array<Slot, 5> slots_{};
  CallLog calls_;
};

}  // namespace rk
