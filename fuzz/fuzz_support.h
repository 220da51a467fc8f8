#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: messages go nowhere (a message box or a
// line on standard error per input would only slow the fuzzer down), and the
// input is read as a stream of small choices followed by text.
void silenceMessages();

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    // A whole number from the next four bytes, any value of int.
    int integer();
    // Up to maxLength bytes as Windows-1250 text (the length is the first byte).
    QString text(int maxLength);
    // Everything that is left.
    QByteArray rest();

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
