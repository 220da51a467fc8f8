/*
 * Feeds received bytes, with null characters removed, into either the caller's shared splitter or
 * one the source owns.
 */
#include "collector/core/reception_source.h"

#include "common/core/cp1250.h"

ReceptionSource::ReceptionSource(LineSplitter* splitter, QObject* parent)
    : QObject(parent), m_ownSplitter(splitter ? nullptr : std::make_unique<LineSplitter>()),
      m_splitter(splitter ? splitter : m_ownSplitter.get())
{
}

void ReceptionSource::receive(QByteArray bytes)
{
    bytes.removeIf([](char c) { return c == '\0'; });
    if (!bytes.isEmpty())
        m_splitter->feedBytes(bytes);
}
