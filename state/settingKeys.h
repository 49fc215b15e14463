#pragma once
// Keys of the settings the game reads (web addresses and the like); each reader gives its default.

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

}  // namespace rickshaw::setting
