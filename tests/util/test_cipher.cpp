// Blowfish, its chaining modes, the default-key string format and the
// digests with their output formats.
#include "util/Blowfish.h"
#include "util/HCUtilsEx.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Gives the same printable text on each call, with codes 0x20 to 0x7E. The step of 7 shares no
// factor with 95, so the pattern repeats after 95 characters and not sooner: it begins 0x20, 0x27,
// 0x2E, and neighbouring eight-byte blocks differ.
QByteArray TextOfLength(int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += char(0x20 + (i * 7) % 95);
    return s;
}

// --- the block cipher

struct TBlockVector
{
    // The key is held as raw bytes, the two blocks as hex digits. The expected cipher text is in
    // upper case because the test compares it with toUpper.
    QByteArray key;
    const char *plain;
    const char *cipher;
};

TEST(Blowfish, PublishedVectors)
{
    const TBlockVector vectors[] = {
        {Hex("0000000000000000"), "0000000000000000", "4EF997456198DD78"},
        {Hex("FFFFFFFFFFFFFFFF"), "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {Hex("3000000000000000"), "1000000000000001", "7D856F9A613063F2"},
        {Hex("1111111111111111"), "1111111111111111", "2466DD878B963C9D"},
        {Hex("0123456789ABCDEF"), "1111111111111111", "61F9C3802281B096"},
        {Hex("FEDCBA9876543210"), "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {Hex("7CA110454A1A6E57"), "01A1D6D039776742", "59C68245EB05282B"},
        // variable key lengths
        {Hex("F0"), "FEDCBA9876543210", "F9AD597C49DB005E"},
        {Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677"), "FEDCBA9876543210", "05044B62FA52D080"},
        {QByteArray("abcdefghijklmnopqrstuvwxyz"), "424C4F5746495348", "324ED0FEF413A203"},
        {QByteArray("Who is John Galt?"), "FEDCBA9876543210", "CC91732B8022F684"},
    };
    for (const TBlockVector &v : vectors) {
        SCOPED_TRACE(v.key.toHex().toStdString());
        const TBlowfish bf(v.key);
        QByteArray block = Hex(v.plain);
        bf.EncryptBlock(reinterpret_cast<unsigned char *>(block.data()));
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(v.cipher));
        bf.DecryptBlock(reinterpret_cast<unsigned char *>(block.data()));
        EXPECT_EQ(block, Hex(v.plain));
    }
}

TEST(Blowfish, KeyLengthLimits)
{
    // The braces make this an expression; in round brackets the statement would declare a function
    // named QByteArray and construct nothing.
    EXPECT_THROW(TBlowfish{QByteArray()}, std::invalid_argument);
    EXPECT_THROW(TBlowfish(QByteArray(57, 'k')), std::invalid_argument);
    EXPECT_NO_THROW(TBlowfish(QByteArray(56, 'k')));
    const TBlowfish bf(QByteArray("key"));
    // A vector that is given must fill a block: seven bytes are refused, while the round trips
    // below show that an empty one is accepted.
    EXPECT_THROW(BlowfishEncipher(bf, cmCBC, "data", QByteArray(7, 0)), std::invalid_argument);
}

// --- the modes

TEST(BlowfishModes, RoundTripKeepsLength)
{
    const TBlowfish bf(QByteArray("mode test key"));
    const QByteArray iv = Hex("0102030405060708");
    for (TCipherMode mode : {cmCTS, cmCBC}) {
        // The lengths lie below, on and just past multiples of the eight-byte block, where the
        // handling of a short tail changes.
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 24, 33, 200}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " length " << n);
            const QByteArray plain = TextOfLength(n);
            for (const QByteArray &vector : {QByteArray(), iv}) {
                const QByteArray c = BlowfishEncipher(bf, mode, plain, vector);
                EXPECT_EQ(c.size(), n);
                // Two empty texts are equal, so length 0 is left out of this comparison.
                if (n > 0) {
                    EXPECT_NE(c, plain);
                }
                EXPECT_EQ(BlowfishDecipher(bf, mode, c, vector), plain);
            }
        }
    }
}

TEST(BlowfishModes, ChainingOfWholeBlocksIsStandardCbc)
{
    const TBlowfish bf(Hex("00112233445566778899AABBCCDDEEFF"));
    EXPECT_EQ(BlowfishEncipher(bf, cmCBC, "0123456789abcdefXYZWVUTS", Hex("0102030405060708")).toHex(),
              QByteArray("812507452a0e573ab61c65f882bf6e1aa6a3391185308e27"));
}

TEST(BlowfishModes, StealingSwapsTheLastTwoChainedBlocks)
{
    const TBlowfish bf(QByteArray("swap"));
    // Whole blocks: the last two blocks of CBC, swapped.
    const QByteArray plain = TextOfLength(32);
    const QByteArray cbc = BlowfishEncipher(bf, cmCBC, plain);
    const QByteArray cts = BlowfishEncipher(bf, cmCTS, plain);
    // The 32 bytes hold blocks at 0, 8, 16 and 24. Stealing leaves the first two alone and writes
    // the one from 24 before the one from 16.
    EXPECT_EQ(cts.left(16), cbc.left(16));
    EXPECT_EQ(cts.mid(16, 8), cbc.mid(24, 8));
    EXPECT_EQ(cts.mid(24, 8), cbc.mid(16, 8));
    // A block or less is the same in both modes.
    for (int n : {1, 7, 8})
        EXPECT_EQ(BlowfishEncipher(bf, cmCTS, TextOfLength(n)), BlowfishEncipher(bf, cmCBC, TextOfLength(n)));
    // A changed last byte changes the block that was stolen from.
    QByteArray other = TextOfLength(19);
    // 19 bytes are two blocks and three bytes over. The last byte enters the block written at 8 to
    // 15, while the first block depends on nothing after it and stays the same.
    const QByteArray c1 = BlowfishEncipher(bf, cmCTS, other);
    other[18] = char(other[18] ^ 1);
    const QByteArray c2 = BlowfishEncipher(bf, cmCTS, other);
    EXPECT_EQ(c1.left(8), c2.left(8));
    EXPECT_NE(c1.mid(8, 8), c2.mid(8, 8));
}

// --- the default key and the string format

TEST(DefaultKey, RoundTripsAndStaysOnOneLine)
{
    for (int n : {0, 1, 7, 8, 9, 33, 200}) {
        SCOPED_TRACE(n);
        QByteArray plain = TextOfLength(n);
        // The three positions exist from length 3 on. They put a NUL, a carriage return and a line
        // feed into the plain text, so the checks below show that none of them reaches the
        // enciphered text.
        if (n > 2) {
            plain[1] = '\r';
            plain[2] = '\n';
            plain[0] = '\0';
        }
        const QByteArray enc = EncryptWithDefaultKey(plain);
        EXPECT_FALSE(enc.contains('\r'));
        EXPECT_FALSE(enc.contains('\n'));
        EXPECT_FALSE(enc.contains('\0'));
        EXPECT_EQ(DecryptWithDefaultKey(enc), plain);
    }
}

TEST(DefaultKey, FrozenFormat)
{
    // Texts stored by earlier runs must stay readable: these must never change.
    struct TCase { QByteArray plain; const char *enciphered; };
    // The cipher keeps the length and Base64 is put on top: one byte becomes four characters with
    // two padding signs, and eight bytes become twelve with one.
    const TCase cases[] = {
        {"", ""},
        {"a", "RA=="},
        {"api-key", "RO9RBSrvWA=="},
        {"12345678", "xwoAGjjpiUk="},
        {"sk-0123456789abcdefghijklmnopqrstuvwxyz", "80BMA4GS+7ziEka9VKloDK0Z0yXFJ2imqxxKp4Aak1ugR9gW10Mb"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        EXPECT_EQ(EncryptWithDefaultKey(c.plain), QByteArray(c.enciphered));
        EXPECT_EQ(DecryptWithDefaultKey(c.enciphered), c.plain);
    }
    QByteArray cbc;
    // These 25 bytes are three blocks and one byte, so the fixed text also pins what CBC mode does
    // with a short tail.
    EncodeString("The quick brown fox jumps", "pass phrase", ccNone, cbc, nullptr, cmCBC);
    EXPECT_EQ(cbc, QByteArray("ic/wF++L1vjoOpJYx/xfgkKrJn6UQ+4FPQ=="));
    // The key is the SHA-256 digest of the key text.
    EXPECT_EQ(DeriveCipherKey("pass phrase").toHex(),
              QByteArray("84d6b9b64dd6a2111e2616544e16e07580d590df9a8d5ce1d9dc5a168a1b1188"));
}

TEST(DefaultKey, DamagedTextRaises)
{
    EXPECT_THROW(DecryptWithDefaultKey("not*base64!"), ECipherError);
    QByteArray out = "old";
    EXPECT_THROW(DecodeString("%%%", "k", ccNone, out), ECipherError);
}

// The default pass phrase is a setting shared by the whole process. The test has to put it back,
// or the fixed texts of FrozenFormat would fail when run afterwards. The checks are EXPECT, which
// go on after a failed comparison, so the reset is still reached.
TEST(DefaultKey, PassPhraseIsASetting)
{
    EXPECT_EQ(BuiltInPassPhrase().size(), 33);
    for (char c : BuiltInPassPhrase())
        EXPECT_TRUE(c > 32 && c < 127);
    EXPECT_EQ(DefaultPassPhrase(), BuiltInPassPhrase());
    const QByteArray withBuiltIn = EncryptWithDefaultKey("secret");
    SetDefaultPassPhrase("another phrase of this build");
    EXPECT_EQ(DefaultPassPhrase(), QByteArray("another phrase of this build"));
    const QByteArray withOther = EncryptWithDefaultKey("secret");
    EXPECT_NE(withOther, withBuiltIn);
    EXPECT_EQ(DecryptWithDefaultKey(withOther), QByteArray("secret"));
    SetDefaultPassPhrase({});
    EXPECT_EQ(DefaultPassPhrase(), BuiltInPassPhrase());
    EXPECT_EQ(EncryptWithDefaultKey("secret"), withBuiltIn);
}

// --- managers and streams

TEST(CipherManager, NamesModesAndStreams)
{
    TCipherManager m;
    EXPECT_THROW(m.EncodeBuffer("x"), ECipherError); // no key yet
    // With ccNone the name decides. Case is ignored and the class-like form with TCipher_ is taken
    // too; an unknown name raises.
    EXPECT_THROW(SetCipherAlgorithm(m, ccNone, QStringLiteral("Twofish")), ECipherError);
    EXPECT_NO_THROW(SetCipherAlgorithm(m, ccNone, QStringLiteral("blowFISH")));
    EXPECT_NO_THROW(SetCipherAlgorithm(m, ccNone, QStringLiteral("TCipher_Blowfish")));
    m.SetMode(cmCBC);
    m.InitKey("file key");

    const QByteArray plain = TextOfLength(100);
    QBuffer src;
    src.setData(QByteArray("head") + plain);
    src.open(QIODevice::ReadOnly);
    // Enciphering starts at the stream's position, so the four bytes of "head" must not show up in
    // the result.
    src.seek(4);
    QBuffer enc;
    enc.open(QIODevice::WriteOnly);
    m.EncodeStream(src, enc);
    // The same bytes come out of a second run on the same manager, so no chaining state is left
    // over from the stream.
    EXPECT_EQ(enc.data(), m.EncodeBuffer(plain));

    // CipherStream deciphers; DataSize limits what it reads.
    QBuffer in;
    in.setData(enc.data() + "tail");
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The limit of 100 ends the reading before "tail", which the position checked below confirms.
    CipherStream(in, out, "file key", nullptr, cmCBC, {}, ccNone, 100);
    EXPECT_EQ(out.data(), plain);
    EXPECT_EQ(in.pos(), 100);

    QBuffer shortIn;
    shortIn.setData("abc");
    shortIn.open(QIODevice::ReadOnly);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    EXPECT_THROW(CipherStream(shortIn, sink, "k", &m, cmCBC, {}, ccNone, 10), ECipherError);

    // The same key in the other mode gives another text.
    QByteArray viaCts;
    EncodeString(plain, "file key", ccBlowfish, viaCts, nullptr, cmCTS);
    EXPECT_NE(viaCts, m.EncodeString(plain));
    QByteArray back;
    DecodeString(viaCts, "file key", ccBlowfish, back, nullptr, cmCTS);
    EXPECT_EQ(back, plain);
}

// --- digests

TEST(Hash, KnownDigests)
{
    struct TCase { const char *name; QByteArray data; const char *hexLower; };
    const TCase cases[] = {
        {"CRC-32", "123456789", "cbf43926"},
        {"crc32", "", "00000000"},
        {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA-224", "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha_384", "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"SHA-512", "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
        {"THash_MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"SHA3-256", "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray digest = "old";
        // With hcNone the name picks the algorithm; the rows show that case, hyphens, underscores
        // and a THash_ prefix make no difference. The old content of digest must be replaced, not
        // added to.
        HashData(c.data, hfHexLower, hcNone, digest, nullptr, QString::fromLatin1(c.name));
        EXPECT_EQ(digest, QByteArray(c.hexLower));
    }
    QByteArray crc;
    HashData("123456789", HashFormatIndex(QStringLiteral("hex")), hcNone, crc);
    EXPECT_EQ(crc, QByteArray("CBF43926"));
}

TEST(Hash, AlgorithmChoice)
{
    THashManager m;
    EXPECT_EQ(m.AlgorithmName(), QStringLiteral("CRC-32"));
    EXPECT_FALSE(m.SetAlgorithmName(QStringLiteral("no-such-hash")));
    EXPECT_EQ(m.Algorithm(), hcCRC32);
    // The class wins over the name; an unknown name falls back to CRC-32.
    SetHashAlgorithm(m, hcMD5, QStringLiteral("SHA-1"));
    EXPECT_EQ(m.Algorithm(), hcMD5);
    EXPECT_EQ(m.DigestSize(), 16);
    // The manager is at MD5 here, so ending at CRC-32 shows a real fallback and not a choice left
    // unchanged.
    SetHashAlgorithm(m, hcNone, QStringLiteral("no-such-hash"));
    EXPECT_EQ(m.Algorithm(), hcCRC32);
    SetHashAlgorithm(m, hcNone, QStringLiteral("SHA"));
    EXPECT_EQ(m.Algorithm(), hcSHA1);

    // A given manager is used as it is set.
    QByteArray d;
    // The manager was left at SHA-1, and hcMD5 does not override it: the expected digest is SHA-1
    // of "abc".
    HashData("abc", hfHexLower, hcMD5, d, &m);
    EXPECT_EQ(d, QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(Hash, StreamFromItsPosition)
{
    QByteArray big(200000, 'x');
    big.prepend("skip");
    QBuffer b(&big);
    b.open(QIODevice::ReadOnly);
    b.seek(4);
    QByteArray viaStream;
    HashStream(b, hfHex, hcSHA256, viaStream);
    QByteArray viaData;
    HashData(QByteArray(200000, 'x'), hfHex, hcSHA256, viaData);
    EXPECT_EQ(viaStream, viaData);
    EXPECT_TRUE(b.atEnd());
}

TEST(Hash, OutputFormats)
{
    const QByteArray raw = Hex("900150983cd24fb0d6963f7d28e17f72"); // MD5 of "abc"
    struct TCase { const char *name; int index; QByteArray expected; };
    const TCase cases[] = {
        {"", 0, "900150983CD24FB0D6963F7D28E17F72"},
        {"NONE", 1, raw},
        {"copy", 2, raw},
        {"Hex", 3, "900150983CD24FB0D6963F7D28E17F72"},
        {"HEX-L", 4, "900150983cd24fb0d6963f7d28e17f72"},
        {"base64", 5, "kAFQmDzST7DWlj99KOF/cg=="},
        {"uu", 6, UUEncode(raw)},
        {"xx", 7, XXEncode(raw)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Case is ignored but the hyphen counts: "HEX-L" is 4, while "hexl" below is unknown.
        EXPECT_EQ(HashFormatIndex(QString::fromLatin1(c.name)), c.index);
        QByteArray d;
        HashData("abc", c.index, hcMD5, d);
        EXPECT_EQ(d, c.expected);
    }
    EXPECT_EQ(HashFormatIndex(QStringLiteral("hexl")), -1);
    // An index outside the list falls back to format 0, upper-case hex.
    EXPECT_EQ(FormatDigest(raw, 99), FormatDigest(raw, 0));
}

TEST(Hash, UUAndXX)
{
    // "Cat" is 0x43 0x61 0x74, in groups of six bits 16, 54, 5 and 52. UU adds 32 to each, giving
    // 0V%T, and the leading # is 32 + 3 for the three bytes. XX takes the same values from its own
    // alphabet.
    EXPECT_EQ(UUEncode("Cat"), QByteArray("#0V%T"));
    EXPECT_EQ(XXEncode("Cat"), QByteArray("1Eq3o"));
    // Zero is written as a backquote, so the text has no blanks that could get lost.
    EXPECT_EQ(UUEncode(QByteArray(3, '\0')), QByteArray("#````"));
    EXPECT_EQ(UUEncode({}), QByteArray());
    // Uuencoding traditionally holds 45 bytes to a line, and 44, 45 and 46 lie round that edge; 1
    // and 2 leave a group of three unfilled.
    for (int n : {1, 2, 3, 16, 44, 45, 46, 64, 100}) {
        SCOPED_TRACE(n);
        QByteArray data;
        for (int i = 0; i < n; ++i)
            data += char(i * 37 + 11);
        const QByteArray uu = UUEncode(data), xx = XXEncode(data);
        EXPECT_EQ(UUDecode(uu), data);
        EXPECT_EQ(XXDecode(xx), data);
        EXPECT_FALSE(uu.contains('\n'));
        EXPECT_FALSE(xx.contains('\n'));
    }
    // The # promises three bytes, which take four characters, and two follow.
    EXPECT_THROW(UUDecode("#0V"), ECipherError);   // line too short
    EXPECT_THROW(XXDecode("1Eq3*"), ECipherError); // not in the alphabet
}

} // namespace
