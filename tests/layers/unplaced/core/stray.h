#pragma once
// A file that no layer holds.
