#pragma once
// Keys of every setting the game reads, in one place (a settings file or a test sets them by these
// names); each reader gives its default.

namespace rickshaw::setting {

// The web links. No defaults: a build without an address opens nothing.
// The game's page in the application store (the rate buttons).
inline constexpr char storePage[] = "links.storePage";
// The maker's developer page in the application store (more games).
inline constexpr char developerPage[] = "links.developerPage";
// Another game's page in the application store.
inline constexpr char otherGamePage[] = "links.otherGamePage";
// The privacy-policy web page (the menu and the consent panel).
inline constexpr char privacyPage[] = "links.privacyPage";

// The push-notification service's application identifier.
inline constexpr char pushAppId[] = "push.appId";
// The player's answer to the push permission prompt, "granted" (the default) or "denied".
inline constexpr char pushPermission[] = "push.permission";

// The analytics journal's file; default: events.jsonl in the user's data folder.
inline constexpr char analyticsFile[] = "analytics.file";

// The simulated advertising network's timing, in real seconds: an advert's loading, a rewarded
// video's length and an interstitial's.
inline constexpr char adLoadSeconds[] = "ads.loadSeconds";
inline constexpr char adVideoSeconds[] = "ads.videoSeconds";
inline constexpr char adInterstitialSeconds[] = "ads.interstitialSeconds";

}  // namespace rickshaw::setting
