// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The misuse record, kept in libmediandk.so so that both libraries of the
// stand-in write to one record.
#include <string.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "ndk_camera/media_hooks.h"
#include "ndk_camera/text_copy.h"

namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::string> lines;
  // Lines that could not be kept because memory ran out: still misuse, so
  // still counted and told.
  int lost = 0;
};

Record& record() {
  static Record* r = new Record;  // never destroyed: callbacks may report during exit
  return *r;
}

}  // namespace

void velmora_ndk_internal_record_misuse(const char* line) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  try {
    r.lines.emplace_back(line);
  } catch (const std::bad_alloc&) {
    ++r.lost;
  }
}

int velmora_ndk_internal_misuse_count(void) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  return static_cast<int>(r.lines.size()) + r.lost;
}

size_t velmora_ndk_internal_misuse_text(char* buffer, size_t size) {
  std::string text;
  {
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const std::string& line : r.lines) text += line + "\n";
    if (r.lost > 0) text += std::to_string(r.lost) + " more, not kept for lack of memory\n";
  }
  return velmora::ndk::copy_text(text, buffer, size);
}

void velmora_ndk_internal_clear_misuse(void) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.lines.clear();
  r.lost = 0;
}
