#pragma once
// An include of a file that the tree does not hold.
#include "expr/missing.h"
