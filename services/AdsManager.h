#pragma once
// The one object through which the game asks for adverts and reports analytics events. It lives
// on a scene object of its own that survives scene loads; callers rely on no result from it,
// except that a rewarded video watched to its end pays out.

#include <memory>
#include <string>

#include "platform/AdNetwork.h"
#include "platform/AnalyticsService.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "services/toastMessage.h"

namespace rickshaw {

class AdsManager : public rk::Behaviour {
  RK_COMPONENT(AdsManager)
 public:
  static rk::Ref<AdsManager> Instance;

  // The text of the message shown when a rewarded video is closed before its reward.
  static constexpr char kSkippedMessage[] = "On Rewarded Video Skipped";

  bool isVideoCompleted = false;
  bool isRewardedVideoAdLoaded = false;
  bool isRectBannerAdLoaded = false;
  bool ShowDebugLogs = false;

  // Network application and ad-unit identifiers.
  std::string appId;
  std::string bannerUnitId;
  std::string interstitialMediationUnitId;
  std::string interstitialLoadingUnitId;
  std::string delayedInterstitialUnitId;
  std::string rewardedVideoUnitId;
  std::string rectBannerUnitId;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void LogEvent(const std::string& name);
  void ShowBannerAd();
  void HideBannerAd();
  void ShowRectBannerAd();
  void HideRectBannerAd();
  void RequestInterstitialMediation();
  void ShowInterstitialMediation();
  void ShowInterstitialLoading();
  void ShowRewardedVideoAd();

  void RequestBanner();
  void RequestInterstitialLoading();
  void RequestRewardedVideo();
  void RequestRectBanner();

  // A shown rewarded video fills the screen until it closes.
  bool isRewardedVideoOnScreen() const {
    return network_ && network_->isShown(rk::adFormat::rewardedVideo);
  }

  // The payout of a rewarded video that earned its reward.
  void OnRewardedVideoComplete();

  // The network behind the bridge (tests and headless runs steer it); absent on a duplicate.
  rk::adNetwork* network() { return network_.get(); }
  const rk::analyticsService* analytics() const { return analytics_.get(); }
  rk::Ref<toastMessage> skippedMessage() const { return skippedMessage_; }

 private:
  void hookCallbacks();
  void onAdLoaded(rk::adFormat format);
  void onAdFailedToLoad(rk::adFormat format);
  void onAdClosed(rk::adFormat format);
  void onVideoRewarded();
  void debugLog(const std::string& line);
  void buildSkippedMessage();

  std::unique_ptr<rk::adNetwork> network_;
  std::unique_ptr<rk::analyticsService> analytics_;
  rk::Ref<toastMessage> skippedMessage_;
};

}  // namespace rickshaw
