#pragma once
// The older place of the photo fixtures, while test files that include it are merged.
#include "support/photo_fixtures.h"
