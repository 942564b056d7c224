#pragma once

// Small shell scripts that stand in for the outside tools in the pipeline tests.

#include "support/testfiles.h"
