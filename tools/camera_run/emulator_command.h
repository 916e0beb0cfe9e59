// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// How a program of this build starts another program of the build.  A build
// for another processor runs under qemu-user, which runs the program it was
// given but not the programs that one starts: the kernel does not know their
// format.  Such a build names the emulator's command line in
// VELMORA_EMULATOR_COMMAND, and the programs it starts go through it.
#ifndef VELMORA_TOOLS_EMULATOR_COMMAND_H_
#define VELMORA_TOOLS_EMULATOR_COMMAND_H_

#include <string>
#include <vector>

namespace velmora::tools {

// The words to put before a program's path and arguments to start it; empty
// when the machine runs the build's programs itself.
inline std::vector<std::string> emulatorCommand() {
#ifdef VELMORA_EMULATOR_COMMAND
  return {VELMORA_EMULATOR_COMMAND};
#else
  return {};
#endif
}

}  // namespace velmora::tools

#endif  // VELMORA_TOOLS_EMULATOR_COMMAND_H_
