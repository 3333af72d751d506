#pragma once
#include "core/records.h"
