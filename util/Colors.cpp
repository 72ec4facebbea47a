/*
 * Keeps one changeable table of system colours for the whole program and resolves colour values
 * through it; neither lookup nor change takes a lock.
 */
#include "util/Colors.h"

#include <array>

namespace {

// RGB values of the system colours (classic light scheme), by index.
constexpr std::array<TColor, SystemColorCount> DefaultSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

std::array<TColor, SystemColorCount> SystemColors = DefaultSystemColors;

} // namespace

TColor ColorToRGB(TColor color)
{
    // The whole top byte must be 0xFF: clBtnFace, 0xFF00000F, reads entry 15, while clNone, with
    // 0x1F on top, passes through unchanged.
    if ((color & 0xFF000000u) == clSystemColor) {
        const uint32_t index = color & 0xFFu;
        return index < uint32_t(SystemColorCount) ? SystemColors[index] : 0;
    }
    return color;
}

void SetSystemColor(int index, TColor rgb)
{
    if (index >= 0 && index < SystemColorCount)
        SystemColors[index] = rgb & 0xFFFFFF;
}

void ResetSystemColors()
{
    SystemColors = DefaultSystemColors;
}
