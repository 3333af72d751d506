#pragma once
// A record of the bottom layer that includes the source reader, far above it.
#include "core/messages.h"
#include "source/source.h"
