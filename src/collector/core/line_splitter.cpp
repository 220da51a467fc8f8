#include "collector/core/line_splitter.h"

#include "common/core/cp1250.h"

LineSplitter::LineSplitter(QObject* parent) : QObject(parent) {}

void LineSplitter::setStopString(const QString& stop)
{
    m_stop = stop;
    m_clean = 0;
    // Text already gathered may hold the new stop string.
    feed(QString());
}

QString LineSplitter::gathered() const
{
    return m_gathered.mid(m_head);
}

QString LineSplitter::takeGathered()
{
    QString text = gathered();
    m_gathered.clear();
    m_head = 0;
    m_clean = 0;
    return text;
}

void LineSplitter::feed(const QString& text)
{
    if (cut(text))
        Q_EMIT caughtUp();
}

bool LineSplitter::cut(const QString& text)
{
    // The pieces already handed on go once they outweigh what is left.
    if (m_head > 0 && m_head >= m_gathered.size() - m_head) {
        m_gathered.remove(0, m_head);
        m_head = 0;
    }
    m_gathered += text;
    // A receiver of a piece may wait in a message box, during which more text
    // arrives; it is gathered behind the rest and cut by the loop below.
    if (m_emitting)
        return false;
    m_emitting = true;
    while (emitNext()) {
    }
    m_emitting = false;
    return true;
}

// Forms the piece that is complete at the front of the gathered text, if any.
bool LineSplitter::emitNext()
{
    const qsizetype size = m_gathered.size() - m_head;
    // A stop string that ends within the first kMaxGathered characters came
    // before the limit was reached; only that part is searched, and only
    // where it was not searched before.
    qsizetype end = -1;
    if (!m_stop.isEmpty()) {
        const qsizetype window = std::min(size, kMaxGathered);
        const qsizetype from = std::max<qsizetype>(0, m_clean - (m_stop.size() - 1));
        const qsizetype found = QStringView(m_gathered).mid(m_head + from, window - from).indexOf(m_stop);
        if (found >= 0)
            end = from + found + m_stop.size();
        else
            m_clean = window;
    }
    const bool isPacket = end >= 0;
    if (!isPacket && size < kMaxGathered)
        return false;
    const qsizetype length = isPacket ? end : kMaxGathered;
    const QString piece = m_gathered.mid(m_head, length);
    m_head += length;
    m_clean = 0;
    if (m_head == m_gathered.size()) {
        m_gathered.clear();
        m_head = 0;
    }
    if (isPacket)
        Q_EMIT packet(piece);
    else
        Q_EMIT discard(piece);
    return true;
}

void LineSplitter::feedBytes(const QByteArray& bytes)
{
    // While text is cut (a receiver may wait in a message box), bytes that
    // arrive are gathered as text behind it, as feed() gathers them.
    if (!m_taker || m_stop != u"\r\n" || (m_emitting && !m_draining)) {
        feed(cp1250::decode(bytes));
        return;
    }
    // Bytes that arrive while earlier ones are still taken wait behind them.
    m_bytes += bytes;
    if (m_draining)
        return;
    m_draining = true;
    while (m_byteHead < m_bytes.size()) {
        const QByteArrayView rest = QByteArrayView(m_bytes).sliced(m_byteHead);
        qsizetype taken = 0;
        if (m_head == m_gathered.size())
            taken = m_taker(rest);
        if (taken == 0) {
            // Up to the end of the line the gathered text or the next line
            // ends with, as text.
            const qsizetype at = rest.indexOf("\r\n");
            taken = m_gathered.endsWith(u'\r') && rest.startsWith('\n') ? 1 : at < 0 ? rest.size() : at + 2;
            const QString text = cp1250::decode(rest.first(taken));
            m_byteHead += taken;
            cut(text);
            continue;
        }
        m_byteHead += taken;
    }
    m_bytes.clear();
    m_byteHead = 0;
    m_draining = false;
    Q_EMIT caughtUp();
}
