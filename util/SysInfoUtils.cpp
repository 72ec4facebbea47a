/*
 * Gives fixed answers about the platform; the family test is derived from the version identifier.
 */
#include "util/SysInfoUtils.h"

std::uint8_t GetWindowsVersionID()
{
    return wvUnknown;
}

bool IsWinXPFamily()
{
    const std::uint8_t id = GetWindowsVersionID();
    return id == wvWinXP || id == wvWinXP64 || id == wvWin2003 || id == wvWin2003R2;
}

bool HasGetLocaleInfoEx()
{
    return true;
}
