#pragma once
// Reading order of a text, a column or a language: shared by the virtual
// tree's columns and the run-time language manager.
#include <cstdint>

enum class TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft };
