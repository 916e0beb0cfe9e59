// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
/* The runtime bridge header is C as much as C++: compiled as C here, its
 * layout checks hold for the C compiler's view of the records as well. */
#include "extension/runtime_bridge.h"
