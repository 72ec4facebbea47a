// The INI document read from a file of any encoding (byte-order mark, else
// ANSI), then every section and value looked up and the text rebuilt.
#include "FuzzInput.h"
#include "util/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemIniFile ini;
    QString error;
    if (!ini.LoadFromFile(FuzzFile(data, size), &error))
        return 0;
    for (const QString &section : ini.Sections()) {
        for (const QString &key : ini.ReadSection(section)) {
            ini.ReadString(section, key);
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            ini.ReadFloat(section, key, 0);
        }
        ini.ReadSectionValues(section);
    }
    TMemIniFile again;
    again.SetText(ini.Text());
    return 0;
}
