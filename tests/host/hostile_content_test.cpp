// The app against a content server that misbehaves on purpose: each case runs the headless app on
// a script of what the user does and sees, and then checks that nothing beside the data folder
// changed (a victim file there survives) and that no broken download stayed in it. Packages that
// download whole but cannot be loaded are the sample's, packed here with one fault each.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backends/linux/package_writer.h"
#include "support/hostile_server.h"
#include "support/temp_folder.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Put before every case's script, so each script begins after the opening button has been clicked.
constexpr const char* kStart = "wait 1.2\nclick OpeningApp.Button\nframes 1\n";
constexpr const char* kList = "/OrvantaSelu/PDF/orvantapdflist.txt";
constexpr const char* kTour = "/OrvantaSelu/VirtualTour/TowerCPenthouse.pc";
constexpr const char* kShowUnit = "/OrvantaSelu/InteractiveObject/ShowUnitType72.pc";
// Compared after the run with the content of victim.txt, which lies beside the data folder.
constexpr const char* kVictim = "keep me";

std::string ReadAll(const fs::path& file) {
  // A file that cannot be opened reads as an empty string, so a deleted victim file fails the
  // comparison with kVictim just as a changed one does.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// kTour is a server path with a leading slash. The + 1 skips it, because joining an absolute path
// with / would drop the sample folder in front.
std::string TourPackage() { return ReadAll(fs::path(ORVANTA_SAMPLE_CONTENT_DIR) / (kTour + 1)); }

// The sample's package source (KIND/NAME) packed with its files changed by `edit` first, by name.
using SourceFiles = std::map<std::string, std::string>;
std::string PackedSample(const std::string& source, const std::function<void(SourceFiles&)>& edit) {
  SourceFiles files;
  for (auto& entry : fs::directory_iterator(fs::path(ORVANTA_SAMPLE_DIR) / "packages" / source))
    files[entry.path().filename().string()] = ReadAll(entry.path());
  // The edit comes before packing, so the package is written around the changed files and is whole
  // as a package. The fault is then met when the content is loaded, not as a damaged download.
  edit(files);
  std::vector<PackageFile> contents;
  for (auto& [name, bytes] : files) contents.push_back({name, bytes});
  // Calls within one process share this name, which works because each call removes its file
  // before the next one writes.
  const fs::path out = fs::temp_directory_path() / ("orvanta-packed-" + std::to_string(::getpid()) + ".pc");
  std::string error = WritePackage(out.string(), contents);
  // A package that could not be written gives an empty string.
  std::string packed = error.empty() ? ReadAll(out) : "";
  fs::remove(out);
  return packed;
}

// Takes the entry out of the manifest and leaves the file it describes in the package. A name that
// is not listed changes nothing in the entries.
void DropManifestEntry(SourceFiles& files, const std::string& name) {
  auto manifest = nlohmann::json::parse(files.at("manifest.json"));
  auto& entries = manifest["entries"];
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the loop has to end right here; the first match is
      // the one removed.
      entries.erase(it);
      break;
    }
  files["manifest.json"] = manifest.dump();
}

// One run of the app. Cases fill the fields in order and leave trailing ones empty, so a case with
// `absent` but nothing seeded needs an empty {} in between.
struct HostileCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  // Server paths and their answers. These are written as requested, percent-encoded:
  // `Brochure%202025%20%231%3F.pdf` is stored as `Brochure 2025 #1?.pdf`.
  std::vector<std::pair<std::string, HostileResponse>> routes;
  std::string script;                                       // after the start, what the user does and sees
  std::vector<std::pair<std::string, std::string>> seeded;  // files in the data folder before the run
  std::vector<std::string> absent;                          // files of the data folder that must not be there after
  // Files of the data folder that must be there after the run, such as a finished brochure.
  std::vector<std::string> present;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failure would print the case as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// Shared by the cases in which the brochure list itself is refused. The click waits for the
// status, since the list is still being fetched when the script begins.
const std::string kBrochureRefused =
    "until PdfManager.status == ServerMaintenance\n"
    "click PdfManager.btnEBrochure\n"
    "expect PdfManager.txtNotification.text == \"Server maintenance, Please try again latter\"\n";

// After the message, the rest checks that the room is offered for download again: icon shown,
// delete button hidden, no tour object. In these strings \n ends a script line, while \\n reaches
// the script as a backslash and an n inside the quoted text.
const std::string kTourFails =
    "click MainMenuManager.layoutListButtonMainMenu.child[0]\n"
    "click VirtualTourDlcManager.btnLaoutYesDownloadBundle\n"
    "wait 3\n"
    "expect VirtualTourDlcManager.txtNotification.text == \"Download Tower C Penthouse virtual tour failed. \\n Server "
    "maintenance, please try again latter\"\n"
    "expect VirtualTourManager.listVirtualTour[4].listButtonLayout[0].objIconDownload.active == true\n"
    "expect VirtualTourManager.listVirtualTour[4].listButtonLayout[0].objButtonDelete.active == false\n"
    "expect VirtualTourManager.listVirtualTour[4].objMoveRoomVirtualTour == none\n";

// Downloaded whole, then found not to load: told as the server's failure and not on the device.
const std::string kShowUnitFails =
    "call InterODlcManager.ButtonDownloadBundle(1, 1)\n"
    "click InterODlcManager.btnYesDownloadBundle\n"
    "wait 3\n"
    "expect InterODlcManager.txtNotification.text == \"Download Type 72 show unit failed. \\n Server maintenance, please "
    "try again latter\"\n"
    "log contains \"Failed Load Bundle Obje\"\n"
    "expect InterOManager.listInterO[1].listShowUnit[1].targetObjShowUnit == none\n"
    "expect InterOManager.listInterO[1].listShowUnit[1].buttonShowUnit[0].objImgDownload.active == true\n"
    "expect InterOManager.listInterO[1].listShowUnit[1].buttonShowUnit[0].objIconLodingDownload.active == false\n"
    "expect InterOManager.listInterO[1].listShowUnit[1].buttonShowUnit[0].objBtnDelete.active == false\n";

// A refused banner list must leave three banners in place. The cases append the log line that
// tells why their list was refused.
const std::string kDefaultBannersOnly =
    "until BannerManager.loadingIcon.active == false\n"
    "expect BannerManager.transBanners.childCount == 3\n";

// Joins with semicolons and puts none at the end: Repeated("a.png", 3) gives a.png;a.png;a.png, so
// the count of names is exactly `times`.
std::string Repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? ";" : "") + part;
  return out;
}

std::vector<HostileCase> Cases() {
  // Used by two cases: one sends half the package with a matching length, the other has the whole
  // package but announces half its size.
  const std::string tour = TourPackage();
  // 296 letters and `.pdf` make 300 characters, more than the 255 bytes that common Linux file
  // systems allow for a file name.
  const std::string longName = std::string(296, 'b') + ".pdf";
  // Sizes and counts are set against the limits named in the log lines: 300u << 20 is 314572800
  // bytes, 300 times the 1048576 allowed, and 300 banners stand against at most 20.
  return {
      {"ListNamingTheListFile", {{kList, {.body = "orvantapdflist.txt"}}}, kBrochureRefused},
      {"DeviceListWrittenToNameAPath",
       {{kList, {.body = "b.pdf"}}, {"/OrvantaSelu/PDF/b.pdf", {.body = "%PDF-1.4 b"}}},
       "until PdfManager.status == OverwriteListDownloadPdf\n"
       "click PdfManager.btnEBrochure\n"
       "expect PdfManager.txtPanelChoice.text == \"Do you want to download e-brochure ?\"\n"
       "click PdfManager.btnYesOpenDownload\n"
       "until PdfManager.status == OpenPdf\n"
       "expect PdfManager.txtNotification.text == \"Download e-brochure completed\"\n",
       {{"PdfFile/orvantapdflist.txt", "../../victim.txt"}},
       {},
       {"PdfFile/b.pdf"}},
      {"BrochureNameOf300Characters", {{kList, {.body = longName}}}, kBrochureRefused},
      {"ListRedirectedToALocalFile", {{kList, {.status = 302, .location = "file:///etc/passwd"}}}, kBrochureRefused},
      {"ListWithAnEndlessHeader", {{kList, {.body = "b.pdf", .headerBytes = 200 * 1024}}}, kBrochureRefused},
      {"BrochureNameWithBlankHashAndQuestionMark",
       {{kList, {.body = "Brochure 2025 #1?.pdf"}},
        {"/OrvantaSelu/PDF/Brochure%202025%20%231%3F.pdf", {.body = "%PDF-1.4 new"}}},
       "until PdfManager.status == OverwriteListDownloadPdf\n"
       "click PdfManager.btnEBrochure\n"
       "click PdfManager.btnYesOpenDownload\n"
       "until PdfManager.status == OpenPdf\n"
       "expect PdfManager.txtNotification.text == \"Download e-brochure completed\"\n",
       {},
       {},
       {"PdfFile/Brochure 2025 #1?.pdf"}},
      {"BrochureThatIsNotAPdf",
       {{kList, {.body = "b.pdf"}}, {"/OrvantaSelu/PDF/b.pdf", {.body = "<html>maintenance</html>"}}},
       "until PdfManager.status == OverwriteListDownloadPdf\n"
       "click PdfManager.btnEBrochure\n"
       "click PdfManager.btnYesOpenDownload\n"
       "wait 2\n"
       "expect PdfManager.txtNotification.text == \"Download e-brochure failed. \\n Server maintenance, please try "
       "again latter\"\n"
       "click PdfManager.btnEBrochure\n"
       "expect PdfManager.txtPanelChoice.text == \"Do you want to download e-brochure ?\"\n",
       {},
       {"PdfFile/b.pdf"}},
      {"BannerListOf300Megabytes",
       {{"/OrvantaSelu/banner.php", {.body = "a.png;", .repeatTo = 300u << 20, .noLength = true}}},
       kDefaultBannersOnly + "log contains \"larger than 1048576 bytes\"\n"},
      {"BannerListOf300Banners", {{"/OrvantaSelu/banner.php", {.body = Repeated("a.png", 300)}}},
       kDefaultBannersOnly + "log contains \"(at most 20)\"\n"},
      {"TruncatedTourPackageWithHonestHeaders", {{kTour, {.body = tour.substr(0, tour.size() / 2)}}}, kTourFails, {},
       {"DLC/TowerCPenthouse.pc"}},
      {"ContentLengthShorterThanTheTourPackage", {{kTour, {.body = tour, .announce = tour.size() / 2}}}, kTourFails,
       {}, {"DLC/TowerCPenthouse.pc"}},
      {"TourPackageShortOfItsRoomGroups",
       {{kTour, {.body = PackedSample("VirtualTour/TowerCPenthouse", [](SourceFiles& f) {
                   auto moveRooms = nlohmann::json::parse(f.at("objectmoveroom.json"));
                   // A reference, so that the erase below changes the document that is dumped
                   // afterwards.
                   auto& rooms = moveRooms["children"];
                   // Keeps the first child and drops the rest: room 0 still has its group, and
                   // room 1 is the first without one, as the expected log line says.
                   rooms.erase(rooms.begin() + 1, rooms.end());
                   f["objectmoveroom.json"] = moveRooms.dump();
                 })}}},
       kTourFails + "log contains \"no room group for room 1\"\n", {}, {"DLC/TowerCPenthouse.pc"}},
      {"ShowUnitPlacementThatDoesNotParse",
       {{kShowUnit, {.body = PackedSample("InteractiveObject/ShowUnitType72",
                                          [](SourceFiles& f) { f["placement.txt"] = "0^0^0;0^0^0;1^1"; })}}},
       kShowUnitFails + "log contains \"does not parse\"\n", {}, {"DLC/ShowUnitType72.pc"}},
      {"ShowUnitWithoutItsMaterial",
       {{kShowUnit, {.body = PackedSample("InteractiveObject/ShowUnitType72",
                                          [](SourceFiles& f) { DropManifestEntry(f, "ShowUnitType72Mat0"); })}}},
       kShowUnitFails + "log contains \"no material entry ShowUnitType72Mat0\"\n", {}, {"DLC/ShowUnitType72.pc"}},
      {"ShowUnitModelWithoutItsFloors",
       {{kShowUnit, {.body = PackedSample("InteractiveObject/ShowUnitType72",
                                          [](SourceFiles& f) { f["floor_count.txt"] = "9"; })}}},
       kShowUnitFails + "log contains \"floor level 3\"\n", {}, {"DLC/ShowUnitType72.pc"}},
      {"LinkPageNamingLocalPrograms",
       {{"/OrvantaSelu/AccessLink/TowerA.php", {.body = "file:///etc/passwd;/usr/bin/xterm;--help"}}},
       "wait 1\n"
       "expect AccessLinkManager.ListAccessLink[0].ButtonLink[0].status == NotUsing\n"
       "expect AccessLinkManager.ListAccessLink[0].ButtonLink[1].status == NotUsing\n"
       "expect AccessLinkManager.ListAccessLink[0].ButtonLink[2].status == NotUsing\n"
       "call AccessLinkManager.ButtonAccessLink(1)\n"
       "expect AccessLinkManager.txtNotification.text == \"Server on maintenance, please try again later\"\n"
       "log contains \"is not a web address\"\n"},
      // A process ended during a download leaves its part files; the next start removes them.
      {"LeftoversOfAnEndedProcess",
       {},
       "frames 2\n",
       {{"DLC/TowerCPenthouse.pc.part-a1B2c3", "half"}, {"PdfFile/b.pdf.part-x9Y8z7", "half"}},
       {"DLC/TowerCPenthouse.pc.part-a1B2c3", "PdfFile/b.pdf.part-x9Y8z7"}},
  };
}

class HostileContentTest : public testing::TestWithParam<HostileCase> {};

// Runs the app on the script; its exit code, and what it printed.
std::pair<int, std::string> RunApp(const fs::path& data, const fs::path& script, const std::string& server) {
  // The quotes keep paths with blanks whole for the shell. 2>&1 joins the error stream to the
  // output, so a failed check can show both.
  std::string command = "cd '" ORVANTA_SOURCE_DIR "' && '" ORVANTA_PROGRAM "' --headless --data-dir '" +
                        data.string() + "' --server " + server + " --script '" + script.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose returns a wait status, not an exit code. Anything but a normal exit becomes -1, and a
  // program killed under the shell shows as the shell's nonzero code, so neither can pass for
  // success.
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Names directly inside the folder, without descending: what happens within `data` does not count
// as a change beside it. A set makes the comparison independent of the order in which the
// directory is listed.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST_P(HostileContentTest, ShowsTheFailureAndChangesNothingOutsideTheDataFolder) {
  const HostileCase& c = GetParam();
  HostileServer server;
  // All answers are in place before the app starts, as it may ask for some of them at once.
  for (auto& [path, response] : c.routes) server.Serve(path, response);
  TempFolder temp;
  const fs::path data = temp.Path() / "data";
  for (auto& [file, text] : c.seeded) {
    fs::create_directories((data / file).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the app
    // runs. The same holds for the two files below.
    std::ofstream(data / file, std::ios::binary) << text;
  }
  // Needed for cases that seed nothing; a folder that already exists is no error.
  fs::create_directories(data);
  // Lies two levels above data/PdfFile, so the seeded list entry `../../victim.txt` would name
  // exactly this file if it were taken as a path from there.
  std::ofstream(temp.Path() / "victim.txt") << kVictim;
  std::ofstream(temp.Path() / "case.txt") << kStart << c.script;
  // Taken once the victim, the script and the data folder exist, so whatever is added or missing
  // later is the app's doing.
  const std::set<std::string> before = Entries(temp.Path());

  auto [code, output] = RunApp(data, temp.Path() / "case.txt", server.BaseAddress());
  // The script's own expectations reach this test through the exit code alone, so this line
  // carries them; the output tells which one failed.
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(ReadAll(temp.Path() / "victim.txt"), kVictim);
  EXPECT_EQ(Entries(temp.Path()), before);
  // Covers broken downloads as well as the part files seeded as leftovers of an earlier process.
  for (auto& file : c.absent) EXPECT_FALSE(fs::exists(data / file)) << file;
  for (auto& file : c.present) EXPECT_TRUE(fs::exists(data / file)) << file;
}

// Naming each test after its case, instead of by index, lets a single case be picked with a filter
// and keeps its name when cases are added before it.
INSTANTIATE_TEST_SUITE_P(Cases, HostileContentTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv::test
