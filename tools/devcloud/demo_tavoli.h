#pragma once
// The demo restaurant's floor plan of its hall: the file name the rooms name, and the drawing
// served under it (the pictures of the tables screen show it too).

#include <QByteArray>

namespace devcloud {

inline constexpr const char *kHallPlan = "sala-pianta.svg";

// 1200 x 800, the map's 3 to 2: walls, a wooden floor, the bar along the right wall, the
// kitchen door and the entrance, windows on the left.
QByteArray hallPlanSvg();

}  // namespace devcloud
