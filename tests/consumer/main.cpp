#include "engine/engine.h"

int main() {
  engine::DesignState s;
  engine::SetBatteryVoltage(s, 12);
  const engine::DisplayUpdates u = engine::SetSetpointPercent(s, engine::Setpoint::Vch, 85);
  return u.size() == 2 && u[0].text == "10.2" ? 0 : 1;
}
