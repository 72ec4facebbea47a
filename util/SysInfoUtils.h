#pragma once
// The version of Windows the program runs on. There is no Windows here:
// GetWindowsVersionID answers 0 (unknown), so IsWinXPFamily is false;
// HasGetLocaleInfoEx is true because the facility it stands for, reading
// locale data by locale name, always exists (QLocale).
#include <cstdint>

// Identifiers of GetWindowsVersionID.
enum : std::uint8_t {
    wvUnknown = 0,
    wvWin95 = 2,
    wvWin95OSR2 = 3,
    wvWin98 = 4,
    wvWin98SE = 5,
    wvWinME = 6,
    wvWinNT31 = 7,
    wvWinNT35 = 8,
    wvWinNT351 = 9,
    wvWinNT4 = 10,
    wvWin2000 = 11,
    wvWinXP = 12,
    wvWinXP64 = 13,
    wvWin2003 = 14,
    wvWinVista = 15,
    wvWin2008 = 16,
    wvWin2003R2 = 17,
    wvWin2008R2 = 18,
    wvWin7 = 19,
};

std::uint8_t GetWindowsVersionID();
// True for the identifiers 12, 13, 14 and 17.
bool IsWinXPFamily();
bool HasGetLocaleInfoEx();
