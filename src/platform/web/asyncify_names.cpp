// SPDX-License-Identifier: GPL-2.0-or-later
// The functions CMakeLists.txt names in the Asyncify lists by their C++
// signature (as the wasm name section spells it): a change of signature
// would silently drop one from the list, so the build stops here instead.
// Change the name in QUV_NEVER_WAIT together with the signature below.
#include <type_traits>

#include "../../engine/engine.h"

static_assert(std::is_same_v<decltype(&test_condition_line),
                             int (*)(const rule_view&, int, int, int, int, int)>,
              "test_condition_line changed: update its name in QUV_NEVER_WAIT (src/platform/web/CMakeLists.txt)");
