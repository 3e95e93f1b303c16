/*
 * Counts button presses and, once the count reaches the goal, starts one task that waits a second
 * and then shows a panel. A reset stops that task and hides the panel again.
 */
#include "demo/demo_counter.h"

#include "platform/language.h"
#include "platform/log.h"

namespace orv {

ORV_REGISTER_COMPONENT(DemoCounter);

void DemoCounter::OnSceneStart() {
  panelGoal->SetActive(false);
  ShowCount();
}

void DemoCounter::ButtonAdd(int32_t amount) {
  count += amount;
  ShowCount();
  if (count >= goal && !currentCheck) currentCheck = StartTask(*this, CheckGoal());
}

void DemoCounter::ButtonReset() {
  StopTask(currentCheck);
  count = 0;
  panelGoal->SetActive(false);
  ShowCount();
}

void DemoCounter::ShowCount() { txtCount->text = Translate("Count: {count}", {{"count", std::to_string(count)}}); }

Task DemoCounter::CheckGoal() {
  Log("Demo: goal reached, waiting");
  co_await Seconds(1);
  panelGoal->SetActive(true);
  Log("Demo: goal shown after " + std::to_string(framesSeen) + " frames");
  // Clears the handle last, so that a later press at or above the goal can start a new check.
  currentCheck = TaskHandle();
}

}  // namespace orv
