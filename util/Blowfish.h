#pragma once
// The Blowfish block cipher (64-bit blocks, keys of 1 to 56 bytes, blocks
// read big-endian as in the published test vectors) and the two chaining
// modes the suite enciphers with.
//
// Both modes keep the length of the data and take an initialisation vector
// of one block; an empty one means eight zero bytes.
//
// cmCBC: cipher-block chaining over the whole blocks. A final part of r < 8
//   bytes is XORed with the first r bytes of the enciphered last cipher
//   block (the vector when there is no whole block).
// cmCTS: cipher-block chaining with ciphertext stealing, the last two blocks
//   swapped: for n > 8 bytes the blocks up to the last but one are chained
//   as in cmCBC; X = E(last whole plain block XOR the cipher block before),
//   Y = E(last part padded with zeros XOR X); out go the chained blocks, Y,
//   then the first bytes of X (as many as the last part has). Exactly 8
//   bytes are one chained block. Texts shorter than a block (1 to 7 bytes)
//   are XORed with the first bytes of E(vector), as cmCBC does with its
//   tail. 0 bytes stay empty.
#include <QByteArray>
#include <cstdint>

enum TCipherMode { cmCTS, cmCBC };

class TBlowfish
{
public:
    static constexpr int BlockSize = 8;
    static constexpr int MaxKeySize = 56;

    // Throws std::invalid_argument for a key of 0 or more than 56 bytes.
    explicit TBlowfish(const QByteArray &key);
    void SetKey(const QByteArray &key);

    void Encrypt(std::uint32_t &left, std::uint32_t &right) const;
    void Decrypt(std::uint32_t &left, std::uint32_t &right) const;
    // One block of 8 bytes, in place.
    void EncryptBlock(unsigned char *block) const;
    void DecryptBlock(unsigned char *block) const;

private:
    std::uint32_t F(std::uint32_t x) const;

    std::uint32_t FP[18];
    std::uint32_t FS[4][256];
};

// Throw std::invalid_argument when iv is neither empty nor one block long.
QByteArray BlowfishEncipher(const TBlowfish &cipher, TCipherMode mode, const QByteArray &data,
                            const QByteArray &iv = {});
QByteArray BlowfishDecipher(const TBlowfish &cipher, TCipherMode mode, const QByteArray &data,
                            const QByteArray &iv = {});
