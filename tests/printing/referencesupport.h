#pragma once

// Reviewed reference pictures of printed pages, for the printing tests (see referencepictures.h).

#include "printtestsupport.h"
#include "referencepictures.h"
