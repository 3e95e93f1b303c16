/*
 * Parses the words of the script commands device, ar and xr, then either changes the simulated
 * platform or compares its state with an expected value. Handlers report through the returned
 * text: empty means success, anything else is the reason for the failure, and kWrongUsage answers
 * a wrong number or form of words. The handlers keep no state of their own. They work on the one
 * SimPlatform that the registered lambdas hold by reference, so it must outlive the runner's use
 * of them.
 */
#include "host/device_commands.h"

#include <charconv>

#include "host/script_path.h"
#include "host/script_value.h"

namespace orv {
namespace {

// Returns an error text for any other word and then leaves `on` unset, so callers test the text
// before they use the value.
std::string OnOff(const std::string& word, bool* on) {
  if (word != "on" && word != "off") return "expects on or off, not " + word;
  *on = word == "on";
  return {};
}

// What the simulated opener and share sheet were handed last: `opened` the exact address,
// `opened-end` and `shared` an address or path ending with the text (the data folder and the
// server's port differ from run to run).
std::string RecordCheck(const SimPlatform& sim, const std::string& what, const std::string& quoted) {
  std::string error;
  auto text = script::ParseValue(quoted, &error);
  if (!text || text->kind != script::ScriptValue::Kind::String) return what + " takes a quoted text";
  const auto& records = what == "shared" ? sim.shareSheet.Shared() : sim.device.OpenedUrls();
  // With nothing recorded `last` is empty, and an expected empty text would match it; the check
  // below therefore also asks that the record has an entry.
  std::string last = records.empty() ? "" : records.back();
  bool ok = what == "opened" ? last == text->text : last.ends_with(text->text);
  if (!records.empty() && ok) return {};
  return "device " + what + ": expected " + script::Format(*text) + ", last handed over " +
         (records.empty() ? std::string("nothing") : script::Format(script::ScriptValue::String(last)));
}

// The simulated Java bridge's record, one call a line, holds the text (a run of calls when it
// spans line breaks).
std::string JavaCheck(const SimPlatform& sim, const std::string& quoted) {
  std::string error;
  auto text = script::ParseValue(quoted, &error);
  if (!text || text->kind != script::ScriptValue::Kind::String) return "java takes a quoted text";
  std::string calls;
  // Each call ends in a line break, so calls a and b become "a\nb\n", and a text spanning both
  // matches only if b came directly after a.
  for (const std::string& call : sim.java.CallTexts()) calls += call + "\n";
  if (calls.find(text->text) != std::string::npos) return {};
  return "device java: no " + script::Format(*text) + " among the calls:\n" + calls;
}

// Takes exactly a setting and one value. The values of opened, opened-end, shared and java arrive
// still quoted, because the checks parse the quotes themselves. Those four, keyboard and
// orientation only compare; the other settings change the simulation.
std::string DeviceCommand(SimPlatform& sim, const std::vector<std::string>& args) {
  if (args.size() != 2) return script::ScriptRunner::kWrongUsage;
  const std::string& what = args[0];
  const std::string& value = args[1];
  if (what == "free-space") {
    int64_t mb = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mb);
    // from_chars stops at the first character that doesn't fit: 12MB parses as 12 with the end at
    // M, so the end test refuses it. A number too large for int64_t sets ec. Zero is allowed and
    // means a full disk.
    if (ec != std::errc() || end != value.data() + value.size() || mb < 0) return "free-space takes whole megabytes";
    sim.freeSpace.SetFreeMegabytes(mb);
    return {};
  }
  if (what == "gyro" || what == "accelerometer") {
    bool on = false;
    if (auto e = OnOff(value, &on); !e.empty()) return e;
    // SetSensors takes both states at once, accelerometer first, so the sensor not named is passed
    // back as it is now.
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
  if (what == "opener") {
    if (value == "present") sim.device.SetOpener(SimDevice::Opener::Present);
    else if (value == "missing") sim.device.SetOpener(SimDevice::Opener::Missing);
    else if (value == "failing") sim.device.SetOpener(SimDevice::Opener::Failing);
    else return "opener is present, missing or failing, not " + value;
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
  if (what == "opened" || what == "opened-end" || what == "shared") return RecordCheck(sim, what, value);
  if (what == "android-sdk") {
    int32_t level = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
    if (ec != std::errc() || end != value.data() + value.size() || level < 1) return "android-sdk takes a level, 24";
    sim.java.SetAnswer("android.os.Build$VERSION.SDK_INT", level);
    return {};
  }
  if (what == "java") return JavaCheck(sim, value);
  if (what == "keyboard") {
    // Indexed by the numeric value of the keyboard kind, so the order here must stay that of the
    // enum.
    static const char* const kNames[] = {"hidden", "text", "numeric"};
    const char* shown = kNames[int(sim.device.Keyboard())];
    // A misspelt name is reported as such, not as a keyboard that differs from the expected one.
    if (value != "hidden" && value != "text" && value != "numeric") return "keyboard is hidden, text or numeric";
    return value == shown ? "" : "device keyboard: expected " + value + ", shown " + shown;
  }
  if (what == "orientation") {
    if (value != "auto" && value != "landscape") return "orientation is auto or landscape";
    // Any request other than Landscape counts as auto.
    const char* asked = sim.device.RequestedOrientation() == ScreenOrientation::Landscape ? "landscape" : "auto";
    return value == asked ? "" : "device orientation: expected " + value + ", asked for " + asked;
  }
  return "unknown device setting " + what;
}

// "ar found PATH [X Y Z [EX EY EZ]]": the image is tracked at that position and Euler angles,
// relative to the targets' parent; without them the target stays where it is.
std::string ArCommand(SimPlatform& sim, const std::vector<std::string>& args) {
  bool found = !args.empty() && args[0] == "found";
  // Counting the verb and the path, found takes 2, 5 or 8 words: no pose, a position, or a
  // position with angles. lost takes exactly 2.
  if (args.size() < 2 || (!found && (args[0] != "lost" || args.size() != 2)) ||
      (found && args.size() != 2 && args.size() != 5 && args.size() != 8))
    return script::ScriptRunner::kWrongUsage;
  std::optional<Pose> pose;
  if (args.size() > 2) {
    // Angles left out stay zero: "ar found PATH 1 2 3" fills v with 1, 2, 3, 0, 0, 0, a position
    // without rotation.
    float v[6] = {};
    for (size_t i = 2; i < args.size(); ++i) {
      const std::string& word = args[i];
      auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v[i - 2]);
      if (ec != std::errc() || end != word.data() + word.size())
        return "ar found takes numbers for the pose, not " + word;
    }
    pose = Pose{{v[0], v[1], v[2]}, Quat::Euler({v[3], v[4], v[5]})};
  }
  std::string error;
  auto target = script::Resolve(args[1], &error);
  if (!target) return error;
  // A path can resolve to something that carries no object; that gets the same answer as an object
  // without the component.
  auto* image = target->object ? target->object->GetComponent<ImageTarget>() : nullptr;
  if (!image) return args[1] + " is not an image target";
  // The kit may refuse the report; its reason is then returned with the path in front.
  Status status = found ? sim.ar.TargetFound(*image, pose) : sim.ar.TargetLost(*image);
  return status ? "" : args[1] + ": " + status.Error();
}

// What the XR layer has loaded, checked: `xr device NAME|none`, `xr stereo on|off`.
std::string XrCheck(const SimPlatform& sim, const std::string& what, const std::string& value) {
  if (what == "device") {
    std::string loaded = sim.xr.LoadedDeviceName();
    // The word none stands for the empty name, which is how the XR layer reports that nothing is
    // loaded.
    if (loaded == (value == "none" ? "" : value)) return {};
    return "xr device: expected " + value + ", loaded " + (loaded.empty() ? std::string("none") : loaded);
  }
  bool on = false;
  if (auto e = OnOff(value, &on); !e.empty()) return e;
  if (sim.xr.StereoEnabled() == on) return {};
  // Reached only when the state differs from the expected one, so the actual state is the opposite
  // of `on`.
  return "xr stereo: expected " + value + ", it is " + (on ? "off" : "on");
}

// The simulated viewer's head, as its sensors see it: yaw, pitch and roll in degrees.
std::string XrCommand(SimPlatform& sim, const std::vector<std::string>& args) {
  // The checks are sorted out first; after this line only head is accepted, with two or three
  // angles.
  if (args.size() == 2 && (args[0] == "device" || args[0] == "stereo")) return XrCheck(sim, args[0], args[1]);
  if ((args.size() != 3 && args.size() != 4) || args[0] != "head") return script::ScriptRunner::kWrongUsage;
  // Roll may be left out and then stays zero.
  float angles[3] = {0, 0, 0};
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), angles[i - 1]);
    if (ec != std::errc() || end != word.data() + word.size()) return "xr head takes angles in degrees, not " + word;
  }
  // The script gives yaw first, but Euler is handed pitch first: "xr head 90 10" stores 90, 10, 0
  // and passes 10, 90, 0. The head turns only; its position is zero each time.
  sim.xr.SetHeadPose({.position = {}, .rotation = Quat::Euler({angles[1], angles[0], angles[2]})});
  return {};
}

}  // namespace

void AddDeviceCommands(script::ScriptRunner& runner, SimPlatform& sim, bool simulatedAr) {
  runner.AddCommand("device",
                    "device free-space MB | gyro on|off | accelerometer on|off | gallery SAVED|DENIED|NOTSAVED | "
                    "locale TAG | clock YYYY-MM-DDTHH:MM:SS | opened \"ADDRESS\" | opened-end \"ADDRESS END\" | "
                    "shared \"PATH END\" | android-sdk LEVEL | java \"CALLS\" | opener present|missing | keyboard hidden|text|numeric | "
                    "orientation auto|landscape",
                    [&sim](const std::vector<std::string>& args) { return DeviceCommand(sim, args); });
  runner.AddCommand("ar", "ar found PATH [X Y Z [EX EY EZ]] | ar lost PATH", [&sim, simulatedAr](const std::vector<std::string>& args) -> std::string {
    // The command is registered in camera runs as well, where it answers with this reason and
    // leaves the simulated kit untouched. The flag is copied at registration, so it is fixed for
    // the runner.
    if (!simulatedAr) return "ar found and ar lost drive the simulated kit; this run tracks the camera";
    return ArCommand(sim, args);
  });
  runner.AddCommand("xr", "xr head YAW PITCH [ROLL] | device NAME|none | stereo on|off", [&sim](const std::vector<std::string>& args) { return XrCommand(sim, args); });
}

}  // namespace orv
