/*
 * Draws a Dear ImGui overlay on a game window for working on the running session by hand. Events
 * come in through handle(), which claims those the panels want, and draw() then rebuilds four
 * panels from live state, so a click acts at once on the bridge, the session or the scene's
 * objects. The bridge reports back through a watcher that the constructor sets and the destructor
 * clears; its messages go into a short list that one panel prints.
 */
#include "app/window/DevScreen.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/session/HeadlessSession.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rickshaw::window {
namespace {

using rk::adFormat;

struct AdKind {
  adFormat format;
  const char* name;
  void (AdsManager::*request)();
  void (AdsManager::*show)();
  void (AdsManager::*hide)();  // banners only
};

// In the order of adFormat, which indexes it.
constexpr std::array kAdKinds{
    AdKind{adFormat::banner, "banner", &AdsManager::RequestBanner, &AdsManager::ShowBannerAd,
           &AdsManager::HideBannerAd},
    AdKind{adFormat::rectBanner, "rectBanner", &AdsManager::RequestRectBanner,
           &AdsManager::ShowRectBannerAd, &AdsManager::HideRectBannerAd},
    AdKind{adFormat::interstitialMediation, "interstitialMediation",
           &AdsManager::RequestInterstitialMediation, &AdsManager::ShowInterstitialMediation,
           nullptr},
    AdKind{adFormat::interstitialLoading, "interstitialLoading",
           &AdsManager::RequestInterstitialLoading, &AdsManager::ShowInterstitialLoading, nullptr},
    AdKind{adFormat::rewardedVideo, "rewardedVideo", &AdsManager::RequestRewardedVideo,
           &AdsManager::ShowRewardedVideoAd, nullptr},
};

constexpr std::size_t kKeptEvents = 12;
constexpr int kFramesBetweenJournalReads = 30;  // the journal is a file: read it now and then
constexpr std::size_t kPlottedFrames = 240;

// Null when there is no manager and also when it has no network, so a caller that gets a pointer
// may use network() without a second test.
AdsManager* bridge() {
  AdsManager* ads = AdsManager::Instance.get();
  return ads && ads->network() ? ads : nullptr;
}

}  // namespace

// The ImGui context has to exist before the style and the two backends are set up, and the OpenGL
// context must be current, since the SDL backend is handed it here. The failing_ flags start
// false, one for each row of kAdKinds.
DevScreen::DevScreen(rk::window::GameView& view, session::HeadlessSession& session)
    : view_(view), session_(session), failing_(kAdKinds.size()) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the player's folder
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(view.window().sdl(), SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  view_.setOverlay(this);
  // The watcher captures this screen, so it must not outlive it; the format doubles as the index
  // of the name.
  if (AdsManager* ads = bridge())
    ads->network()->setWatcher([this](adFormat f, const char* what) {
      note(std::string(kAdKinds[static_cast<std::size_t>(f)].name) + " " + what);
    });
}

// Undoes the constructor: the watcher and the overlay pointer go first, so neither can reach a
// half-destroyed screen, then the backends shut down while the ImGui context they use still
// exists.
DevScreen::~DevScreen() {
  if (AdsManager* ads = bridge()) ads->network()->setWatcher({});
  view_.setOverlay(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevScreen::handle(const SDL_Event& e) {
  // F1 is consumed on press and release, whether the screen is open or closed, so neither half is
  // passed on. Key repeats are ignored: holding F1 toggles once.
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) open_ = !open_;
    return true;
  }
  if (!open_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  // While the screen is open ImGui has seen the event by now, but it is claimed only where a panel
  // wants the mouse or keyboard; a click beside the panels is left for the game.
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DevScreen::note(std::string event) {
  bridgeEvents_.push_back(std::move(event));
  while (bridgeEvents_.size() > kKeptEvents) bridgeEvents_.pop_front();
}

void DevScreen::draw(int, int) {
  if (!open_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  adsWindow();
  eventsWindow();
  timesWindow();
  sceneWindow();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevScreen::adsWindow() {
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({470, 300}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Advertising bridge");
  AdsManager* ads = bridge();
  if (!ads) {
    ImGui::TextUnformatted("no bridge in this run");
    return ImGui::End();
  }
  rk::adNetwork& network = *ads->network();
  for (const AdKind& kind : kAdKinds) {
    ImGui::PushID(kind.name);
    ImGui::Text("%-22s %s%s%s", kind.name, network.exists(kind.format) ? "made " : "",
                network.isLoaded(kind.format) ? "loaded " : "",
                network.isShown(kind.format) ? "shown" : "");
    if (ImGui::Button("request")) (ads->*kind.request)();
    ImGui::SameLine();
    if (ImGui::Button("show")) (ads->*kind.show)();
    if (kind.hide) {
      ImGui::SameLine();
      if (ImGui::Button("hide")) (ads->*kind.hide)();
    }
    ImGui::SameLine();
    // The network keeps the switch unreadable; the screen shows what it last set.
    bool failing = failing_[static_cast<std::size_t>(kind.format)];
    if (ImGui::Checkbox("requests fail", &failing)) {
      failing_[static_cast<std::size_t>(kind.format)] = failing;
      network.setFailing(kind.format, failing);
    }
    ImGui::PopID();
  }
  ImGui::Separator();
  ImGui::TextUnformatted("the next rewarded video:");
  int outcome = static_cast<int>(session_.videoOutcome());
  ImGui::SameLine();
  const bool changed =
      ImGui::RadioButton("completes", &outcome, static_cast<int>(session::VideoOutcome::finish));
  ImGui::SameLine();
  const bool skipped =
      ImGui::RadioButton("is skipped", &outcome, static_cast<int>(session::VideoOutcome::skip));
  ImGui::SameLine();
  const bool watched =
      ImGui::RadioButton("plays out", &outcome, static_cast<int>(session::VideoOutcome::watch));
  // The three results are kept in variables first because calling the buttons inside one || would
  // skip drawing those after the clicked one.
  if (changed || skipped || watched)
    session_.setVideoOutcome(static_cast<session::VideoOutcome>(outcome));
  if (ImGui::Button("finish the running video")) network.finishVideo();
  ImGui::SameLine();
  if (ImGui::Button("skip the running video")) network.skipVideo();
  ImGui::End();
}

void DevScreen::eventsWindow() {
  // The counter starts at 0, so the first draw reads at once. It is then set to 30, the next 30
  // draws count it down to 0 and reuse the copy, and the one after reads again. Draws with the
  // screen closed don't count.
  if (framesToAnalytics_-- <= 0) {
    analytics_ = session_.events();
    framesToAnalytics_ = kFramesBetweenJournalReads;
  }
  ImGui::SetNextWindowPos({10, 320}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({470, 260}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Last events");
  ImGui::TextUnformatted("the bridge:");
  for (const auto& e : bridgeEvents_) ImGui::BulletText("%s", e.c_str());
  ImGui::Separator();
  ImGui::Text("analytics (%zu in all):", analytics_.size());
  // With 40 events this starts at 28 and lists the last 12; the test keeps the unsigned
  // subtraction from wrapping when there are fewer.
  const std::size_t from = analytics_.size() > kKeptEvents ? analytics_.size() - kKeptEvents : 0;
  for (std::size_t i = from; i < analytics_.size(); ++i)
    ImGui::BulletText("%s", analytics_[i].c_str());
  ImGui::End();
}

void DevScreen::timesWindow() {
  const auto& times = view_.times();
  const auto& ms = times.milliseconds;
  const std::size_t from = ms.size() > kPlottedFrames ? ms.size() - kPlottedFrames : 0;
  std::vector<float> recent(ms.begin() + static_cast<std::ptrdiff_t>(from), ms.end());
  ImGui::SetNextWindowPos({490, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({360, 150}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Frame times");
  ImGui::Text("last %.2f ms, median %.2f ms, 99th percentile %.2f ms",
              recent.empty() ? 0.0 : static_cast<double>(recent.back()), times.median(),
              times.percentile99());
  ImGui::Text("draw calls %d, game time %.2f s",
              times.drawCalls.empty() ? 0 : times.drawCalls.back(),
              session_.engine().time().gameTime());
  ImGui::PlotLines("##ms", recent.data(), static_cast<int>(recent.size()), 0, "ms per frame", 0, 50,
                   {310, 60});
  ImGui::End();
}

void DevScreen::sceneWindow() {
  rk::Engine& engine = session_.engine();
  ImGui::SetNextWindowPos({490, 170}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({360, 410}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Scene");
  ImGui::Text("\"%s\": tick to show, untick to hide", engine.sceneName().c_str());
  for (const auto& root : engine.roots()) objectNode(*root);
  ImGui::End();
}

void DevScreen::objectNode(rk::SceneObject& object) {
  // Siblings may share a name, so the object's address serves as the ImGui id.
  ImGui::PushID(&object);
  bool shown = object.activeSelf();
  if (ImGui::Checkbox("##shown", &shown)) object.setActive(shown);
  ImGui::SameLine();
  const bool leaf = object.children().empty();
  const ImGuiTreeNodeFlags flags = leaf ? ImGuiTreeNodeFlags_Leaf : ImGuiTreeNodeFlags_None;
  // The tick shows the object's own state, the grey text the effective one: a ticked child under a
  // hidden parent is grey. The switch above has been applied already, so this test and the one
  // before PopStyleColor agree.
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, {0.55f, 0.55f, 0.55f, 1});
  const bool expanded = ImGui::TreeNodeEx(object.name().c_str(), flags);
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // A leaf node counts as open too, so TreePop is due for it even with no children to visit.
  if (expanded) {
    for (const auto& child : object.children()) objectNode(*child);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace rickshaw::window
