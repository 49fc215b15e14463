/*
 * Stands in for an ad network with one slot of state per ad format, timed by a clock the caller
 * supplies. Requesting or showing an ad sets flags and a due time in its slot, and update() later
 * compares that time with the clock to finish loads and close full-screen ads, reporting to the
 * listener. One due time is enough because a full-screen ad is never loading while it is shown.
 */
#include "platform/AdNetwork.h"

#include <algorithm>

namespace rk {

const char* adFormatName(adFormat format) {
  switch (format) {
    case adFormat::banner:
      return "banner";
    case adFormat::rectBanner:
      return "rectBanner";
    case adFormat::interstitialMediation:
      return "interstitialMediation";
    case adFormat::interstitialLoading:
      return "interstitialLoading";
    case adFormat::rewardedVideo:
      return "rewardedVideo";
  }
  return "unknown";
}

adNetwork::adNetwork(std::function<double()> realClock, adNetworkTiming timing)
    : clock_(std::move(realClock)), timing_(timing) {
  // A negative time becomes zero, so that step ends at the next update().
  timing_.loadSeconds = std::max(0.0, timing_.loadSeconds);
  timing_.videoSeconds = std::max(0.0, timing_.videoSeconds);
  timing_.interstitialSeconds = std::max(0.0, timing_.interstitialSeconds);
}

void adNetwork::initialise(std::string appId) {
  calls_.record("initialise");
  appId_ = std::move(appId);
}

void adNetwork::request(adFormat format) {
  calls_.record(std::string("request ") + adFormatName(format));
  Slot& s = slot(format);
  s.exists = true;
  // Asking again during a load does not restart its timer.
  if (s.loading || s.loaded) return;
  if (!isBanner(format) && s.shown) return;  // the next one is asked for when this one closes
  s.loading = true;
  s.due = clock_() + timing_.loadSeconds;
  tell(format, "requested");
}

bool adNetwork::isShown(adFormat format) const {
  const Slot& s = slot(format);
  // A banner may be told to show before its load ends; it counts as shown only once both flags are
  // set.
  return isBanner(format) ? s.shown && s.loaded : s.shown;
}

bool adNetwork::show(adFormat format) {
  calls_.record(std::string("show ") + adFormatName(format));
  Slot& s = slot(format);
  if (isBanner(format)) {
    if (!s.exists) return false;
    s.shown = true;
    tell(format, "shown");
    return true;
  }
  if (!s.loaded || s.shown) return false;
  // Showing uses up the loaded ad, so another show() fails until a new request has loaded.
  s.loaded = false;
  s.exists = false;
  s.shown = true;
  s.due = clock_() +
          (format == adFormat::rewardedVideo ? timing_.videoSeconds : timing_.interstitialSeconds);
  tell(format, "shown");
  return true;
}

void adNetwork::hide(adFormat format) {
  calls_.record(std::string("hide ") + adFormatName(format));
  if (isBanner(format) && slot(format).shown) {
    slot(format).shown = false;
    tell(format, "hidden");
  }
}

void adNetwork::update() {
  const double now = clock_();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const auto f = static_cast<adFormat>(i);
    Slot& s = slots_[i];
    // At most one change per slot and call: an ad shown by the listener as it loads is closed by a
    // later update() at the earliest.
    if (s.loading && now >= s.due)
      finishLoad(f);
    else if (s.shown && !isBanner(f) && now >= s.due)
      close(f, f == adFormat::rewardedVideo);
  }
}

void adNetwork::finishLoad(adFormat f) {
  Slot& s = slot(f);
  s.loading = false;
  if (s.failing) {
    s.exists = false;
    tell(f, "failed to load");
    if (listener_.failedToLoad) listener_.failedToLoad(f);
    return;
  }
  s.loaded = true;
  tell(f, "loaded");
  if (listener_.loaded) listener_.loaded(f);
}

void adNetwork::close(adFormat f, bool rewarded) {
  // Cleared before the listener is called, because request() starts no load for a full-screen ad
  // still shown.
  slot(f).shown = false;
  tell(f, rewarded ? "rewarded and closed" : "closed");
  if (rewarded && listener_.rewarded) listener_.rewarded();
  if (listener_.closed) listener_.closed(f);
}

void adNetwork::finishVideo() {
  if (slot(adFormat::rewardedVideo).shown) close(adFormat::rewardedVideo, true);
}

void adNetwork::skipVideo() {
  if (slot(adFormat::rewardedVideo).shown) close(adFormat::rewardedVideo, false);
}

void adNetwork::closeInterstitial(adFormat format) {
  // Rewarded videos are refused here; finishVideo() and skipVideo() decide whether the reward is
  // given.
  if (!isBanner(format) && format != adFormat::rewardedVideo && slot(format).shown)
    close(format, false);
}

}  // namespace rk
