#pragma once

// A console header that reaches up into a stage: the layer check must list it.
#include "design_screen/results.h"
