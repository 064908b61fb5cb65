// The bitmap object's tests use the shared test tools under their own name.
#pragma once

#include "support/testtools.h"

namespace dibtools = testtools;

#define DIB_NEED_TOOL(tool) \
    if (!dibtools::HaveTool(tool)) GTEST_SKIP() << tool " is not installed"
