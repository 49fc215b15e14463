#pragma once
// A headless game host (app/host/GameHost.h) at a fixed frame time: the advertising bridge first,
// in a boot scene of its own as the splash scene does (unless the scene is the splash itself),
// then one scene file loaded as often as asked (each load sees the selection slots as they are
// then), with every scene of the game (app/host/GameScenes.h) there for the loads the game makes.
// Analytics go to a temporary folder of the host's, removed with it. Rewarded videos play out at
// once or at their real length, are skipped or fail, as told.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rk {
class AudioSystem;
namespace scene {
class SceneFileSource;
struct ScenePlan;
}  // namespace scene
class Engine;
class HeadlessRunner;
class KeyValueStore;
}  // namespace rk

namespace rickshaw::host {
class GameHost;
}

namespace rickshaw::session {

// A shown rewarded video is finished on the next frame, skipped, fails to load, or is watched to
// its end at its real length.
enum class VideoOutcome { finish, skip, fail, watch };

// The trip slip's date in a headless run, unless told another: the same bytes on any day.
inline constexpr char kSessionDate[] = "01-01-2026";

class HeadlessSession {
 public:
  // `store` outlives the session; `tag` names the temporary folder ("rickshaw-TAG-…").
  HeadlessSession(rk::KeyValueStore& store, const std::string& tag, double frameSeconds = 0.02,
                  std::uint64_t seed = 1);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Registers the scene file and boots the bridge (or the splash, when that is the scene). False
  // with every error, one per line.
  bool boot(const std::string& sceneFile, VideoOutcome videos, std::vector<std::string>& errors);
  // The same with a scene file read already (prepared without errors), under the scene's name.
  bool boot(std::shared_ptr<rk::scene::SceneFileSource> prepared, const std::string& sceneName,
            VideoOutcome videos, std::vector<std::string>& errors);
  // Registers the game's own scenes as the application does and starts at its first scene, the
  // splash, where the bridge comes to life. False with every error, one per line.
  bool bootGame(VideoOutcome videos, std::vector<std::string>& errors);
  // Loads the scene and runs its building frame and its first frame.
  bool loadScene(std::string& error);
  // One frame, after a shown rewarded video was played out or skipped as told.
  void frame();
  // Plays out or skips a shown rewarded video as told: before each frame of another frame source
  // (a window's real-time runner).
  void settleVideos();
  // How the next shown rewarded videos end (the developer screen changes it).
  VideoOutcome videoOutcome() const { return videos_; }
  void setVideoOutcome(VideoOutcome videos) { videos_ = videos; }

  rk::Engine& engine();
  rk::AudioSystem& audio();
  rk::HeadlessRunner& runner() { return *runner_; }
  const std::string& sceneName() const { return sceneName_; }
  // The analytics events reported so far, by name, in order.
  std::vector<std::string> events() const;

 private:
  std::unique_ptr<host::GameHost> host_;
  std::unique_ptr<rk::HeadlessRunner> runner_;
  bool startAt(const std::string& scene, std::vector<std::string>& errors);

  std::string sceneName_;
  VideoOutcome videos_ = VideoOutcome::finish;
};

// The name a scene file gives its scene (the game's rules go by it); else the file's stem.
std::string sceneNameOf(const std::string& file);
// The same from the scene as read from `file`.
std::string sceneNameOf(const rk::scene::ScenePlan& plan, const std::string& file);

}  // namespace rickshaw::session
