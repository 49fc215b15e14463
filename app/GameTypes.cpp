// Anchors the game's object library; every game folder adds its behaviours beside this file.
namespace rickshaw {
int gameTypesAnchor = 0;
}
