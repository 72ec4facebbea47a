// Decoding and deciphering of outside text: UU and XX text, Base64 cipher
// text under the default pass phrase, and Blowfish buffers and streams in
// both modes under a key taken from the input. The first byte picks the
// routine and the mode; damaged input may only raise ECipherError.
#include "FuzzInput.h"
#include "util/HCUtilsEx.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    QByteArray rest = FuzzBytes(data + 1, size - 1);
    try {
        switch (selector % 5) {
        case 0:
            UUDecode(rest);
            break;
        case 1:
            XXDecode(rest);
            break;
        case 2:
            DecryptWithDefaultKey(rest);
            break;
        default: {
            // A key of up to 15 bytes from the front, the data after it.
            const qsizetype keyLength = qMin<qsizetype>(rest.size(), (selector >> 4) & 0x0F);
            const QByteArray key = rest.left(keyLength);
            rest.remove(0, keyLength);
            TCipherManager cipher;
            cipher.SetMode(selector & 0x08 ? cmCBC : cmCTS);
            cipher.InitKey(key);
            if (selector % 5 == 3) {
                cipher.DecodeBuffer(rest);
                cipher.DecodeString(rest);
            } else {
                QBuffer source(&rest), target;
                source.open(QIODevice::ReadOnly);
                target.open(QIODevice::WriteOnly);
                cipher.DecodeStream(source, target);
            }
            break;
        }
        }
    } catch (const ECipherError &) {
    }
    return 0;
}
