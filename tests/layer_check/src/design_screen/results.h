#pragma once

#include "console/prints_results.h"
