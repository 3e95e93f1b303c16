#include "host/device_commands.h"

#include <charconv>

#include "host/script_path.h"
#include "host/script_value.h"

namespace orv {
namespace {

std::string OnOff(const std::string& word, bool* on) {
  if (word != "on" && word != "off") return "expects on or off, not " + word;
  *on = word == "on";
  return {};
}

// What the simulated opener and share sheet were handed last: `opened` the exact address,
// `shared` a path ending with the text (the data folder differs from run to run).
std::string RecordCheck(const SimPlatform& sim, const std::string& what, const std::string& quoted) {
  std::string error;
  auto text = script::ParseValue(quoted, &error);
  if (!text || text->kind != script::ScriptValue::Kind::String) return what + " takes a quoted text";
  const auto& records = what == "opened" ? sim.device.OpenedUrls() : sim.shareSheet.Shared();
  std::string last = records.empty() ? "" : records.back();
  bool ok = what == "opened" ? last == text->text : last.ends_with(text->text);
  if (!records.empty() && ok) return {};
  return "device " + what + ": expected " + script::Format(*text) + ", last handed over " +
         (records.empty() ? std::string("nothing") : script::Format(script::ScriptValue::String(last)));
}

std::string DeviceCommand(SimPlatform& sim, const std::vector<std::string>& args) {
  if (args.size() != 2)
    return "usage: device free-space MB | gyro on|off | accelerometer on|off | gallery SAVED|DENIED|NOTSAVED | "
           "locale TAG | clock YYYY-MM-DDTHH:MM:SS | opened \"ADDRESS\" | shared \"PATH END\"";
  const std::string& what = args[0];
  const std::string& value = args[1];
  if (what == "free-space") {
    int64_t mb = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mb);
    if (ec != std::errc() || end != value.data() + value.size() || mb < 0) return "free-space takes whole megabytes";
    sim.freeSpace.SetFreeMegabytes(mb);
    return {};
  }
  if (what == "gyro" || what == "accelerometer") {
    bool on;
    if (auto e = OnOff(value, &on); !e.empty()) return e;
    if (what == "gyro") sim.device.SetSensors(sim.device.HasAccelerometer(), on);
    else sim.device.SetSensors(on, sim.device.HasGyroscope());
    return {};
  }
  if (what == "gallery") {
    if (value == "SAVED") sim.gallery.SetAnswer(GalleryAnswer::Saved);
    else if (value == "DENIED") sim.gallery.SetAnswer(GalleryAnswer::Denied);
    else if (value == "NOTSAVED") sim.gallery.SetAnswer(GalleryAnswer::NotSaved);
    else return "gallery answers SAVED, DENIED or NOTSAVED";
    return {};
  }
  if (what == "locale") {
    sim.device.SetLocaleTag(value);
    return {};
  }
  if (what == "clock") {
    auto moment = ParseLocalDateTime(value);
    if (!moment) return "clock takes a local date and time, 2024-06-01T13:05:07";
    sim.clock.Set(*moment);
    return {};
  }
  if (what == "opened" || what == "shared") return RecordCheck(sim, what, value);
  return "unknown device setting " + what;
}

std::string ArCommand(SimPlatform& sim, const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[0] != "found" && args[0] != "lost")) return "usage: ar found|lost PATH";
  std::string error;
  auto target = script::Resolve(args[1], &error);
  if (!target) return error;
  auto* image = target->object ? target->object->GetComponent<ImageTarget>() : nullptr;
  if (!image) return args[1] + " is not an image target";
  Status status = args[0] == "found" ? sim.ar.TargetFound(*image) : sim.ar.TargetLost(*image);
  return status ? "" : args[1] + ": " + status.Error();
}

}  // namespace

void AddDeviceCommands(script::ScriptRunner& runner, SimPlatform& sim) {
  runner.AddCommand("device", [&sim](const std::vector<std::string>& args) { return DeviceCommand(sim, args); });
  runner.AddCommand("ar", [&sim](const std::vector<std::string>& args) { return ArCommand(sim, args); });
}

}  // namespace orv
