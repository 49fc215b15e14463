// What the game's scenes promise its behaviours: the tags and layers that exist (one list, here)
// and, per scene name, the objects and list entries the behaviours index without checking.
#include "platform/SceneRules.h"
#include "state/sceneNames.h"

namespace rickshaw {
namespace {

// Fills in the rules when the registrar at the end of the file hands this function over; the scene
// names come from state/sceneNames.h.
void addGameRules(rk::SceneRules& r) {
  using namespace scene;
  // The four scenes that carry a "gameplay" object; the main menu is not among them and has its
  // own rows below.
  const rk::SceneRules::Scenes driving = {city, highway, offroad, multiPlayer};
  r.tags = {"Player",    "AI",         "opponent",    "myPlayer",   "pickUp", "drop",
            "passenger", "passenger1", "destination", "path",       "target", "phoneCam",
            "phone",     "camPos",     "pickCam",     "drvPhone",   "driver", "driver2",
            "start",     "AI_pos",     "pos",         "stoptrafic", "People"};
  r.layers = {"Default", "MiniMap", "UI"};
  r.singles = {
      {driving, "gameplay"},
      {{multiPlayer}, "MultiPlayer_Manager"},
      {{multiPlayer}, "win_lose_checker"},
      {{mainmenu}, "menuManager"},
  };
  // Each row gives scenes, component, list and entry count. The menu's four selection lists have
  // the same counts as the driving scenes' `levels` (10, 10, 5 and 5), so a changed number of
  // levels touches two rows.
  r.arrays = {
      {driving, "gameplay", "players", 6},
      {driving, "gameplay", "musicClips", 6},
      {driving, "gameplay", "directionArrow", 6},
      {{city}, "gameplay", "levels", 10},
      {{highway}, "gameplay", "levels", 10},
      {{offroad}, "gameplay", "levels", 5},
      {{multiPlayer}, "gameplay", "levels", 5},
      {{multiPlayer}, "MultiPlayer_Manager", "opponent_to_Active", 5},
      {{multiPlayer}, "MultiPlayer_Manager", "gamePlayImg", 5},
      {{mainmenu}, "levelSelection", "levels", 10, "selectLevel"},
      {{mainmenu}, "highwayLevelSelection", "levels", 10, "SelectHighwayLevel"},
      {{mainmenu}, "offroadLevelSelection", "levels", 5, "selectOffroadLevel"},
      {{mainmenu}, "multiPlayerLevelSelection", "levels", 5, "selectMultiPlayerLevel"},
  };
  r.uniqueTags = {
      {{multiPlayer}, "opponent"},
      {{multiPlayer}, "start"},
      {{multiPlayer}, "AI_pos"},
  };
  r.states = {
      {driving, "gameplay", "gamePlayAnimator", {"showAnim", "hideAnim"}},
  };
  // The last text is the reason for the rule, as in the table after this one.
  r.noEmptyEntries = {
      {driving, "drawPath", "checkpoints", "the route line would leave it out"},
  };
  // Lists its scenes one by one instead of using `driving`, because multiPlayer is left out.
  r.entriesHold = {
      {{city, highway, offroad},
       "readyToSit",
       "gameplay",
       "players",
       "distanceCalculator",
       "boarding starts the trip meter of whichever rickshaw is driven"},
  };
}

// Registers the rules during static initialisation. Nothing refers to this object by name, so the
// file must be linked in outright; a linker may leave it out of a static archive.
const rk::SceneRulesRegistrar gameRules(&addGameRules);

}  // namespace
}  // namespace rickshaw
