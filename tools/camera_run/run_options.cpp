// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
#include "tools/camera_run/run_options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "extension/script_contract.h"

namespace velmora::tools {
namespace {

// Larger bitmaps than this are surely a typing slip, and would not fit in
// memory anyway.
constexpr int32_t kMaxSide = 16384;
// Upper bound for --virtual-fps, also quoted in its help line.
constexpr int32_t kMaxVirtualFps = 240;

// from_chars must consume the whole text, so "12a", "" and numbers outside int32 all fail.
// `*value` is written only on success, so a bad value leaves the previous one in place.
bool readInt(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  int32_t parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || stop != end || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Splits at the first lowercase 'x': "640x480" gives 640 and 480, while "640X480" fails. The width
// may already be stored when the height fails, but that failure ends parsing.
bool readSize(const std::string& text, int32_t* width, int32_t* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return readInt(text.substr(0, x), 1, kMaxSide, width) &&
         readInt(text.substr(x + 1), 1, kMaxSide, height);
}

// One option: a flag when `read` is empty, otherwise it takes a value that
// `read` stores, returning what was expected when the value is unusable.
// The same entry writes the option's line of the help, in its group.
struct Option {
  // The help heading; entries with the same group must sit together in the table to share one
  // heading.
  const char* group;
  const char* name;
  const char* argument;  // the value's placeholder in the help; nullptr for a flag
  // A std::string, because some meanings are built from constants at run time.
  std::string meaning;
  // The default the help shows after the meaning, in parentheses; nullptr
  // for none.
  std::function<std::string(const RunOptions&)> shownDefault;
  // The table gives each entry either `set` or `read`, never both; parseOptions treats an empty
  // `read` as a flag.
  std::function<void(RunOptions&)> set;
  std::function<std::string(RunOptions&, const std::string&)> read;
};

// The text completes the parser's "'V' is not …", for example "a whole number from 1 to
// 2147483647".
std::string integerOption(int32_t* target, const std::string& text, int32_t low, int32_t high) {
  if (readInt(text, low, high, target)) return "";
  std::ostringstream expected;
  expected << "a whole number from " << low << " to " << high;
  return expected.str();
}

// Reads the member through a pointer-to-member: `frames` 30 shows as "30".
template <typename Value>
std::function<std::string(const RunOptions&)> shown(Value RunOptions::*field) {
  return [field](const RunOptions& o) { return std::to_string(o.*field); };
}

// The order of this table is the order of the help; help and parsing both build it afresh.
std::vector<Option> options() {
  constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
  constexpr const char* kScript = "Script";
  constexpr const char* kOutput = "Output";
  constexpr const char* kCamera = "Camera";
  return {
      {kScript, "--camera", "N", "index passed to InitCam", shown(&RunOptions::camera), nullptr,
       [](RunOptions& o, const std::string& v) { return integerOption(&o.camera, v, 0, kMaxInt); }},
      {kScript, "--size", "WxH", "capture size passed to SetCamInfo",
       [](const RunOptions& o) { return std::to_string(o.width) + "x" + std::to_string(o.height); },
       nullptr,
       [](RunOptions& o, const std::string& v) {
         return readSize(v, &o.width, &o.height)
                    ? ""
                    : "WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide);
       }},
      {kScript, "--rotate", nullptr, "turn each frame a quarter clockwise; the bitmap is HxW",
       nullptr, [](RunOptions& o) { o.rotate = true; }, nullptr},
      {kScript, "--flip", "CODE", "OpenCV flip code: 0 upside down, >0 mirrored, <0 both",
       shown(&RunOptions::flip), nullptr,
       [](RunOptions& o, const std::string& v) {
         // Any int32 is accepted, since only the sign or zero picks the flip.
         return integerOption(&o.flip, v, kMinInt, kMaxInt);
       }},
      {kScript, "--overlay", nullptr, "draw the frame's size on it", nullptr,
       [](RunOptions& o) { o.overlay = true; }, nullptr},
      {kScript, "--white-balance", "MODE",
       "call SetCamWhiteBalance(MODE), 0 to " + std::to_string(contract::kWhiteBalanceModes - 1),
       nullptr, nullptr,
       [](RunOptions& o, const std::string& v) {
         // Parsing into a local keeps `whiteBalance` unset on a bad value; only a valid mode
         // engages it.
         int32_t mode = 0;
         const std::string expected = integerOption(&mode, v, 0, contract::kWhiteBalanceModes - 1);
         if (expected.empty()) o.whiteBalance = mode;
         return expected;
       }},
      {kScript, "--frames", "N", "number of GrabData calls", shown(&RunOptions::frames), nullptr,
       [](RunOptions& o, const std::string& v) { return integerOption(&o.frames, v, 1, kMaxInt); }},
      {kScript, "--fixed-size", nullptr,
       "keep the bitmap at the requested size even when the camera delivers another; such "
       "frames stay unfilled",
       nullptr, [](RunOptions& o) { o.fixedSize = true; }, nullptr},
      {kOutput, "--output", "FILE", "write the last filled frame to FILE as PNG", nullptr, nullptr,
       [](RunOptions& o, const std::string& v) {
         // An empty name is stored and then refused. --every has a minimum of 1, so its "none"
         // state of 0 comes only from omitting it.
         o.output = v;
         return v.empty() ? "a file name" : "";
       }},
      {kOutput, "--every", "K", "also write every K-th grab: out/frame.png -> out/frame-0030.png",
       nullptr, nullptr,
       [](RunOptions& o, const std::string& v) { return integerOption(&o.every, v, 1, kMaxInt); }},
      {kCamera, "--virtual-camera", "auto|on|off",
       "where frames come from: auto takes the virtual camera when the machine has no "
       "/dev/video device, on always, off never",
       [](const RunOptions& o) {
         // kAuto breaks out to the shared "auto" return below the switch.
         switch (o.virtualCamera) {
           case VirtualCameraUse::kOn:
             return "on";
           case VirtualCameraUse::kOff:
             return "off";
           case VirtualCameraUse::kAuto:
             break;
         }
         return "auto";
       },
       nullptr,
       [](RunOptions& o, const std::string& v) -> std::string {
         // Matching is exact and case-sensitive: "On" is refused.
         if (v == "auto") {
           o.virtualCamera = VirtualCameraUse::kAuto;
         } else if (v == "on") {
           o.virtualCamera = VirtualCameraUse::kOn;
         } else if (v == "off") {
           o.virtualCamera = VirtualCameraUse::kOff;
         } else {
           return "auto, on or off";
         }
         return "";
       }},
      {kCamera, "--virtual-fps", "N",
       "pace the virtual camera at N frames per second, 1 to " + std::to_string(kMaxVirtualFps),
       nullptr, nullptr,
       [](RunOptions& o, const std::string& v) {
         // The 0 default, "as the environment says", can only come from omitting the option, since
         // 0 is below the range.
         return integerOption(&o.virtualCameraFps, v, 1, kMaxVirtualFps);
       }},
      {kCamera, "--library", "PATH", "the extension library to load (this build's, see below)",
       nullptr, nullptr,
       [](RunOptions& o, const std::string& v) {
         // An empty path is stored and then refused.
         o.library = v;
         return v.empty() ? "a path" : "";
       }},
      {kCamera, "--virtual-camera-library", "PATH",
       "the virtual camera library to preload (this build's, see below)", nullptr, nullptr,
       [](RunOptions& o, const std::string& v) {
         o.virtualCameraLibrary = v;
         return v.empty() ? "a path" : "";
       }},
      {nullptr, "--help", nullptr, "print this help and exit (also -h)", nullptr,
       [](RunOptions& o) { o.help = true; }, nullptr},
  };
}

// Where an option's meaning starts in its help line, and how wide the
// lines are.
constexpr size_t kMeaningColumn = 24;
constexpr size_t kLineWidth = 80;

// "  --name ARGUMENT" and the meaning beside it, or below it when the name
// is too long, the meaning wrapped at word breaks.
void writeOptionLines(std::ostringstream& text, const std::string& usage,
                      const std::string& meaning) {
  // Usage plus two spaces past column 24 puts the meaning on the next line: "
  // --virtual-camera-library PATH", 31 characters, does. "  --camera N", 12 characters, is padded
  // with 12 spaces instead.
  text << usage;
  size_t column = usage.size();
  if (column + 2 > kMeaningColumn) {
    text << "\n";
    column = 0;
  }
  std::istringstream words(meaning);
  bool lineStarted = false;
  for (std::string word; words >> word;) {
    // Breaks before a word whose space and letters would pass 80 columns. A word longer than the
    // whole line is still printed, unbroken.
    if (lineStarted && column + 1 + word.size() > kLineWidth) {
      text << "\n";
      column = 0;
      lineStarted = false;
    }
    if (!lineStarted) {
      // After a break the column is 0, so 24 spaces start the continuation.
      text << std::string(kMeaningColumn - column, ' ');
      column = kMeaningColumn;
    } else {
      text << ' ';
      ++column;
    }
    text << word;
    column += word.size();
    lineStarted = true;
  }
  text << "\n";
}

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv, const RunOptions& defaults) {
  // Starts from `defaults`, and later options override earlier ones: "--frames 5 --frames 9" gives
  // 9.
  ParsedOptions parsed{defaults, ""};
  const std::vector<Option> table = options();
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-h") word = "--help";
    std::string name = word;
    std::optional<std::string> value;
    // Only words starting with "--" split, at their first '=': "--size=640x480" gives "--size" and
    // "640x480". "--output=a=b" stores "a=b".
    if (const size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != word.npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    const Option* option = nullptr;
    for (const Option& candidate : table) {
      if (name == candidate.name) option = &candidate;
    }
    if (option == nullptr) {
      // A word starting with '-' is an unknown option; anything else is a positional argument,
      // which the command does not take.
      parsed.error = (word.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") +
                     std::string("'") + word + "'";
      return parsed;
    }
    // A flag given as "--rotate=1" is refused rather than ignored.
    if (!option->read) {
      if (value) {
        parsed.error = name + " takes no value";
        return parsed;
      }
      option->set(parsed.options);
      continue;
    }
    if (!value) {
      if (i + 1 >= argc) {
        parsed.error = name + " needs a value";
        return parsed;
      }
      // The next word is taken even if it looks like an option: "--output --help" sets `output` to
      // "--help".
      value = argv[++i];
    }
    const std::string expected = option->read(parsed.options, *value);
    if (!expected.empty()) {
      // For example, "--frames: '0' is not a whole number from 1 to 2147483647".
      parsed.error = name + ": '" + *value + "' is not " + expected;
      return parsed;
    }
  }
  // Checked after every word is read, so --every and --output may come in either order.
  if (parsed.options.every > 0 && parsed.options.output.empty()) {
    parsed.error = "--every needs --output, whose name the numbered files follow";
  }
  return parsed;
}

std::string helpText(const RunOptions& defaults) {
  std::ostringstream text;
  text << "usage: velmora-camera-run [OPTION]...\n"
       << "\n"
       << "Runs the camera extension end to end the way an application's script does:\n"
       << "loads the library, creates a context, opens a camera with InitCam, applies\n"
       << "SetCamInfo (and SetCamWhiteBalance), copies frames into a bitmap with\n"
       << "GrabData, releases the camera and unloads.  Reports the frames it got and\n"
       << "how long GrabData took, and any breach of the runtime's rules.\n";
  // Starting from "" ensures the first entry always prints its heading.
  const char* group = "";
  for (const Option& option : options()) {
    const char* heading = option.group != nullptr ? option.group : "Other";
    // Compares text, not pointers, so equal group names from different literals still share a
    // heading.
    if (std::string(heading) != group) {
      text << "\n" << heading << ":\n";
      group = heading;
    }
    std::string usage = std::string("  ") + option.name;
    if (option.argument != nullptr) usage += std::string(" ") + option.argument;
    std::string meaning = option.meaning;
    // The default is added before wrapping, so it wraps with the meaning.
    if (option.shownDefault) meaning += " (" + option.shownDefault(defaults) + ")";
    writeOptionLines(text, usage, meaning);
  }
  text << "\n"
       << "This build's libraries:\n"
       << "  extension:      " << defaults.library << "\n"
       << "  virtual camera: " << defaults.virtualCameraLibrary << "\n"
       << "\n"
       << "The virtual camera shows VELMORA_VCAM_PATTERN, demo unless set, and reads its\n"
       << "other VELMORA_VCAM_* settings from the environment.\n"
       << "\n"
       << "Exit status: 0 when frames were filled and the runtime's rules were kept,\n"
       << "1 when the run failed, 2 for a bad command line.\n";
  return text.str();
}

}  // namespace velmora::tools
