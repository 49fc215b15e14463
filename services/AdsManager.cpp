/*
 * Connects the game to the advert network and to analytics. onCreate keeps a single instance alive
 * across scene loads and builds both services, onStart hooks the callbacks and requests the first
 * adverts, and onFrame drives the network. Show calls display what is ready, and most turn into a
 * request when nothing is. The callbacks keep the loaded flags current, order replacements after a
 * close and pay out a video that earned its reward.
 */
#include "services/AdsManager.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "services/rewardedVideoPayout.h"
#include "state/settingKeys.h"

namespace rickshaw {

rk::Ref<AdsManager> AdsManager::Instance;

RK_DESCRIBE(AdsManager, t) {
  // The developer test screen's buttons call these directly.
  t.step("ShowBannerAd", &AdsManager::ShowBannerAd)
      .step("HideBannerAd", &AdsManager::HideBannerAd)
      .step("ShowRectBannerAd", &AdsManager::ShowRectBannerAd)
      .step("HideRectBannerAd", &AdsManager::HideRectBannerAd)
      .step("RequestInterstitialMediation", &AdsManager::RequestInterstitialMediation)
      .step("ShowInterstitialMediation", &AdsManager::ShowInterstitialMediation)
      .step("ShowInterstitialLoading", &AdsManager::ShowInterstitialLoading)
      .step("ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd)
      .step("RequestBanner", &AdsManager::RequestBanner)
      .step("RequestInterstitialLoading", &AdsManager::RequestInterstitialLoading)
      .step("RequestRewardedVideo", &AdsManager::RequestRewardedVideo)
      .step("RequestRectBanner", &AdsManager::RequestRectBanner);
  t.field("ShowDebugLogs", &AdsManager::ShowDebugLogs);
  t.field("appId", &AdsManager::appId);
  t.field("bannerUnitId", &AdsManager::bannerUnitId);
  t.field("interstitialMediationUnitId", &AdsManager::interstitialMediationUnitId);
  t.field("interstitialLoadingUnitId", &AdsManager::interstitialLoadingUnitId);
  t.field("delayedInterstitialUnitId", &AdsManager::delayedInterstitialUnitId);
  t.field("rewardedVideoUnitId", &AdsManager::rewardedVideoUnitId);
  t.field("rectBannerUnitId", &AdsManager::rectBannerUnitId);
}

namespace {

// Names a format for the debug lines. The final return covers a value outside the listed formats.
const char* formatName(rk::adFormat f) {
  switch (f) {
    case rk::adFormat::banner:
      return "banner";
    case rk::adFormat::rectBanner:
      return "rectangle banner";
    case rk::adFormat::interstitialMediation:
      return "mediated interstitial";
    case rk::adFormat::interstitialLoading:
      return "loading interstitial";
    case rk::adFormat::rewardedVideo:
      return "rewarded video";
  }
  return "advert";
}

}  // namespace

void AdsManager::onCreate() {
  // One bridge per process: a scene that brings its own copy loses it at once.
  if (Instance && Instance.get() != this) {
    engine().destroy(rk::Ref<rk::SceneObject>(object()));
    return;
  }
  Instance = this;
  engine().keepAcrossLoads(object());
  rk::Settings& settings = engine().settings();
  rk::adNetworkTiming timing;
  // Each setting falls back on the default already held in timing, so an absent one changes
  // nothing.
  timing.loadSeconds = settings.getNumber(setting::adLoadSeconds, timing.loadSeconds);
  timing.videoSeconds = settings.getNumber(setting::adVideoSeconds, timing.videoSeconds);
  timing.interstitialSeconds =
      settings.getNumber(setting::adInterstitialSeconds, timing.interstitialSeconds);
  // The network reads its clock through this object, which also owns it, so the captured pointer
  // lasts as long as the network does.
  network_ = std::make_unique<rk::adNetwork>([this] { return engine().time().realTime(); }, timing);
  network_->initialise(appId);
  // Ready from creation, so that no event reported before the first frame is lost.
  analytics_ = std::make_unique<rk::analyticsService>(
      settings.get(setting::analyticsFile, rk::analyticsService::defaultPath()), engine().log());
  buildSkippedMessage();
}

// The callbacks are hooked before the first request so that no result can arrive unheard. The
// mediated interstitial is not requested here; its first request comes from a call to request or
// show it.
void AdsManager::onStart() {
  hookCallbacks();
  RequestBanner();
  RequestInterstitialLoading();
  RequestRewardedVideo();
  RequestRectBanner();
}

void AdsManager::onFrame() {
  if (network_) network_->update();
}

void AdsManager::buildSkippedMessage() {
  // Created as a child of this object, so the message survives scene loads along with it.
  rk::SceneObject& o = engine().createObject("rewardedVideoSkippedMessage", &object());
  o.addComponent<rk::Canvas>();
  // A dark box low in the middle of the screen, over whatever scene is shown.
  rk::SceneObject& box = engine().createObject("box", &o);
  auto& place = box.addComponent<rk::UiRect>();
  place.anchorMin = place.anchorMax = place.pivot = {0.5f, 1};
  place.position = {0, -120};
  place.size = {640, 80};
  auto& back = box.addComponent<rk::Image>();
  back.sprite = "pill";
  back.color = {0.07f, 0.09f, 0.13f, 0.92f};
  auto& label = box.addComponent<rk::Text>();
  label.fontSize = 30;
  label.text = kSkippedMessage;
  auto& toast = o.addComponent<toastMessage>();
  toast.label = label;
  // Stays hidden until onAdClosed shows it for a video closed without its reward.
  o.setActive(false);
  skippedMessage_ = toast;
}

// The handlers capture this object, which owns the network and so the listener too.
void AdsManager::hookCallbacks() {
  rk::adNetwork::Listener l;
  l.loaded = [this](rk::adFormat f) { onAdLoaded(f); };
  l.failedToLoad = [this](rk::adFormat f) { onAdFailedToLoad(f); };
  l.closed = [this](rk::adFormat f) { onAdClosed(f); };
  l.rewarded = [this] { onVideoRewarded(); };
  network_->setListener(std::move(l));
}

void AdsManager::debugLog(const std::string& line) {
  if (ShowDebugLogs) engine().log().debug(line);
}

// ---- operations

void AdsManager::LogEvent(const std::string& name) {
  debugLog("Logging an Event: " + name);
  // Events are dropped silently when there is no analytics service, as on a duplicate.
  if (analytics_) analytics_->logEvent(name);
}

// When no banner exists this call only requests one. onAdLoaded does not display it, so another
// call is needed once it has loaded.
void AdsManager::ShowBannerAd() {
  if (network_->exists(rk::adFormat::banner))
    network_->show(rk::adFormat::banner);
  else
    RequestBanner();
}

void AdsManager::HideBannerAd() {
  if (network_->exists(rk::adFormat::banner)) network_->hide(rk::adFormat::banner);
}

void AdsManager::ShowRectBannerAd() {
  // Does nothing until onAdLoaded has set the flag, and unlike the other show calls it requests
  // nothing in that case.
  if (isRectBannerAdLoaded) network_->show(rk::adFormat::rectBanner);
}

void AdsManager::HideRectBannerAd() {
  if (network_->exists(rk::adFormat::rectBanner)) network_->hide(rk::adFormat::rectBanner);
}

void AdsManager::RequestInterstitialMediation() {
  network_->request(rk::adFormat::interstitialMediation);
}

void AdsManager::ShowInterstitialMediation() {
  // show reports whether an advert was displayed. On failure the player sees none this time, and
  // the request prepares one for a later call.
  if (network_->show(rk::adFormat::interstitialMediation))
    LogEvent("interstitial_showed");
  else
    RequestInterstitialMediation();
}

void AdsManager::ShowInterstitialLoading() {
  if (network_->show(rk::adFormat::interstitialLoading))
    LogEvent("interstitial_showed");
  else
    RequestInterstitialLoading();
}

void AdsManager::ShowRewardedVideoAd() {
  // Cleared before showing so that onAdClosed judges this video and not an earlier one that was
  // watched to its end.
  isVideoCompleted = false;
  // The flag is tested first, so show is not attempted before a load has been reported.
  if (isRewardedVideoAdLoaded && network_->show(rk::adFormat::rewardedVideo))
    LogEvent("rewarded_showed");
  else
    RequestRewardedVideo();
}

void AdsManager::RequestBanner() {
  network_->request(rk::adFormat::banner);
}
void AdsManager::RequestInterstitialLoading() {
  network_->request(rk::adFormat::interstitialLoading);
}
void AdsManager::RequestRewardedVideo() {
  network_->request(rk::adFormat::rewardedVideo);
}
void AdsManager::RequestRectBanner() {
  network_->request(rk::adFormat::rectBanner);
}

// ---- network callbacks

void AdsManager::onAdLoaded(rk::adFormat f) {
  debugLog(std::string(formatName(f)) + " loaded");
  // Only these two formats keep a loaded flag; the others rely on what the network answers to
  // exists or show.
  if (f == rk::adFormat::rewardedVideo) isRewardedVideoAdLoaded = true;
  if (f == rk::adFormat::rectBanner) isRectBannerAdLoaded = true;
}

// Nothing is retried here. For the interstitials and the rewarded video, the next show call that
// finds no advert makes a new request.
void AdsManager::onAdFailedToLoad(rk::adFormat f) {
  debugLog(std::string(formatName(f)) + " failed to load");
}

void AdsManager::onVideoRewarded() {
  debugLog("rewarded video earned its reward");
  // The flag must be set before the close callback arrives, or onAdClosed would show the skipped
  // message for a video that has paid out.
  isVideoCompleted = true;
  OnRewardedVideoComplete();
}

// Closing a full-screen advert requests its replacement at once, so the next one can load while
// play goes on. Closed banners need no action.
void AdsManager::onAdClosed(rk::adFormat f) {
  debugLog(std::string(formatName(f)) + " closed");
  switch (f) {
    case rk::adFormat::rewardedVideo:
      // Cleared before the new request; done afterwards, it could wipe out a load reported during
      // that request.
      isRewardedVideoAdLoaded = false;
      RequestRewardedVideo();
      if (!isVideoCompleted) skippedMessage_->show(kSkippedMessage);
      break;
    case rk::adFormat::interstitialMediation:
      RequestInterstitialMediation();
      break;
    case rk::adFormat::interstitialLoading:
      RequestInterstitialLoading();
      break;
    default:
      break;
  }
}

// The hook of a watched video: what it pays depends on what is on screen (cash, a revive or a
// refill). The rewarded callback above is its only caller.
void AdsManager::OnRewardedVideoComplete() {
  payRewardedVideo(engine());
}

}  // namespace rickshaw
