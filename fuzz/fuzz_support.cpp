/*
 * Gives every fuzz target a reporter that answers each message at once without showing it. It also
 * reads the fuzzer's bytes front to back through one cursor, m_at, so each reader starts where the
 * previous one stopped; once the bytes run out, byte() gives zeros and text() and rest() give
 * empty results.
 */
#include "fuzz_support.h"

#include "common/core/cp1250.h"
#include "common/core/messages.h"

namespace {

class SilentReporter : public Reporter {
public:
    int uzenet(const QString&, QChar, const QString& buttons, const QString&) override
    {
        // A message answers as if its first button were pressed; with no buttons it answers mrOk.
        return buttons.isEmpty() ? mrOk : modalResultOfButton(buttons.front());
    }
    int parbeszed(int kind, const QString&, DialogPosition, int, DialogSize) override
    {
        return defaultResultOfDialog(kind);
    }
    void plainMessage(const QString&) override {}
};

} // namespace

void silenceMessages()
{
    static SilentReporter silent;
    setReporter(&silent);
}

int FuzzInput::integer()
{
    uint32_t value = 0;
    // The value is big-endian: bytes 01 02 03 04 give 0x01020304, and input that ends early fills
    // the low bytes with zeros.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | byte();
    return int(value);
}

QString FuzzInput::text(int maxLength)
{
    // The first byte picks the length modulo maxLength + 1, which is then cut to what remains:
    // maxLength 3 and byte 7 give 7 % 4 = 3.
    const int length = std::min<int>(byte() % (maxLength + 1), int(m_size - std::min(m_at, m_size)));
    const QString decoded =
        cp1250::decode(QByteArrayView(reinterpret_cast<const char*>(m_data + m_at), qsizetype(length)));
    m_at += size_t(length);
    return decoded;
}

QByteArray FuzzInput::rest()
{
    const size_t from = std::min(m_at, m_size);
    m_at = m_size;
    return QByteArray(reinterpret_cast<const char*>(m_data + from), qsizetype(m_size - from));
}
