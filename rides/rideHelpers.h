#pragma once
// Small steps shared by the ride stops: drawing figures through their renderers (their active
// flag untouched), the stops' camera guard, and removing the current route line.

#include <vector>

#include "platform/Ref.h"

namespace rk {
class Engine;
class SceneObject;
}  // namespace rk

namespace rickshaw {

// Draws or stops drawing every renderer of the figure and its children.
void setDrawn(const rk::Ref<rk::SceneObject>& figure, bool drawn);

// Keeps the follow camera straight whenever the rickshaw is not at a pump: with a live pump that
// the rickshaw has not reached, switches the camera's look-at off and zeroes its local rotation.
void straightenCameraAwayFromPump(const rk::Ref<rk::SceneObject>& followCamera);

// Switches the look-at behaviour on the follow camera's object on or off.
void setLookAt(const rk::Ref<rk::SceneObject>& followCamera, bool on);

// Destroys the route line of the stage that ends (the object tagged "path"), if there is one.
void destroyRouteLine(rk::Engine& engine);

// The rickshaw's seated passenger figures (tagged "passenger" and "passenger1") into slots 0 and 1,
// for the slots still empty.
void fillSeatedPassengers(rk::Engine& engine, std::vector<rk::Ref<rk::SceneObject>>& seats);

}  // namespace rickshaw
